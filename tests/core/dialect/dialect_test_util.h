// Shared fixtures of the dialect tests: a dialect with a few commands and
// functions, and tokens written compactly as "TYPE:text".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/dialect/dialect.h"
#include "core/interfaces/commander.h"
#include "core/types/token_type.h"

namespace kestrodyn::dialect::testing {

// A command that does nothing, with or without the no-tokens property.
class NopCommand : public interfaces::Commander {
 public:
  explicit NopCommand(bool noTokens = false, int64_t cost = 0) : noTokens_(noTokens), cost_(cost) {}
  void AfterRun(interfaces::Interpretable&) override {}
  void BeforeRun(interfaces::Interpretable&) override {}
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>&, interfaces::Interpretable&,
                                    const types::TokenList&, std::shared_ptr<types::Algorithm>,
                                    types::CodeRef) override {
    ++runs;
    return {0, {}};
  }
  int64_t GetCost() override { return cost_; }
  bool HasNoTokens() override { return noTokens_; }
  bool ImmediateModeOnly() override { return false; }
  bool IsStateBased() override { return false; }
  std::pair<int64_t, Error> StateDone(const std::shared_ptr<interfaces::Producable>&, interfaces::Interpretable&,
                                      const types::TokenList&, std::shared_ptr<types::Algorithm>,
                                      types::CodeRef) override {
    return {0, {}};
  }
  std::pair<int64_t, Error> StateExec(const std::shared_ptr<interfaces::Producable>&, interfaces::Interpretable&,
                                      const types::TokenList&, std::shared_ptr<types::Algorithm>,
                                      types::CodeRef) override {
    return {0, {}};
  }
  std::pair<int64_t, Error> StateInit(const std::shared_ptr<interfaces::Producable>&, interfaces::Interpretable&,
                                      const types::TokenList&, std::shared_ptr<types::Algorithm>,
                                      types::CodeRef) override {
    return {0, {}};
  }
  std::string Syntax() override { return ""; }
  int runs = 0;

 private:
  bool noTokens_;
  int64_t cost_;
};

// print, go, goto, to, rem and data (the last two taking no tokens), "$" as
// the variable suffix.
inline void AddBasicCommands(Dialect& d) {
  for (const char* k : {"print", "go", "goto", "to", "end"}) d.AddCommand(k, std::make_shared<NopCommand>());
  d.AddCommand("rem", std::make_shared<NopCommand>(true));
  d.AddCommand("data", std::make_shared<NopCommand>(true));
  d.VarSuffixes.assign(1, '$');  // assigning a literal trips a gcc 12 false warning
}

inline std::string TypeName(types::TokenType t) {
  using types::TokenType;
  switch (t) {
    case TokenType::UNKNOWN: return "UNKNOWN";
    case TokenType::OBRACKET: return "OBRACKET";
    case TokenType::CBRACKET: return "CBRACKET";
    case TokenType::RAWTEXT: return "RAWTEXT";
    case TokenType::TYPENAME: return "TYPENAME";
    case TokenType::SEPARATOR: return "SEPARATOR";
    case TokenType::COMPARITOR: return "COMPARITOR";
    case TokenType::ASSIGNMENT: return "ASSIGNMENT";
    case TokenType::DYNAMICKEYWORD: return "DYNAMICKEYWORD";
    case TokenType::DYNAMICFUNCTION: return "DYNAMICFUNCTION";
    default: return types::String(t);
  }
}

// "KEYWORD:PRINT", "VARIABLE:A$" and so on.
inline std::vector<std::string> Describe(const types::TokenList& tl) {
  std::vector<std::string> out;
  for (const auto& t : tl.Content) out.push_back(TypeName(t->Type) + ":" + t->Content);
  return out;
}

}  // namespace kestrodyn::dialect::testing
