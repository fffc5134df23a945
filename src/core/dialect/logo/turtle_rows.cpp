// Logo's primitive rows for one area: Turtle motion, pen, screen modes and turtle reporters.
#include "core/dialect/logo/primitive_rows.h"

namespace kestrodyn::logo {

std::span<const applesoft::StatementRow> TurtleCommandRows() { return {}; }
std::span<const applesoft::FunctionRow> TurtleFunctionRows() { return {}; }

}  // namespace kestrodyn::logo
