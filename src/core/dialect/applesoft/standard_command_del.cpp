// DEL.
#include "core/dialect/applesoft/standard_command_del.h"

#include <optional>
#include <vector>

#include "core/dialect/applesoft/standard_command_renumber.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::applesoft {

using types::TokenType;

namespace {

// A bound is a number other than -1.
std::optional<int64_t> Bound(const types::TokenPtr& t) {
  // A null token, which stands for an empty piece between commas, gives no bound, and neither does
  // a string.
  if (!t || (t->Type != TokenType::NUMBER && t->Type != TokenType::INTEGER)) return std::nullopt;
  const int64_t v = t->AsInteger();
  if (v == -1) return std::nullopt;
  return v;
}

}  // namespace

// Evaluates the bounds, collects the line numbers between them, removes those lines and installs
// the result as the program. Nothing is removed until the bounds have been checked.
std::pair<int64_t, Error> StandardCommandDEL::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                      interfaces::Interpretable& caller,
                                                      const types::TokenList& tokens,
                                                      std::shared_ptr<types::Algorithm>, types::CodeRef) {
  if (tokens.Size() == 0) return {0, Error("DEL expects at least 1 parameter")};
  std::vector<types::TokenPtr> values;
  for (const auto& part : caller.SplitOnTokenWithBrackets(tokens, *types::NewToken(TokenType::SEPARATOR, ","))) {
    if (part.Size() == 0) {
      // The empty piece keeps its place as a null, so a missing first or last bound is refused as
      // a syntax error instead of being silently dropped.
      values.push_back(nullptr);
      continue;
    }
    auto [value, err] = caller.GetDialect()->ParseTokensForResult(caller, part);
    if (err) return {0, err};
    values.push_back(value);
  }
  const std::optional<int64_t> x = Bound(values.front());
  const std::optional<int64_t> y = values.size() == 1 ? x : Bound(values.back());
  if (!x || !y || *y < *x) return {0, Error("SYNTAX ERROR")};

  types::Algorithm code = caller.GetCode();
  std::vector<int64_t> gone;
  for (auto it = code.C->lower_bound(*x); it != code.C->end() && it->first <= *y; ++it) gone.push_back(it->first);
  for (const int64_t number : gone) code.Remove(number);
  if (!gone.empty()) code.Changed = true;
  return {0, InstallProgram(caller, code)};
}

}  // namespace kestrodyn::applesoft
