// GOTO: a jump to the first statement of a line; typed at the prompt it starts the stored program there.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "base/error.h"
#include "core/dialect/applesoft/prepared_statement.h"
#include "core/dialect/command.h"
#include "core/dialect/value.h"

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
class PreparedExpression;

// A GOTO's or GOSUB's target prepared once.
struct PreparedJump final : PreparedArgs {
  PreparedJump();
  ~PreparedJump() override;
  dialect::Dialect* dialect = nullptr;
  std::unique_ptr<PreparedExpression> target;
  // A target written as a line number, which needs no evaluation.
  bool literal = false;
  int64_t line = 0;
};
// None for no tokens.
std::unique_ptr<PreparedJump> PrepareJump(dialect::Dialect& d, const types::TokenList& tokens);
// The line a prepared target names, or the statement's error; v keeps the value evaluated for the message.
Result<int64_t> PreparedLine(interfaces::Interpretable& caller, const PreparedJump& f, dialect::Value& v);
// The target with its text, made only for the messages.
JumpTarget PreparedTargetText(const PreparedJump& f, const types::TokenList& tokens, const dialect::Value& v);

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
