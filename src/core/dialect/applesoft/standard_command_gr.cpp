// GR.
#include "core/dialect/applesoft/standard_command_gr.h"

#include "core/dialect/applesoft/graphics_args.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::applesoft {

// Clears the lo-res picture in the form that fits the column mode, opens a text window below it,
// switches the display and places the cursor.
std::pair<int64_t, Error> StandardCommandGR::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                     interfaces::Interpretable& caller, const types::TokenList&,
                                                     std::shared_ptr<types::Algorithm>, types::CodeRef) {
  if (LoresColumns(caller) == 80) {
    apple2helpers::LOGRClear80(caller, 0, 40);
  } else {
    apple2helpers::LOGRClear(caller, 0, 40);
  }
  apple2helpers::SetTextLeftMargin(caller, 0);
  apple2helpers::SetTextWidth(caller, apple2helpers::GetColumns(caller));
  // Two lo-res rows share one text row, so the 40 cleared rows cover text rows 0 to 19 and the
  // window takes the 4 from 20 to 23.
  apple2helpers::SetTextTopMargin(caller, 20);
  apple2helpers::SetTextBottomMargin(caller, 24);
  // On the Apple II these switches select lo-res, mixed mode and graphics; the access itself does
  // it, whatever the value.
  for (const int64_t sw : {0xC056, 0xC053, 0xC050}) caller.SetMemory(sw, 0);
  apple2helpers::SetRealCursorPos(caller, 0, 46);
  return {0, {}};
}

}  // namespace kestrodyn::applesoft
