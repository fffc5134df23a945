// ONERR GOTO line: the error trap of a running program.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "base/error.h"
#include "core/dialect/command.h"

namespace kestrodyn::applesoft {

class StandardCommandONERR : public dialect::Command {
 public:
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>& env,
                                    interfaces::Interpretable& caller, const types::TokenList& tokens,
                                    std::shared_ptr<types::Algorithm> scope, types::CodeRef LPC) override;
  std::string Syntax() override { return "ONERR GOTO <line>"; }
};

// The classic number of an error by its kind (DIVIDE BY ZERO 133, REDIM'D ARRAY 120, SYNTAX 16, ...), which handlers
// PEEK at 222.
int64_t ErrorCode(const Error& err);
// After the trap took an error: its number into cell 222 and the failing line into 218/219, low byte first.
void NoteTrappedError(interfaces::Interpretable& ent, const Error& err);

}  // namespace kestrodyn::applesoft
