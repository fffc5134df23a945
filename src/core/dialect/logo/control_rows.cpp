// Logo's primitive rows for one area: control, procedures and names.
#include "core/dialect/logo/primitive_rows.h"
#include "core/dialect/logo/standard_command_make.h"

namespace kestrodyn::logo {

namespace {

using applesoft::FunctionRow;
using applesoft::MakeCommand;
using applesoft::StatementRow;

std::shared_ptr<dialect::Command> makeLocalCommand() {
  auto c = std::make_shared<StandardCommandMAKE>();
  c->Local = true;
  return c;
}

const StatementRow kControlCommands[] = {
    {.key = "make", .make = MakeCommand<StandardCommandMAKE>},
    {.key = "local", .make = makeLocalCommand},
};

}  // namespace

std::span<const StatementRow> ControlCommandRows() { return kControlCommands; }
std::span<const FunctionRow> ControlFunctionRows() { return {}; }

}  // namespace kestrodyn::logo
