// TO only starts the definition: the executor collects the lines up to END and makes the procedure. Anything on the
// TO line after the input names is dropped.
#include "core/dialect/logo/standard_command_to.h"

#include <string>
#include <vector>

#include "core/dialect/logo/control_common.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::logo {

std::pair<int64_t, Error> StandardCommandTO::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                     interfaces::Interpretable& caller,
                                                     const types::TokenList& tokens,
                                                     std::shared_ptr<types::Algorithm>, types::CodeRef) {
  if (tokens.Size() == 0) return {0, {}};
  std::string name = tokens.Content[0]->Content;
  if (tokens.Content[0]->Type == types::TokenType::STRING) {
    auto [value, err] = Evaluate(caller, std::span(tokens.Content).first(1));
    if (err) return {0, err};
    name = value->Content;
  }
  std::vector<std::string> params;
  for (size_t i = 1; i < tokens.Content.size() && tokens.Content[i]->Type == types::TokenType::VARIABLE; i++)
    params.push_back(tokens.Content[i]->Content);
  caller.GetDialect()->StartProc(name, params, "");
  caller.SetPrompt(">");
  return {0, {}};
}

}  // namespace kestrodyn::logo
