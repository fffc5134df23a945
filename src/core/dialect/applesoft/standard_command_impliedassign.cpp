// LET and the implied assignment.
#include "core/dialect/applesoft/standard_command_impliedassign.h"

#include <cmath>
#include <vector>

#include "core/dialect/applesoft/expression.h"
#include "core/dialect/token_classes.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/event.h"
#include "core/interfaces/interpretable.h"
#include "core/types/var_manager.h"
#include "core/types/variable.h"
#include "fmt/kfmt.h"
#include "utils/number.h"
#include "utils/text.h"

namespace kestrodyn::applesoft {

using types::Token;
using types::TokenList;
using types::TokenType;
using types::VariableType;

namespace {

const Error kSyntax("Syntax Error");
const Error kSyntaxUpper("SYNTAX ERROR");
const Error kMismatch(kTypeMismatch);

// The kind a new variable takes from the last character of its name; none for "&", which has no kind.
Result<VariableType> KindOfName(const std::string& name) {
  switch (name.back()) {
    case '$': return VariableType::String;
    case '%': return VariableType::Integer;
    case '@': return VariableType::Boolean;
    case '&': return kSyntaxUpper;
    default: return VariableType::Float;
  }
}

std::string IndexText(const std::vector<int64_t>& indices) {
  std::string out = "[";
  for (size_t k = 0; k < indices.size(); ++k) out += (k ? " " : "") + std::to_string(indices[k]);
  return out + "]";
}

}  // namespace

int FindAssignmentSymbol(const TokenList& tokens) {
  int depth = 0;
  for (int i = 0; i < tokens.Size(); ++i) {
    const auto& t = tokens.Content[static_cast<size_t>(i)];
    if (!t) continue;
    switch (t->Type) {
      case TokenType::OBRACKET:
      case TokenType::FUNCTION:
      case TokenType::PLUSFUNCTION: ++depth; break;
      case TokenType::CBRACKET: --depth; break;
      case TokenType::ASSIGNMENT:
        if (depth == 0) return i;
        break;
      default: break;
    }
  }
  return -1;
}

Error ValidateType(VariableType kind, Token& value) {
  switch (kind) {
    case VariableType::String:
      if (value.Type != TokenType::STRING) return kMismatch;
      return {};
    case VariableType::Integer: {
      if (value.Type != TokenType::NUMBER && value.Type != TokenType::INTEGER) return kMismatch;
      const auto f = static_cast<float>(utils::StrToFloat64(utils::NumberPart(value.Content)));
      const double whole = std::floor(static_cast<double>(f));
      if (!(std::fabs(whole) < 9.2e18)) return Error("ILLEGAL QUANTITY ERROR");
      value.Content = std::to_string(static_cast<int64_t>(whole));
      return {};
    }
    case VariableType::Float:
      if (value.Type != TokenType::NUMBER && value.Type != TokenType::INTEGER) return kMismatch;
      return {};
    default: return {};
  }
}

std::pair<int64_t, Error> StandardCommandIMPLIEDASSIGN::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                                interfaces::Interpretable& caller,
                                                                const TokenList& tokens,
                                                                std::shared_ptr<types::Algorithm>, types::CodeRef) {
  Cost = 1;
  if (tokens.Size() < 3 || !tokens.Content[0] || tokens.Content[0]->Type != TokenType::VARIABLE) return {0, kSyntax};
  const std::string& target = tokens.Content[0]->Content;
  const TokenList after = tokens.SubList(1, tokens.Size());
  const int sign = FindAssignmentSymbol(after);
  if (sign < 0) return {0, kSyntax};
  const TokenList indexTokens = after.SubList(0, sign);
  TokenList expression = after.SubList(sign + 1, after.Size());
  expression.Open = true;

  auto dialect = caller.GetDialect();
  auto [result, err] = dialect->ParseTokensForResult(caller, expression);
  if (err) return {0, err};
  Token value;
  if (result) {
    value.Content = result->Content;
    value.Type = result->Type;
  }

  std::vector<int64_t> indices;
  const bool indexed = indexTokens.Size() > 0;
  if (indexed) {
    auto [ix, ierr] = caller.IndicesFromTokens(indexTokens, "(", ")");
    if (ierr) return {0, ierr};
    indices = std::move(ix);
  }

  auto local = caller.GetLocal();
  if (!local) return {0, kSyntax};
  const std::string name = dialect::Lower(target);
  auto failed = [&value](const Error& e) { return Error(e.Text() + "(" + value.Content + ")"); };

  if (indexed ? local->ExistsIndexed(name) : local->Exists(name)) {
    auto var = local->Get(name);
    if (!var) return {0, kSyntax};
    if (Error e = ValidateType(var->Kind, value)) return {0, failed(e)};
    std::string was;
    if (caller.IsDebug()) {
      auto old = indexed ? var->GetContentByIndex(dialect->GetArrayDimDefault(), dialect->GetArrayDimMax(), indices)
                         : var->GetContentScalar();
      if (old) was = *old;
    }
    const Error e = indexed ? var->SetContentByIndex(dialect->GetArrayDimDefault(), dialect->GetArrayDimMax(),
                                                     indices, value.Content)
                            : var->SetContentScalar(value.Content);
    if (e) return {0, failed(e)};
    if (caller.IsDebug()) {
      caller.Log("VAR", indexed ? kfmt::Sprintf("Existing var %s(%s): <- %s (was %s)", name, IndexText(indices),
                                                value.Content, was)
                                : kfmt::Sprintf("Existing var %s: <- %s (was %s)", name, value.Content, was));
    }
  } else {
    auto kind = KindOfName(name);
    if (!kind) return {0, kind.Err()};
    if (Error e = ValidateType(*kind, value)) return {0, failed(e)};
    types::VariablePtr var;
    if (!indexed) {
      if (value.Content.size() > kMaxStringLength) return {0, Error("STRING TOO LONG")};
      auto [v, e] = types::NewVariableP(*local, name, *kind, value.Content, false);
      if (e) return {0, e};
      var = v;
    } else {
      const std::vector<int64_t> bounds(indices.size(), dialect->GetArrayDimDefault());
      auto [v, e] = types::NewVariablePA(*local, name, *kind, *kind == VariableType::String ? "" : "0", false, bounds);
      if (e) return {0, e};
      var = v;
    }
    if (var) {
      var->Owner = caller.GetName();
      if (indexed) {
        if (Error e = var->SetContentByIndex(dialect->GetArrayDimDefault(), dialect->GetArrayDimMax(), indices,
                                             value.Content))
          return {0, failed(e)};
      }
    }
  }

  const std::string upper = dialect::Upper(target);
  if (upper == "SPEED" || upper == "HCOLOR") {
    Token v = value;
    interfaces::Event e;
    e.Name = "VARCHANGE";
    e.Target = upper;
    e.IntParam = v.AsInteger();
    caller.HandleEvent(e);
  }
  return {0, {}};
}

}  // namespace kestrodyn::applesoft
