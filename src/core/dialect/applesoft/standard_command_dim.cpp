// DIM.
#include "core/dialect/applesoft/standard_command_dim.h"

#include <vector>

#include "core/dialect/token_classes.h"
#include "core/interfaces/interpretable.h"
#include "core/types/var_manager.h"
#include "core/types/variable.h"

namespace kestrodyn::applesoft {

using types::TokenList;
using types::TokenType;
using types::VariableType;

namespace {

// The last character of the name decides the type, so the name must not be empty; Execute checks
// that before it calls here.
VariableType DimKindOfName(const std::string& name) {
  switch (name.back()) {
    case '$': return VariableType::String;
    case '%': return VariableType::Integer;
    case '@': return VariableType::Boolean;
    default: return VariableType::Float;
  }
}

}  // namespace

// Handles the items from left to right and stops at the first error, so arrays made by earlier
// items of the same statement remain.
std::pair<int64_t, Error> StandardCommandDIM::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                      interfaces::Interpretable& caller, const TokenList& tokens,
                                                      std::shared_ptr<types::Algorithm>, types::CodeRef) {
  const auto first = tokens.Get(0);
  if (!first || first->Type != TokenType::VARIABLE) return {0, Error("SYNTAX ERROR")};
  auto local = caller.GetLocal();
  if (!local) return {0, Error("SYNTAX ERROR")};
  // The split respects brackets, so the comma between two bounds does not end an item: DIM
  // A(5,5),B$(3) gives the two items A(5,5) and B$(3).
  for (const TokenList& item : caller.SplitOnTokenWithBrackets(tokens, *types::NewToken(TokenType::SEPARATOR, ","))) {
    const auto name = item.Get(0);
    if (!name || name->Type != TokenType::VARIABLE || name->Content.empty()) return {0, Error("DIM expects variable")};
    // A name without brackets gets one dimension with bound 10, as if it had been written A(10).
    std::vector<int64_t> bounds{10};
    if (item.Size() > 1) {
      auto [b, err] = caller.IndicesFromTokens(item.SubList(1, item.Size()), "(", ")");
      if (err || b.empty()) return {0, Error("Invalid indices for array")};
      bounds = std::move(b);
    }
    const std::string lower = dialect::Lower(name->Content);
    // The store reads an array's bounds only while no scalar shares its name; then its own refusal stands.
    if (local->ExistsIndexed(lower) && !local->Exists(lower)) {
      // Repeating a DIM with the same bounds is accepted and leaves the array and its contents
      // alone; different bounds are an error.
      if (local->Dimensions(lower) != bounds) return {0, Error("redeclared array")};
      continue;
    }
    const VariableType kind = DimKindOfName(lower);
    // The starting value is passed as text: empty for strings, "0" for the other kinds.
    auto [v, err] = types::NewVariablePA(*local, lower, kind, kind == VariableType::String ? "" : "0", true, bounds);
    if (err) return {0, err};
  }
  return {0, {}};
}

}  // namespace kestrodyn::applesoft
