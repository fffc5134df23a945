// The base of every statement command: its keyword, flags and cost, and the
// argument evaluation the commands share.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "core/interfaces/commander.h"

namespace kestrodyn::dialect {

class Command : public interfaces::Commander {
 public:
  std::string Keyword;
  bool NoTokens = false;
  bool ImmediateMode = false;
  int64_t Cost = 0;  // ns at normal speed; 0 charges the dialect's DefaultCost
  bool UseStates = false;

  void AfterRun(interfaces::Interpretable&) override {}
  void BeforeRun(interfaces::Interpretable&) override {}
  int64_t GetCost() override { return Cost; }
  bool HasNoTokens() override { return NoTokens; }
  bool ImmediateModeOnly() override { return ImmediateMode; }
  bool IsStateBased() override { return UseStates; }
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

  // Marks the command immediate-only in passing.
  Command& IO() {
    ImmediateMode = true;
    return *this;
  }
  // The statement's arguments evaluated into at most count values.
  std::pair<types::TokenList, Error> Expect(interfaces::Interpretable& ent, const types::TokenList& tokens,
                                            int count);
};

}  // namespace kestrodyn::dialect
