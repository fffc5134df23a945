// VLIN.
#include "core/dialect/applesoft/standard_command_vlin.h"

#include "core/dialect/applesoft/standard_command_hlin.h"

namespace kestrodyn::applesoft {

// Draws a vertical lo-res line by handing the tokens to LoresLine, with false asking for the
// column form. The command passes itself along too, and the helper's error becomes its own.
std::pair<int64_t, Error> StandardCommandVLIN::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                       interfaces::Interpretable& caller,
                                                       const types::TokenList& tokens,
                                                       std::shared_ptr<types::Algorithm>, types::CodeRef) {
  return {0, LoresLine(caller, tokens, false, *this)};
}

}  // namespace kestrodyn::applesoft
