// Logo's primitive rows for one area: Property lists, workspace files and the procedure editor.
#include "core/dialect/logo/primitive_rows.h"
#include "core/dialect/logo/property_lists.h"
#include "core/dialect/logo/standard_command_edit.h"
#include "core/dialect/logo/workspace_files.h"

namespace kestrodyn::logo {

namespace {

using dialect::FunctionRow;
using dialect::MakeCommand;
using dialect::MakeFunction;
using dialect::StatementRow;

// Binds each keyword to the maker of its primitive and hands the rows out through two accessor
// functions. The accessors return views, not copies; both arrays have static storage, so a view
// stays valid after the call.
const StatementRow kWorkspaceCommands[] = {
    {.key = "pprop", .make = MakeCommand<StandardCommandPPROP>},
    {.key = "remprop", .make = MakeCommand<StandardCommandREMPROP>},
    {.key = "pps", .make = MakeCommand<StandardCommandPPS>},
    {.key = "save", .make = MakeCommand<StandardCommandSAVE>},
    {.key = "load", .make = MakeCommand<StandardCommandLOAD>},
    {.key = "edit", .make = MakeCommand<StandardCommandEDIT>},
};

// Equal minimum and maximum mean that gprop takes exactly two inputs.
const FunctionRow kWorkspaceFunctions[] = {
    {.key = "gprop", .make = MakeFunction<StandardFunctionGPROP>, .name = "GPROP", .minParams = 2, .maxParams = 2},
};

}  // namespace

// The span takes its length from the array, so a row added to the table needs no count changed
// here.
std::span<const StatementRow> WorkspaceCommandRows() { return kWorkspaceCommands; }
std::span<const FunctionRow> WorkspaceFunctionRows() { return kWorkspaceFunctions; }

}  // namespace kestrodyn::logo
