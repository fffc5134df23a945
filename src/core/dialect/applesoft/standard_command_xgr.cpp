// XGR and the extended-layer steps it shares with XGR2.
#include "core/dialect/applesoft/standard_command_xgr.h"

#include "core/dialect/applesoft/graphics_args.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::applesoft {

// Shows an extended-colour layer and makes it the page that drawing goes to. The layer is enabled
// at the hi-res width and the given height before DrawOnPage is called for it. XGR and XGR2 differ
// only in the arguments they pass.
void ShowExtended(interfaces::Interpretable& caller, const char* page, bool split, int height) {
  apple2helpers::XGRLayerEnableCustom(caller, page, true, split, kHiresWidth, height);
  DrawOnPage(caller, page);
}

std::pair<int64_t, Error> StandardCommandXGR::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                      interfaces::Interpretable& caller, const types::TokenList&,
                                                      std::shared_ptr<types::Algorithm>, types::CodeRef) {
  // 160 of the 192 rows leave 32, four text lines of eight rows, for the strip that true asks for.
  ShowExtended(caller, "XGR1", true, 160);
  return {0, {}};
}

}  // namespace kestrodyn::applesoft
