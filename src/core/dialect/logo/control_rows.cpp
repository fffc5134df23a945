// Logo's primitive rows for one area: control, procedures and names.
#include "core/dialect/logo/primitive_rows.h"
#include "core/dialect/logo/standard_command_bury.h"
#include "core/dialect/logo/standard_command_buryall.h"
#include "core/dialect/logo/standard_command_buryname.h"
#include "core/dialect/logo/standard_command_catch.h"
#include "core/dialect/logo/standard_command_end.h"
#include "core/dialect/logo/standard_command_erall.h"
#include "core/dialect/logo/standard_command_exit.h"
#include "core/dialect/logo/standard_command_if.h"
#include "core/dialect/logo/standard_command_make.h"
#include "core/dialect/logo/standard_command_output.h"
#include "core/dialect/logo/standard_command_pots.h"
#include "core/dialect/logo/standard_command_repeat.h"
#include "core/dialect/logo/standard_command_stop.h"
#include "core/dialect/logo/standard_command_throw.h"
#include "core/dialect/logo/standard_command_to.h"
#include "core/dialect/logo/standard_command_unbury.h"
#include "core/dialect/logo/standard_command_unburyall.h"
#include "core/dialect/logo/standard_command_unburyname.h"
#include "core/dialect/logo/standard_function_namep.h"

namespace kestrodyn::logo {

namespace {

using dialect::FunctionRow;
using dialect::MakeCommand;
using dialect::MakeFunction;
using dialect::StatementRow;

// Holds the Logo keywords for procedures, flow control and names as two constant tables, one of
// commands and one of reporters. Nothing is registered here: the tables are handed out as spans,
// and DialectLogo::Init passes them to the register steps, which call each row's maker to get a
// new object. Most rows use the template maker; the function below is for a keyword that needs its
// object changed after construction.
std::shared_ptr<dialect::Command> makeLocalCommand() {
  auto c = std::make_shared<StandardCommandMAKE>();
  // LOCAL and MAKE share one class and differ only in this field. It has to be set here because a
  // statement row can carry only the three flags of StatementFlag.
  c->Local = true;
  return c;
}

// No row sets flags, so RegisterStatements writes false to NoTokens, ImmediateMode and UseStates
// on each new object, whatever its constructor chose.
const StatementRow kControlCommands[] = {
    {.key = "to", .make = MakeCommand<StandardCommandTO>},
    {.key = "end", .make = MakeCommand<StandardCommandEND>},
    {.key = "stop", .make = MakeCommand<StandardCommandSTOP>},
    {.key = "output", .make = MakeCommand<StandardCommandOUTPUT>},
    {.key = "repeat", .make = MakeCommand<StandardCommandREPEAT>},
    {.key = "if", .make = MakeCommand<StandardCommandIF>},
    {.key = "catch", .make = MakeCommand<StandardCommandCATCH>},
    {.key = "throw", .make = MakeCommand<StandardCommandTHROW>},
    {.key = "exit", .make = MakeCommand<StandardCommandEXIT>},
    {.key = "make", .make = MakeCommand<StandardCommandMAKE>},
    {.key = "local", .make = makeLocalCommand},
    {.key = "pots", .make = MakeCommand<StandardCommandPOTS>},
    {.key = "erall", .make = MakeCommand<StandardCommandERALL>},
    {.key = "bury", .make = MakeCommand<StandardCommandBURY>},
    {.key = "unbury", .make = MakeCommand<StandardCommandUNBURY>},
    {.key = "buryall", .make = MakeCommand<StandardCommandBURYALL>},
    {.key = "unburyall", .make = MakeCommand<StandardCommandUNBURYALL>},
    {.key = "buryname", .make = MakeCommand<StandardCommandBURYNAME>},
    {.key = "unburyname", .make = MakeCommand<StandardCommandUNBURYNAME>},
};

// Equal limits ask for exactly one input. Both must be given, as a limit left out would be
// registered as -1.
const FunctionRow kControlFunctions[] = {
    {.key = "namep", .make = MakeFunction<StandardFunctionNAMEP>, .name = "NAMEP", .minParams = 1, .maxParams = 1},
};

}  // namespace

// The span points at a table with static storage, so it stays valid after the return.
std::span<const StatementRow> ControlCommandRows() { return kControlCommands; }
std::span<const FunctionRow> ControlFunctionRows() { return kControlFunctions; }

}  // namespace kestrodyn::logo
