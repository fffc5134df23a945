// GR2 and the full-screen lo-res steps it shares with GR3.
#include "core/dialect/applesoft/standard_command_gr2.h"

#include "core/dialect/applesoft/graphics_args.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::applesoft {

void ShowFullLores(interfaces::Interpretable& caller, std::initializer_list<int64_t> switches) {
  if (LoresColumns(caller) == 80) {
    apple2helpers::LOGRClear80(caller, 0, kLoresRows);
  } else {
    apple2helpers::LOGRClear(caller, 0, kLoresRows);
  }
  // The zero-page cells of the text window: the four bottom lines across the screen.
  caller.SetMemory(32, 0);
  caller.SetMemory(33, static_cast<uint64_t>(apple2helpers::GetColumns(caller)));
  caller.SetMemory(34, 20);
  caller.SetMemory(35, 24);
  for (const int64_t sw : switches) caller.SetMemory(sw, 0);
  apple2helpers::SetRealCursorPos(caller, 0, 46);
}

std::pair<int64_t, Error> StandardCommandGR2::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                      interfaces::Interpretable& caller, const types::TokenList&,
                                                      std::shared_ptr<types::Algorithm>, types::CodeRef) {
  apple2helpers::TEXT40(caller);
  ShowFullLores(caller, {0xC056, 0xC052, 0xC050});
  return {0, {}};
}

}  // namespace kestrodyn::applesoft
