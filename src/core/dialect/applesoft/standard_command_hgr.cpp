// HGR and the hi-res page steps it shares with HGR2 and HGR3.
#include "core/dialect/applesoft/standard_command_hgr.h"

#include "core/dialect/applesoft/graphics_args.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::applesoft {

// Writes the switches in the order given, then makes the named page the drawing page through
// DrawOnPage. Each caller supplies its own list and page name, which must agree on the page.
void ShowHires(interfaces::Interpretable& caller, std::initializer_list<int64_t> switches, const char* page) {
  for (const int64_t sw : switches) caller.SetMemory(sw, 0);
  DrawOnPage(caller, page);
}

std::pair<int64_t, Error> StandardCommandHGR::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                      interfaces::Interpretable& caller, const types::TokenList&,
                                                      std::shared_ptr<types::Algorithm>, types::CodeRef) {
  // 0xC053 keeps the text lines, where HGR2 passes 0xC052.
  ShowHires(caller, {0xC050, 0xC057, 0xC054, 0xC053}, "HGR1");
  return {0, {}};
}

}  // namespace kestrodyn::applesoft
