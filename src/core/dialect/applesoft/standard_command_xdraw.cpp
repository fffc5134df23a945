// XDRAW.
#include "core/dialect/applesoft/standard_command_xdraw.h"

#include "core/dialect/applesoft/standard_command_draw.h"

namespace kestrodyn::applesoft {

// Draws a shape by inverting points: the tokens go to DrawShape, with false asking for the
// inverting form, and its error is returned as the command's own.
std::pair<int64_t, Error> StandardCommandXDRAW::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                        interfaces::Interpretable& caller,
                                                        const types::TokenList& tokens,
                                                        std::shared_ptr<types::Algorithm>, types::CodeRef) {
  return {0, DrawShape(caller, tokens, false)};
}

}  // namespace kestrodyn::applesoft
