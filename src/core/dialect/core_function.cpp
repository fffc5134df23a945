// Argument handling of the function base.
#include "core/dialect/core_function.h"

#include "base/panic.h"
#include "core/dialect/token_classes.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::dialect {

using types::TokenType;

Error CoreFunction::FunctionExecute(const types::TokenList& params) {
  // Raw functions get named values in ValueMap and skip the count check that the other path makes.
  if (Raw) {
    // Built locally first: evaluating the arguments may run this function.
    auto values = ParseParams(params);
    Stack->Content = params.Content;
    ValueMap = std::move(values);
    return {};
  }
  Stack->Content = params.Content;
  // The qualified call runs this base check even where a derived class overrides it. Stack already
  // holds the parameters by then, and keeps them when the check fails.
  auto [ok, err] = CoreFunction::ValidateParams();
  return err;
}

Error CoreFunction::CheckCount(int64_t n) {
  // A bound of -1 is unset and is filled once from the length of FunctionParams, then kept. With
  // two parameters listed, MinParams 1 and MaxParams -1 accept one or two.
  if (MinParams == -1 || MaxParams == -1) {
    const auto wanted = static_cast<int64_t>(CoreFunction::FunctionParams().size());
    if (MinParams == -1) MinParams = wanted;
    if (MaxParams == -1) MaxParams = wanted;
  }
  if (n < MinParams) return Error("Function " + Name + " expects at least " + std::to_string(MinParams) + " parameter(s).");
  if (n > MaxParams) return Error("Function " + Name + " expects at most " + std::to_string(MaxParams) + " parameter(s).");
  return {};
}

std::pair<bool, Error> CoreFunction::ValidateParams() {
  if (Error err = CheckCount(Stack->Size())) return {false, err};
  for (const auto& t : Stack->Content) {
    if (!t) throw Panic("Token was nil");
  }
  return {true, {}};
}

std::unordered_map<std::string, types::TokenPtr> CoreFunction::ParseParams(const types::TokenList& params) {
  std::unordered_map<std::string, types::TokenPtr> values;
  // A query evaluates nothing and returns an empty map; a lone variable argument replaces the
  // first named parameter as QueryVar.
  if (Query) {
    QueryVar = NamedParams.empty() ? std::string() : NamedParams.front();
    if (params.Size() == 1 && params.Content[0]->Type == TokenType::VARIABLE) QueryVar = Lower(params.Content[0]->Content);
    return values;
  }
  interfaces::Interpretable* ent = Interpreter;
  types::TokenListArray pieces;
  if (params.Size() == 0) {
    pieces.emplace_back();
  } else if (ent) {
    pieces = ent->SplitOnTokenWithBrackets(params, *types::NewToken(TokenType::SEPARATOR, ","));
  } else {
    pieces.Add(params);
  }
  auto evaluate = [&](const types::TokenList& tl) -> types::TokenPtr {
    return ent ? ent->ParseTokensForResult(tl) : nullptr;
  };
  for (int i = 0; i < pieces.Size(); ++i) {
    const auto& piece = pieces.Get(i);
    // Needs a name, the assignment and at least one token after it; a shorter piece is taken by
    // position.
    if (piece.Size() > 2 && piece.Content[0]->Type == TokenType::VARIABLE &&
        piece.Content[1]->Type == TokenType::ASSIGNMENT) {
      const std::string name = Lower(piece.Content[0]->Content);
      const auto rest = piece.SubList(2, piece.Size());
      // A single token is copied unevaluated unless EvalSingleParam is set, so a variable passed
      // this way stays a name.
      if (rest.Size() == 1 && !EvalSingleParam) {
        values[name] = std::make_shared<types::Token>(*rest.Content[0]);
      } else {
        values[name] = evaluate(rest);
      }
    } else if (piece.Size() == 0) {
      continue;
    } else {
      auto v = evaluate(piece);
      // Position counts every piece, named and empty ones too, and a later piece overwrites an
      // earlier one. With NamedParams a and b, "b=5,7" leaves b at 7 and a at its default. Surplus
      // pieces are evaluated, then dropped.
      if (static_cast<size_t>(i) < NamedParams.size()) values[Lower(NamedParams[static_cast<size_t>(i)])] = v;
    }
  }
  for (size_t k = 0; k < NamedParams.size(); ++k) {
    const std::string name = Lower(NamedParams[k]);
    // Tests for the key, not the value: a parameter whose evaluation gave null keeps it and gets
    // no default.
    if (values.contains(name)) continue;
    values[name] = k < NamedDefaults.size() && NamedDefaults[k] ? std::make_shared<types::Token>(*NamedDefaults[k])
                                                                 : types::NewToken(TokenType::STRING, "");
  }
  return values;
}

}  // namespace kestrodyn::dialect
