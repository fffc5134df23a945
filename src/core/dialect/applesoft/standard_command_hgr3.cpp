// HGR3.
#include "core/dialect/applesoft/standard_command_hgr3.h"

#include "core/dialect/applesoft/standard_command_hgr.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::applesoft {

std::pair<int64_t, Error> StandardCommandHGR3::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                       interfaces::Interpretable& caller, const types::TokenList&,
                                                       std::shared_ptr<types::Algorithm>, types::CodeRef) {
  // 80 columns through the DOS command, as a program that prints it would have them.
  caller.PutStr("\x04PR#3\r\n");
  ShowHires(caller, {0xC050, 0xC052, 0xC054, 0xC057, 0xC05E}, "DHR1");
  return {0, {}};
}

}  // namespace kestrodyn::applesoft
