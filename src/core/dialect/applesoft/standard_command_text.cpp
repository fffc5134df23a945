// TEXT.
#include "core/dialect/applesoft/standard_command_text.h"

#include <string>

#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::applesoft {

std::pair<int64_t, Error> StandardCommandTEXT::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                       interfaces::Interpretable& caller, const types::TokenList&,
                                                       std::shared_ptr<types::Algorithm>, types::CodeRef) {
  // Remembered before the line end, which may scroll; a window without a whole line leaves row 23.
  const int row = apple2helpers::GetRows(caller) == 0 ? 23 : apple2helpers::GetCursorY(caller);
  for (const int64_t sw : {0xC051, 0xC054, 0xC053, 0xC056}) caller.SetMemory(sw, 0);
  apple2helpers::XGRLayerEnableCustom(caller, "XGR1", false, false, 280, 160);
  apple2helpers::XGRLayerEnableCustom(caller, "XGR2", false, false, 280, 192);
  apple2helpers::SetRealWindow(caller, 0, 0, 79, 47);
  // A cursor already at the left edge of its line stays there: the carriage return would only scroll the bottom
  // line up, and a RUN typed on the bottom line left a blank row above the program's output.
  if (apple2helpers::GetCursorX(caller) != 0) apple2helpers::PutStr(caller, "\r");
  apple2helpers::Gotoxy(caller, apple2helpers::GetCursorX(caller), row);
  apple2helpers::Attribute(caller, types::AttrNormal);
  return {0, {}};
}

}  // namespace kestrodyn::applesoft
