// Logo's primitive rows for one area: Property lists, workspace files and the procedure editor.
#include "core/dialect/logo/primitive_rows.h"

namespace kestrodyn::logo {

std::span<const applesoft::StatementRow> WorkspaceCommandRows() { return {}; }
std::span<const applesoft::FunctionRow> WorkspaceFunctionRows() { return {}; }

}  // namespace kestrodyn::logo
