// The words that only other statements read.
#include "core/dialect/applesoft/standard_command_nop.h"

namespace kestrodyn::applesoft {

// Fails with SYNTAX ERROR whatever the tokens are, so a word bound to this command is refused when
// it is run as a statement itself.
std::pair<int64_t, Error> StandardCommandNOP::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                      interfaces::Interpretable&, const types::TokenList&,
                                                      std::shared_ptr<types::Algorithm>, types::CodeRef) {
  return {0, Error("SYNTAX ERROR")};
}

}  // namespace kestrodyn::applesoft
