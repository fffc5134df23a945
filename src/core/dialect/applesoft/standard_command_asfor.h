// FOR: opens a counted loop on the loop stack; the variable is set by an assignment, as LET sets it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "core/dialect/applesoft/prepared_statement.h"
#include "core/dialect/command.h"

namespace kestrodyn::applesoft {

class StandardCommandASFOR : public dialect::Command, public PreparableCommand {
 public:
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>& env,
                                    interfaces::Interpretable& caller, const types::TokenList& tokens,
                                    std::shared_ptr<types::Algorithm> scope, types::CodeRef LPC) override;
  std::string Syntax() override { return "FOR VN == N1 TO N2 [STEP N3]"; }

  // The start, the limit and the step prepared once, each as the evaluator reads it.
  std::unique_ptr<PreparedArgs> Prepare(dialect::Dialect& d, const types::TokenList& tokens) override;
  std::pair<int64_t, Error> ExecutePrepared(interfaces::Interpretable& caller, const PreparedArgs& form,
                                            const types::TokenList& tokens, const std::shared_ptr<types::Algorithm>& scope,
                                            types::CodeRef LPC) override;
};

// The most loops open at once: the loop-stack record from $FF00 holds 28 and never reaches past $FFFF.
inline constexpr int kMaxOpenLoops = 28;
// The loop stack's word form copied to $FF00 on, where save states find it.
void MirrorLoopStack(interfaces::Interpretable& caller);

}  // namespace kestrodyn::applesoft
