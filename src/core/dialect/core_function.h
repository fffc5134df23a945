// The base of every built-in function and extension command: the stack the
// arguments arrive on and the results leave by, the positional count check
// and the named-parameter parsing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/interfaces/functioner.h"
#include "core/types/code_ref.h"

namespace kestrodyn::types {
class VarManager;
}

namespace kestrodyn::dialect {

// Matches a parameter of any token type.
inline constexpr auto kAnyTokenType = static_cast<types::TokenType>(21);

class CoreFunction : public interfaces::Functioner {
 public:
  interfaces::Interpretable* Interpreter = nullptr;  // not owned
  std::string Name;
  types::CodeRef Caller;
  types::CodeRef Return;
  bool Raw = false;  // named parameters through ParseParams
  bool Hidden = false;
  std::shared_ptr<types::VarManager> Locals;
  types::TokenListPtr Stack = std::make_shared<types::TokenList>();
  int64_t MinParams = -1;
  int64_t MaxParams = -1;
  std::vector<std::string> NamedParams;
  std::vector<types::TokenPtr> NamedDefaults;
  std::unordered_map<std::string, types::TokenPtr> ValueMap;
  bool Query = false;
  std::string QueryVar;
  std::string NameSpace;
  bool EvalSingleParam = false;

  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {kAnyTokenType}; }
  std::string GetName() override { return Name; }
  bool GetRaw() override { return Raw; }
  types::TokenListPtr GetStack() override { return Stack; }
  bool IsHidden() override { return Hidden; }
  bool IsQuery() override { return Query; }
  void SetEntity(interfaces::Interpretable* ent) override { Interpreter = ent; }
  void SetQuery(bool query) override { Query = query; }
  std::pair<bool, Error> ValidateParams() override;
  // The count check of ValidateParams for n arguments.
  Error CheckCount(int64_t n);

  bool RawParams() const { return Raw; }
  interfaces::Interpretable* GetEntity() const { return Interpreter; }
  // The named arguments with their defaults filled in. Arguments may call
  // this same function again, so nothing of this object changes but QueryVar.
  std::unordered_map<std::string, types::TokenPtr> ParseParams(const types::TokenList& params);
};

}  // namespace kestrodyn::dialect
