// XGR2.
#include "core/dialect/applesoft/standard_command_xgr2.h"

#include "core/dialect/applesoft/graphics_args.h"
#include "core/dialect/applesoft/standard_command_xgr.h"

namespace kestrodyn::applesoft {

// Shows the XGR2 layer at the full hi-res height through the helper shared with XGR; false leaves
// out the text strip, so every row is graphics.
std::pair<int64_t, Error> StandardCommandXGR2::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                       interfaces::Interpretable& caller, const types::TokenList&,
                                                       std::shared_ptr<types::Algorithm>, types::CodeRef) {
  ShowExtended(caller, "XGR2", false, kHiresRows);
  return {0, {}};
}

}  // namespace kestrodyn::applesoft
