// DECLARE.
#include "core/dialect/applesoft/standard_command_declare.h"

#include <vector>

#include "core/dialect/token_classes.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"
#include "core/types/var_manager.h"
#include "core/types/variable.h"

namespace kestrodyn::applesoft {

using types::TokenList;
using types::TokenType;
using types::VariableType;

// Takes a type token and a name, then splits whatever follows at the = sign: the first part holds
// array bounds, the last part the initial value. Both are evaluated before the name is looked up,
// so an error in them is reported ahead of REDECLARED VARIABLE, and nothing is created until these
// checks have passed.
std::pair<int64_t, Error> StandardCommandDECLARE::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                          interfaces::Interpretable& caller, const TokenList& tokens,
                                                          std::shared_ptr<types::Algorithm>, types::CodeRef) {
  const auto type = tokens.Get(0), name = tokens.Get(1);
  if (!type || !name || type->Type != TokenType::TYPENAME || name->Type != TokenType::VARIABLE)
    return {0, Error("SYNTAX ERROR")};
  const VariableType kind = caller.VariableTypeFromString(type->Content);
  std::string value;
  std::vector<int64_t> bounds;
  bool indexed = false;
  if (tokens.Size() > 2) {
    auto parts = caller.SplitOnToken(tokens.SubList(2, tokens.Size()), *types::NewToken(TokenType::ASSIGNMENT, "="));
    if (parts.size() >= 2) {
      const TokenList& init = parts.back();
      // An Expression variable keeps the text of its initialiser unevaluated. Other kinds are
      // evaluated now and store the content of the result, or an empty string when there is no
      // result.
      if (kind == VariableType::Expression) {
        value = caller.TokenListAsString(init);
      } else {
        auto [result, err] = caller.GetDialect()->ParseTokensForResult(caller, init);
        if (err) return {0, err};
        value = result ? result->Content : "";
      }
    }
    // An empty first part means that no bounds stood before the = sign, so the variable stays a
    // scalar.
    if (parts[0].Size() > 0) {
      auto [b, err] = caller.IndicesFromTokens(parts[0], "(", ")");
      if (err) return {0, err};
      bounds = std::move(b);
      indexed = true;
    }
  }
  // The lower-case form is both looked up and stored, so Total and TOTAL name the same variable.
  // The message keeps the spelling the user typed.
  const std::string lower = dialect::Lower(name->Content);
  if (caller.ExistsVar(lower)) return {0, Error("REDECLARED VARIABLE " + name->Content)};
  auto local = caller.GetLocal();
  if (!local) return {0, Error("SYNTAX ERROR")};
  auto [v, err] = indexed ? types::NewVariablePA(*local, lower, kind, value, true, bounds)
                          : types::NewVariableP(*local, lower, kind, value, true);
  return {0, err};
}

}  // namespace kestrodyn::applesoft
