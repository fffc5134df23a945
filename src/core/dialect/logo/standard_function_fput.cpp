// FPUT.
#include "core/dialect/logo/standard_function_fput.h"

namespace kestrodyn::logo {

Error StandardFunctionFPUT::Report(types::TokenList& stack) { return PutWord(stack, true); }

}  // namespace kestrodyn::logo
