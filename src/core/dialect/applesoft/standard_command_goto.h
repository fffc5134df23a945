// GOTO: a jump to the first statement of a line; typed at the prompt it starts the stored program there.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "base/error.h"
#include "core/dialect/applesoft/prepared_statement.h"
#include "core/dialect/command.h"

namespace kestrodyn::applesoft {

class StandardCommandGOTO : public dialect::Command, public PreparableCommand {
 public:
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>& env,
                                    interfaces::Interpretable& caller, const types::TokenList& tokens,
                                    std::shared_ptr<types::Algorithm> scope, types::CodeRef LPC) override;
  std::string Syntax() override { return "GOTO <line>"; }

  // The target's expression prepared once.
  std::unique_ptr<PreparedArgs> Prepare(dialect::Dialect& d, const types::TokenList& tokens) override;
  std::pair<int64_t, Error> ExecutePrepared(interfaces::Interpretable& caller, const PreparedArgs& form,
                                            const types::TokenList& tokens, const std::shared_ptr<types::Algorithm>& scope,
                                            types::CodeRef LPC) override;
};

// The line a GOTO or GOSUB names, with the value's own text for the messages.
struct JumpTarget {
  int64_t line = 0;
  std::string text;
};
// No tokens, an expression that fails, or a value that is no number: the statement's error.
Result<JumpTarget> EvaluateJumpTarget(interfaces::Interpretable& caller, const types::TokenList& tokens);
// "LINE DOES NOT EXIST (" + text + ")".
Error MissingLine(const JumpTarget& target);

// Whether a GOSUB typed at the prompt is running: its frame is the newest. Frames below it, or alone, may be those
// a stopped program keeps for CONT.
bool InTypedCall(interfaces::Interpretable& caller);

// The most GOSUBs open at once: the call-stack record from $FE00 holds 31.
inline constexpr int kMaxOpenCalls = 31;

}  // namespace kestrodyn::applesoft
