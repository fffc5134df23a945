// Shared fixtures of the dialect tests: a dialect with a few commands and
// functions, and tokens written compactly as "TYPE:text".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "../interfaces/interpretable_stub.h"
#include "core/dialect/command.h"
#include "core/dialect/dialect.h"
#include "core/memory/memory_map.h"
#include "core/types/var_manager_msbin.h"
#include "core/types/variable.h"
#include "core/types/token_type.h"

namespace kestrodyn::dialect::testing {

// A command that does nothing, with or without the no-tokens property.
class NopCommand : public Command {
 public:
  explicit NopCommand(bool noTokens = false, int64_t cost = 0) {
    NoTokens = noTokens;
    Cost = cost;
  }
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>&, interfaces::Interpretable&,
                                    const types::TokenList&, std::shared_ptr<types::Algorithm>,
                                    types::CodeRef) override {
    ++runs;
    return {0, {}};
  }
  std::string Syntax() override { return ""; }
  int runs = 0;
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

// Variables in a real Applesoft store; indices are the evaluated entries.
class VarInterp : public interfaces::testing::InterpretableStub {
 public:
  explicit VarInterp(Dialect& d) : d_(d) {
    vm->SetLoBound(0x0900);
    vm->SetHiBound(0x9600);
  }
  // No local store: names go through ExistsVar and GetVar.
  std::shared_ptr<types::VarManager> noLocal_;
  const std::shared_ptr<types::VarManager>& GetLocal() override { return noLocal_; }
  bool ExistsVar(const std::string& name) override { return vm->Contains(name); }
  std::shared_ptr<types::Variable> GetVar(const std::string& name) override {
    auto v = std::make_shared<types::Variable>(Handle(name));
    v->Context = vm->ExistsIndexed(name) ? types::VarDriverContext::Array : types::VarDriverContext::Scalar;
    v->AssumeLowIndex = assumeLow;
    return v;
  }
  std::pair<std::vector<int64_t>, Error> IndicesFromTokens(const types::TokenList& tl, const std::string&,
                                                           const std::string&) override {
    std::vector<int64_t> out;
    const auto inner = tl.SubList(1, tl.Size() - 1);
    for (const auto& part : d_.SplitOnToken(inner, *types::NewToken(types::TokenType::SEPARATOR, ","))) {
      auto [v, err] = d_.ParseTokensForResult(*this, part);
      if (err) return {{}, err};
      out.push_back(static_cast<int64_t>(v->AsNumeric()));
    }
    return {out, {}};
  }
  types::Variable Handle(const std::string& name) {
    types::Variable v;
    v.Name = name;
    v.Map = vm.get();
    v.Kind = name.ends_with('$')   ? types::VariableType::String
             : name.ends_with('%') ? types::VariableType::Integer
                                   : types::VariableType::Float;
    return v;
  }

  std::unique_ptr<memory::MemoryMap> mm = memory::NewMemoryMap();
  std::shared_ptr<types::VarManagerMSBIN> vm =
      types::NewVarManagerMSBIN(*mm, 4, 0x69, 0x6B, 0x6F, 0x6D, 0x73, types::VarUndefinedResponse::Zero, true);
  bool assumeLow = true;

 private:
  Dialect& d_;
};

// The token type a test writes as one letter: N number, I integer, S string, O operator, C comparator,
// A assignment, L logic, V variable, K keyword, P separator, B and E brackets, F function.
inline types::TokenType TokenTypeOfLetter(char letter) {
  using types::TokenType;
  switch (letter) {
    case 'N': return TokenType::NUMBER;
    case 'I': return TokenType::INTEGER;
    case 'S': return TokenType::STRING;
    case 'O': return TokenType::OPERATOR;
    case 'C': return TokenType::COMPARITOR;
    case 'A': return TokenType::ASSIGNMENT;
    case 'L': return TokenType::LOGIC;
    case 'V': return TokenType::VARIABLE;
    case 'K': return TokenType::KEYWORD;
    case 'P': return TokenType::SEPARATOR;
    case 'B': return TokenType::OBRACKET;
    case 'E': return TokenType::CBRACKET;
    case 'F': return TokenType::FUNCTION;
    default: return TokenType::UNKNOWN;
  }
}

// Tokens written "N:2", "S:AB", "V:A", "A:=", "P:,", "F:ABS(" and so on.
inline types::TokenList Toks(std::initializer_list<std::string> items) {
  types::TokenList tl;
  for (const auto& item : items) tl.Push(types::NewToken(TokenTypeOfLetter(item[0]), item.substr(2)));
  return tl;
}

}  // namespace kestrodyn::dialect::testing
