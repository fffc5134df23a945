// Commander: the interface of a statement type, run once through Execute or over several turns through the
// StateInit, StateExec and StateDone steps.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "base/error.h"
#include "core/types/algorithm.h"
#include "core/types/code_ref.h"
#include "core/types/token_list.h"

namespace kestrodyn::interfaces {

class Interpretable;
class Producable;

// A statement type. A state-based command runs over several interpreter
// turns through StateInit, StateExec and StateDone as the sub-state says;
// any other runs once through Execute.
class Commander {
 public:
  virtual ~Commander() = default;

  virtual void AfterRun(Interpretable& ent) = 0;
  virtual void BeforeRun(Interpretable& ent) = 0;
  virtual std::pair<int64_t, Error> Execute(const std::shared_ptr<Producable>& env, Interpretable& caller,
                                            const types::TokenList& tokens, std::shared_ptr<types::Algorithm> scope,
                                            types::CodeRef LPC) = 0;
  virtual int64_t GetCost() = 0;
  virtual bool HasNoTokens() = 0;
  virtual bool ImmediateModeOnly() = 0;
  virtual bool IsStateBased() = 0;
  virtual std::pair<int64_t, Error> StateDone(const std::shared_ptr<Producable>& env, Interpretable& caller,
                                              const types::TokenList& tokens, std::shared_ptr<types::Algorithm> scope,
                                              types::CodeRef LPC) = 0;
  virtual std::pair<int64_t, Error> StateExec(const std::shared_ptr<Producable>& env, Interpretable& caller,
                                              const types::TokenList& tokens, std::shared_ptr<types::Algorithm> scope,
                                              types::CodeRef LPC) = 0;
  virtual std::pair<int64_t, Error> StateInit(const std::shared_ptr<Producable>& env, Interpretable& caller,
                                              const types::TokenList& tokens, std::shared_ptr<types::Algorithm> scope,
                                              types::CodeRef LPC) = 0;
  virtual std::string Syntax() = 0;
};

}  // namespace kestrodyn::interfaces
