// Logo's primitive rows for one area: Control, procedures and names.
#include "core/dialect/logo/primitive_rows.h"

namespace kestrodyn::logo {

std::span<const applesoft::StatementRow> ControlCommandRows() { return {}; }
std::span<const applesoft::FunctionRow> ControlFunctionRows() { return {}; }

}  // namespace kestrodyn::logo
