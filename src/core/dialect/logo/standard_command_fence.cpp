// FENCE.
#include "core/dialect/logo/standard_command_fence.h"

#include "core/dialect/logo/turtle_steps.h"

namespace kestrodyn::logo {

// Puts the caller's turtle into the Fence bounds mode and reports success; the environment, tokens
// and scope are ignored, so nothing typed after the word is evaluated here.
std::pair<int64_t, Error> StandardCommandFENCE::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                        interfaces::Interpretable& caller, const types::TokenList&,
                                                        std::shared_ptr<types::Algorithm>, types::CodeRef) {
  TurtleOf(caller).SetBoundsMode(types::TurtleBoundsMode::Fence);
  return {0, {}};
}

}  // namespace kestrodyn::logo
