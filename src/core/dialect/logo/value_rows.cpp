// Logo's primitive rows for one area: Printing, words and lists, predicates, characters and arithmetic.
#include "core/dialect/logo/primitive_rows.h"

namespace kestrodyn::logo {

std::span<const applesoft::StatementRow> ValueCommandRows() { return {}; }
std::span<const applesoft::FunctionRow> ValueFunctionRows() { return {}; }

}  // namespace kestrodyn::logo
