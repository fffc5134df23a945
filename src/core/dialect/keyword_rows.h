// The rows of a dialect's keyword tables and the steps that register them: statements by keyword, built-in
// functions by name with "(", extension commands by "@family" and name with "{".
//
//   const StatementRow rows[] = {{.key = "rem", .make = MakeCommand<StandardCommandREM>, .flags = kNoTokens}};
//   RegisterStatements(dialect, rows);             // one new object per row, keys folded to lower case
//
// Rows register in table order; a later row under the same key replaces the earlier one.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>

#include "core/dialect/command.h"
#include "core/dialect/core_function.h"
#include "core/dialect/dialect.h"

namespace kestrodyn::dialect {

// Flags a statement row sets on its new command.
enum StatementFlag : unsigned {
  kNoTokens = 1,       // the rest of the statement stays raw text
  kImmediateMode = 2,  // typed lines only; inside a stored line the word is a name
  kUseStates = 4,      // runs as a state machine over several turns
};

struct StatementRow {
  std::string_view key{};
  std::shared_ptr<Command> (*make)() = nullptr;
  unsigned flags = 0;
};

struct FunctionRow {
  std::string_view key{};  // with its "("
  std::shared_ptr<CoreFunction> (*make)() = nullptr;
  std::string_view name{};  // the label of the parameter-count messages
  int64_t minParams = -1;
  int64_t maxParams = -1;
};

// An extension command. A row with a label sets it and the limits and flags on the new object; a row without one
// takes the object as its maker built it.
struct ExtensionRow {
  std::string_view family{};  // "@system"
  std::string_view name{};    // "reboot{"
  std::shared_ptr<CoreFunction> (*make)() = nullptr;
  std::string_view label{};
  int64_t minParams = -1;
  int64_t maxParams = -1;
  bool raw = false;
  bool hidden = false;
};

template <class T>
std::shared_ptr<Command> MakeCommand() {
  return std::make_shared<T>();
}
template <class T>
std::shared_ptr<CoreFunction> MakeFunction() {
  return std::make_shared<T>();
}

void RegisterStatements(Dialect& d, std::span<const StatementRow> rows);
void RegisterFunctions(Dialect& d, std::span<const FunctionRow> rows);
// The same with objects from make in place of the rows' makers; a row it makes nothing for is left out.
using FunctionRowMaker = std::function<std::shared_ptr<CoreFunction>(const FunctionRow&)>;
void RegisterFunctions(Dialect& d, std::span<const FunctionRow> rows, const FunctionRowMaker& make);
void RegisterExtensions(Dialect& d, std::span<const ExtensionRow> rows);

}  // namespace kestrodyn::dialect
