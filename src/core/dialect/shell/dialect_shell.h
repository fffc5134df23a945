// The command shell: the language every slot starts in. Its words stand for
// statements and functions of other modules and for extension commands; it
// switches languages in child interpreters and runs program files by name.
//
//   auto shell = shell::NewDialectShell();             // one per interpreter
//   interp->SetDialect(shell, false, false);           // prompt "$"
//   shell->Parse(*interp, "display 1+2");              // the direct program
//   shell->ExecuteDirectCommand(statement, *interp, scope, lpc);
//   auto [value, err] = shell->ParseTokensForResult(*interp, tokens);
//
// A shell object belongs to one interpreter: its functions keep their stacks
// and the current extension family between calls, so no two interpreters may
// share one. Errors of statements are shown by HandleException as "error: "
// and the message, then a beep.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/error.h"
#include "core/dialect/dialect.h"
#include "core/dialect/keyword_rows.h"
#include "core/types/token.h"
#include "core/types/token_list.h"
#include "runestring/rune_string.h"

namespace kestrodyn::dialect {
struct Value;
}
namespace kestrodyn::interfaces {
class Commander;
class Functioner;
class Interpretable;
}  // namespace kestrodyn::interfaces

namespace kestrodyn::shell {

using CommandMaker = std::function<std::shared_ptr<interfaces::Commander>()>;
using FunctionMaker = std::function<std::shared_ptr<dialect::CoreFunction>()>;

// Stand-ins for what the tables make, for tests and harnesses: the statement or extension command a command word
// wraps and the function of a function word, by the word ("cls", "ls", "abs("), and the extension commands of the
// plus key table by type ("PlusDir"). A word or type given an empty maker is left out.
struct ShellMakers {
  std::unordered_map<std::string, CommandMaker> Commands;
  std::unordered_map<std::string, FunctionMaker> Functions;  // function words and extension-command words
  std::unordered_map<std::string, FunctionMaker> Extensions;
};

// One command word: the name Syntax reports, what it wraps and at most one preset token (UNKNOWN: none). A
// CommandWrapper holds a new statement from Statement; a PlusWrapper, without one, the plus table's PlusType.
struct CommandRow {
  std::string_view Name;
  std::string_view WrappedName;
  std::shared_ptr<dialect::Command> (*Statement)() = nullptr;
  std::string_view PlusType{};
  types::TokenType PresetType = types::TokenType::UNKNOWN;
  std::string_view Preset{};
};
// The tables in the order of registration.
std::span<const CommandRow> CommandTable();
std::span<const dialect::FunctionRow> FunctionTable();
// The commands that name files and folders: their arguments are the words typed, not expressions.
bool TakesFileWords(std::string_view lowerName);

// Bounds of what programs can make the shell do.
inline constexpr float kMinThrottle = 1.0f;
inline constexpr float kMaxThrottle = 10000.0f;
inline constexpr int64_t kMaxLineNumber = 2147483647;
inline constexpr size_t kMaxFeedBytes = size_t{1} << 20;

class DialectShell : public dialect::Dialect {
 public:
  explicit DialectShell(ShellMakers makers);

  // The tables and settings.
  void Init() override;
  void InitVDU(interfaces::Interpretable& ent, bool promptonly) override;
  // A new, empty variable table in the slot's memory, laid out as Applesoft's: the shell's `set`, `prompt` and
  // expressions are Applesoft's and read and write it. The manager passed in is not used.
  void InitVarmap(interfaces::Interpretable& ent, std::shared_ptr<types::VarManager> vm) override;

  // Screen operations, in the shell's character cells.
  void PutStr(interfaces::Interpretable& ent, const std::string& text) override;
  void RealPut(interfaces::Interpretable& ent, char32_t ch) override;
  void Backspace(interfaces::Interpretable& ent) override;
  void ClearToBottom(interfaces::Interpretable& ent) override;
  int64_t GetColumns(interfaces::Interpretable& ent) override;
  int64_t GetRows(interfaces::Interpretable& ent) override;
  void SetCursorX(interfaces::Interpretable& ent, int64_t x) override;
  void SetCursorY(interfaces::Interpretable& ent, int64_t y) override;
  int64_t GetCursorX(interfaces::Interpretable& ent) override;
  int64_t GetCursorY(interfaces::Interpretable& ent) override;
  void Repos(interfaces::Interpretable& ent) override;

  // The lexer: a line into typed tokens.
  types::TokenListPtr Tokenize(const runestring::RuneString& line) override;
  static bool IsBreakingCharacter(char32_t ch);
  // Classifies one lexeme into the list, merging into its last token where
  // the language joins them; false when the rest of the statement is raw.
  bool Evaluate(std::string_view lexeme, types::TokenList& tl);

  // A typed or loaded line: stored under its number, or the direct program.
  Error Parse(interfaces::Interpretable& ent, const std::string& text) override;

  // One statement, and the error report.
  Error ExecuteDirectCommand(const types::TokenList& tl, interfaces::Interpretable& ent,
                             std::shared_ptr<types::Algorithm> Scope, std::shared_ptr<types::CodeRef> LPC) override;
  void HandleException(interfaces::Interpretable& ent, const Error& err) override;

  // A Ctrl-D command line printed by a program.
  Error ProcessDynamicCommand(interfaces::Interpretable& ent, const std::string& cmd) override;

  // The value of an expression; an empty UNKNOWN token beside every error.
  std::pair<types::TokenPtr, Error> ParseTokensForResult(interfaces::Interpretable& ent,
                                                         const types::TokenList& tokens) override;

  // The operator to apply next: the leftmost of the highest rank; -1 for none.
  static int HPOpIndex(std::span<const types::TokenPtr> ops);
  // The first operand of the operator at hpop taking count operands.
  static int DecideValueIndex(int hpop, int count, int values);

  // The wait in ns that a command of this cost charges at the dialect's
  // throttle, the throttle kept within 1 to 10000 per cent.
  int64_t CommandWait(int64_t cost) const;

 private:
  struct Eval;
  // The value of the tokens, or quiet where the evaluation ends without one and without an error.
  Error evaluate(interfaces::Interpretable& ent, std::span<const types::TokenPtr> tokens, int depth,
                 dialect::Value& out, bool& quiet);
  Error runFile(interfaces::Interpretable& ent, const types::Token& word, const types::TokenList& args);
  Error callExtension(interfaces::Interpretable& ent, const types::Token& first, const types::TokenList& rest);

  ShellMakers makers_;
};

std::shared_ptr<DialectShell> NewDialectShell();
std::shared_ptr<DialectShell> NewDialectShell(const ShellMakers& makers);
// Makes "shell" a language that interpreters can switch to.
void RegisterShellDialect();

}  // namespace kestrodyn::shell
