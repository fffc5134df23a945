// BOOP: a statement that runs over three interpreter turns ("init", "exec", "done") and then fails with "TESTING
// EXCEPTIONS", to exercise the slot's state machine and its error path.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "core/dialect/command.h"

namespace kestrodyn::applesoft {

class StandardCommandBOOP : public dialect::Command {
 public:
  using R = std::pair<int64_t, Error>;
  StandardCommandBOOP() { UseStates = true; }
  R Execute(const std::shared_ptr<interfaces::Producable>&, interfaces::Interpretable&, const types::TokenList&,
            std::shared_ptr<types::Algorithm>, types::CodeRef) override {
    return {0, {}};
  }
  R StateInit(const std::shared_ptr<interfaces::Producable>& env, interfaces::Interpretable& caller,
              const types::TokenList& tokens, std::shared_ptr<types::Algorithm> scope, types::CodeRef LPC) override;
  R StateExec(const std::shared_ptr<interfaces::Producable>& env, interfaces::Interpretable& caller,
              const types::TokenList& tokens, std::shared_ptr<types::Algorithm> scope, types::CodeRef LPC) override;
  R StateDone(const std::shared_ptr<interfaces::Producable>& env, interfaces::Interpretable& caller,
              const types::TokenList& tokens, std::shared_ptr<types::Algorithm> scope, types::CodeRef LPC) override;
  std::string Syntax() override { return "BOOP"; }
};

}  // namespace kestrodyn::applesoft
