// LPUT.
#include "core/dialect/logo/standard_function_lput.h"

namespace kestrodyn::logo {

// Leaves the work to PutThing; false puts the thing at the end.
Error StandardFunctionLPUT::Report(types::TokenList& stack) { return PutThing(stack, false); }

}  // namespace kestrodyn::logo
