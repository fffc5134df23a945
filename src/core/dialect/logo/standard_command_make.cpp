// MAKE and LOCAL. The name is never evaluated; the store goes to the current frame's map, so inside a procedure it
// hides a caller's or a global name of the same spelling until the call returns, and never changes it.
#include "core/dialect/logo/standard_command_make.h"

#include "core/dialect/logo/control_common.h"
#include "core/dialect/logo/name_key.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::logo {

std::pair<int64_t, Error> StandardCommandMAKE::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                       interfaces::Interpretable& caller,
                                                       const types::TokenList& tokens,
                                                       std::shared_ptr<types::Algorithm>, types::CodeRef) {
  if (tokens.Size() == 0) return {0, Error("I NEED A VALUE")};
  auto [value, err] = Evaluate(caller, std::span(tokens.Content).subspan(1));
  if (err) return {0, err};
  caller.SetData(NameKey(tokens.Content[0]->Content), StoredValue(std::move(value)));
  return {0, {}};
}

}  // namespace kestrodyn::logo
