// IN#.
#include "core/dialect/applesoft/standard_command_qnop.h"

namespace kestrodyn::applesoft {

// Does nothing and reports success, whatever arguments follow the keyword, so a program that
// contains the statement runs on past it.
std::pair<int64_t, Error> StandardCommandQNOP::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                       interfaces::Interpretable&, const types::TokenList&,
                                                       std::shared_ptr<types::Algorithm>, types::CodeRef) {
  return {0, {}};
}

}  // namespace kestrodyn::applesoft
