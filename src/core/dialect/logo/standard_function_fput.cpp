// FPUT.
#include "core/dialect/logo/standard_function_fput.h"

namespace kestrodyn::logo {

// Leaves the work to PutThing; true puts the thing at the front.
Error StandardFunctionFPUT::Report(types::TokenList& stack) { return PutThing(stack, true); }

}  // namespace kestrodyn::logo
