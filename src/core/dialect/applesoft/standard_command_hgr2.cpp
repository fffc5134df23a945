// HGR2.
#include "core/dialect/applesoft/standard_command_hgr2.h"

#include "core/dialect/applesoft/standard_command_hgr.h"

namespace kestrodyn::applesoft {

// Runs ShowHires with 0xC055 for page 2 and 0xC052 for the full screen, where HGR passes 0xC054
// and 0xC053. Tokens are ignored.
std::pair<int64_t, Error> StandardCommandHGR2::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                       interfaces::Interpretable& caller, const types::TokenList&,
                                                       std::shared_ptr<types::Algorithm>, types::CodeRef) {
  ShowHires(caller, {0xC050, 0xC057, 0xC055, 0xC052}, "HGR2");
  return {0, {}};
}

}  // namespace kestrodyn::applesoft
