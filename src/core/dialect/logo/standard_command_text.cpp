// TEXTSCREEN and TS.
#include "core/dialect/logo/standard_command_text.h"

#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interfaces/interpretable.h"
#include "core/types/packed_char.h"

namespace kestrodyn::logo {

// Switches the machine to text and opens the full text window, keeping the cursor's row but not
// its column. It takes no input and reports no error.
std::pair<int64_t, Error> StandardCommandTEXT::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                       interfaces::Interpretable& caller, const types::TokenList&,
                                                       std::shared_ptr<types::Algorithm>, types::CodeRef) {
  // Read before the window and the carriage return below can move the cursor.
  int row = apple2helpers::GetCursorY(caller);
  if (apple2helpers::GetRows(caller) == 0) row = 23;
  // On the Apple II, an access to $C051 turns text display on.
  caller.SetMemory(0xC051, 0);
  apple2helpers::SetRealWindow(caller, 0, 0, 79, 47);
  apple2helpers::PutStr(caller, "\r");
  // The column is read after the carriage return, the row is the one saved above.
  apple2helpers::Gotoxy(caller, apple2helpers::GetCursorX(caller), row);
  apple2helpers::Attribute(caller, types::AttrNormal);
  apple2helpers::VectorLayerEnable(caller, false, true);
  return {0, {}};
}

}  // namespace kestrodyn::logo
