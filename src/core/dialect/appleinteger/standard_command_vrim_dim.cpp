// DIM of Integer BASIC.
#include "core/dialect/appleinteger/standard_command_vrim_dim.h"

#include <vector>

#include "core/dialect/token_classes.h"
#include "core/interfaces/interpretable.h"
#include "core/types/token_list_array.h"
#include "core/types/var_manager.h"
#include "core/types/variable.h"

namespace kestrodyn::appleinteger {

using types::TokenList;
using types::TokenType;

namespace {

// The size an entry without brackets gets.
constexpr int64_t kDimDefault = 10;

// A keyword token passes as well as a variable, so a name read as a keyword can still be
// dimensioned; a null token is refused.
bool IsDimName(const types::TokenPtr& t) {
  return t && (t->Type == TokenType::VARIABLE || t->Type == TokenType::KEYWORD);
}

// One entry: a name and its bracketed size, or the default size.
Error DimEntry(interfaces::Interpretable& caller, types::VarManager& local, const TokenList& entry) {
  if (entry.Size() == 0 || !IsDimName(entry.Content[0])) return Error("DIM expects variable");
  std::vector<int64_t> sizes{kDimDefault};
  if (entry.Size() > 1) {
    // The sublist keeps its brackets. Emptiness is tested before the error, so a failure that
    // yields no index reads "Invalid indices for array", and the evaluator's own error is returned
    // only when some indices came with it.
    auto [got, err] = caller.IndicesFromTokens(entry.SubList(1, entry.Size()), "(", ")");
    if (got.empty()) return Error("Invalid indices for array");
    if (err) return err;
    sizes = std::move(got);
  }
  const std::string name = dialect::Lower(entry.Content[0]->Content);
  // The lower-case name makes A and a one variable. Only a name already held as an array is
  // refused; one held as a plain variable goes on to the creation calls.
  if (local.Exists(name)) {
    auto var = local.Get(name);
    if (var && var->IsArray()) return Error("DIM ERR");
  }
  if (name.ends_with('$')) return local.CreateIndexed(name, types::VariableType::String, sizes, std::string());
  return types::NewVariablePA(local, name, types::VariableType::Integer, "0", false, sizes).second;
}

}  // namespace

std::pair<int64_t, Error> StandardCommandVrimDIM::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                          interfaces::Interpretable& caller, const TokenList& tokens,
                                                          std::shared_ptr<types::Algorithm>, types::CodeRef) {
  // Only the first token is checked here; DimEntry checks the name of each entry. For "DIM A(5),B"
  // the entries are A with size 5 and B with the default 10.
  if (tokens.Size() == 0 || !IsDimName(tokens.Content[0])) return {0, Error("SYNTAX ERROR")};
  auto local = caller.GetLocal();
  if (!local) return {0, Error("SYNTAX ERROR")};
  // Entries before a failing one stay made.
  for (const TokenList& entry : caller.SplitOnTokenWithBrackets(tokens, *types::NewToken(TokenType::SEPARATOR, ",")))
    if (Error err = DimEntry(caller, *local, entry)) return {0, err};
  return {0, {}};
}

}  // namespace kestrodyn::appleinteger
