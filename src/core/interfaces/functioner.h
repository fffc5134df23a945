// Functioner: the interface of a built-in function or an extension command, which leaves its value on its stack.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "base/error.h"
#include "core/types/token_list.h"
#include "core/types/token_type.h"

namespace kestrodyn::interfaces {

class Interpretable;

// A built-in function or an extension command. It leaves its value as the
// last token of its stack.
class Functioner {
 public:
  virtual ~Functioner() = default;

  virtual Error FunctionExecute(const types::TokenList& params) = 0;
  // One entry per input.
  virtual std::vector<types::TokenType> FunctionParams() = 0;
  virtual std::string GetName() = 0;
  // Whether the inputs are wanted unevaluated.
  virtual bool GetRaw() = 0;
  virtual types::TokenListPtr GetStack() = 0;
  virtual bool IsHidden() = 0;
  virtual bool IsQuery() = 0;
  // The interpreter to work for; not owned, may be none.
  virtual void SetEntity(Interpretable* ent) = 0;
  virtual void SetQuery(bool query) = 0;
  virtual std::pair<bool, Error> ValidateParams() = 0;
};

}  // namespace kestrodyn::interfaces
