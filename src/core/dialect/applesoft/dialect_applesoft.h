// The Applesoft BASIC dialect of a slot: its settings, keyword table, tokenizer, line store, token codes, program
// image in memory and screen operations, over the common dialect base.
//
//   auto fp = applesoft::NewDialectApplesoft();        // tables filled, settings set
//   fp->InitVDU(ent, false);                           // banner, "]" prompt, program start $0801
//   fp->Parse(ent, "10 PRINT \"HI\"");                 // stored as line 10, image rewritten at $0801
//   fp->Parse(ent, "PRINT 1");                         // a direct line: line 999 of the direct program
//   auto words = fp->GetMemoryRepresentation(ent.GetCode());
//
// Every operation runs on the task of the interpreter that holds the dialect; the object keeps no reference to
// that interpreter. The module's token code maps are built before main and only read afterwards.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"
#include "core/dialect/dialect.h"
#include "core/dialect/image_buffer.h"
#include "core/dialect/written_pages.h"
#include "core/memory/device_page.h"
#include "core/types/algorithm.h"
#include "core/types/token_list.h"
#include "runestring/rune_string.h"

namespace kestrodyn::interfaces {
class Interpretable;
}

namespace kestrodyn::applesoft {

// Token type of a label reference ("!LOOP").
inline constexpr auto kLabelTokenType = static_cast<types::TokenType>(30);

// Line numbers a program line may have.
inline constexpr int64_t kMaxLineNumber = 63999;
// The line number of a typed line without one.
inline constexpr int64_t kDirectLine = 999;
// The default program start ($0801) and the top of the program area (MEMSIZ, $9600).
inline constexpr int64_t kDefaultProgramStart = 2049;
inline constexpr int64_t kMemSiz = 38400;

class DialectApplesoft : public dialect::Dialect {
 public:
  // Fills the tables and sets the settings; cannot fail.
  DialectApplesoft();

  // The number of the program line stored last; continuation lines (":...") extend it.
  int64_t lastLineNumber = 0;
  // Whether stored statements run from their prepared forms; without, each runs from a copy of its tokens.
  bool PrepareStored = true;
  // Where page zero keeps the random bytes each statement writes ($4E/$4F).
  memory::DevicePage randomWords;

  // Settings and the registrations of the keyword table.
  void Init() override;

  // Tokenizing. A lexeme that fits no rule stays as an UNKNOWN token holding its text: a statement holding one
  // cannot run and fails with "SYNTAX ERROR".
  types::TokenListPtr Tokenize(const runestring::RuneString& line) override;
  // Classifies one lexeme onto the list; false only after a keyword whose command takes no tokens.
  bool Evaluate(std::string_view lexeme, types::TokenList& tl);
  static bool IsVariableName(std::string_view text);

  // The line store: numbered lines (0 to 63999) into the program, ":" lines onto the last one, other lines into
  // the direct program. A refused line ("SYNTAX ERROR", "OUT OF MEMORY") is reported through HandleException
  // here and its error returned as well; nothing is stored then.
  Error Parse(interfaces::Interpretable& ent, const std::string& text) override;

  // Token codes (128 to 234) of one statement, and the tokens of one line's code words.
  std::vector<uint64_t> NTokenize(const types::TokenList& tl) const;
  // The same words appended to out.
  void NTokenizeInto(const types::TokenList& tl, std::vector<uint64_t>& out) const;
  types::TokenListPtr UnNTokenize(std::span<const uint64_t> values);

  // The program image: one record per line (number, link, code words, 0).
  int64_t GetProgramStart(interfaces::Interpretable& ent);
  std::vector<uint64_t> GetMemoryRepresentation(const types::Algorithm& a) override;
  // The same image, kept by the dialect for the program it last stored a line into: a line stored next is the
  // only one encoded again.
  const std::vector<uint64_t>& ProgramImageOf(const types::Algorithm& a);
  // Stops at the first record that cannot be walked and keeps the lines before it.
  types::Algorithm ParseMemoryRepresentation(const std::vector<uint64_t>& data) override;

  // A new, empty variable table behind the Applesoft pointers: simple
  // variables and arrays start at the end of the program image, strings
  // below MEMSIZ ($9600 unless HIMEM: moved it). The manager passed in is not used.
  void InitVarmap(interfaces::Interpretable& ent, std::shared_ptr<types::VarManager> vm) override;
  // Save states (runtime_state.cpp): the run state, DATA pointer, ONERR line and the loop and call stacks copied
  // into memory before a freeze, and program, variables and run state taken back from memory after a thaw. An
  // image that decodes cleanly is kept with the variables behind it; any other is rewritten and the variables
  // start empty.
  void UpdateRuntimeState(interfaces::Interpretable& ent) override;
  void PreFreeze(interfaces::Interpretable& ent) override;
  void PostThaw(interfaces::Interpretable& ent) override;
  // The video soft switches set again from the word saved at $FCFF.
  void ThawVideoConfig(interfaces::Interpretable& ent) override;
  // Candidates for the word before the cursor (completions.cpp): keywords at a statement start, functions in an
  // expression, extension commands in both, file names after LOAD, SAVE and RUN; with the length of the word.
  std::pair<int64_t, types::TokenListPtr> GetCompletions(interfaces::Interpretable& ent,
                                                         const runestring::RuneString& line, int64_t pos) override;

  // Screen: the machine helpers' text screen, the cursor in characters of the current text size.
  void InitVDU(interfaces::Interpretable& ent, bool promptonly) override;
  void PutStr(interfaces::Interpretable& ent, const std::string& text) override;
  void RealPut(interfaces::Interpretable& ent, char32_t ch) override;
  void Backspace(interfaces::Interpretable& ent) override;
  void ClearToBottom(interfaces::Interpretable& ent) override;
  void HomeLeft(interfaces::Interpretable& ent) override;
  void Repos(interfaces::Interpretable& ent) override;
  int64_t GetColumns(interfaces::Interpretable& ent) override;
  int64_t GetRows(interfaces::Interpretable& ent) override;
  int64_t GetCursorX(interfaces::Interpretable& ent) override;
  int64_t GetCursorY(interfaces::Interpretable& ent) override;
  void SetCursorX(interfaces::Interpretable& ent, int64_t x) override;
  void SetCursorY(interfaces::Interpretable& ent, int64_t y) override;

  // The DOS command hook (dos_hook.cpp): one command line printed after Ctrl-D, carried out when it is one of
  // BRUN, BLOAD, VERIFY, BSAVE, RUN, CHAIN, WRITE, READ, APPEND, CLOSE, OPEN and PR#; any other line is only logged.
  Error ProcessDynamicCommand(interfaces::Interpretable& ent, const std::string& cmd) override;

  // ---- Evaluation, direct execution and error reports (declared with their implementation) ----
  // The value of an expression (expression.cpp): an empty UNKNOWN token beside every error.
  std::pair<types::TokenPtr, Error> ParseTokensForResult(interfaces::Interpretable& ent,
                                                         const types::TokenList& tokens) override;
  // The operator to apply next: the leftmost of the highest priority; -1 for none.
  static int HPOpIndex(const types::TokenList& ops);
  // One statement, dispatched on its first token and paced by its cost (direct.cpp).
  Error ExecuteDirectCommand(const types::TokenList& tl, interfaces::Interpretable& ent,
                             std::shared_ptr<types::Algorithm> Scope, std::shared_ptr<types::CodeRef> LPC) override;
  // Every stored statement is run from a form made when it is first run (prepared_statement.h).
  bool PrepareStatement(const types::TokenList& statement) override;
  Error RunStored(const types::TokenList& stored, interfaces::Interpretable& ent,
                  const std::shared_ptr<types::Algorithm>& code,
                  const std::shared_ptr<types::CodeRef>& counter) override;
  // "?" and the message in capitals on a line of its own, the line while a program runs, a red flash and a beep.
  void HandleException(interfaces::Interpretable& ent, const Error& err) override;
  // ---- end of evaluation, direct execution and error reports ----

  // The speaker-loop optimizer (speaker_loop_optimizer.cpp): files under lno in a's line table a replacement for a
  // line whose statements click the speaker in a FOR loop or a sum of reads, or prints a diagnostic line for a line
  // that begins with an IF whose THEN part holds more statements.
  void CheckOptimize(int64_t lno, const std::string& s, types::Algorithm& a) override;

 private:
  dialect::ImageBuffer::Encoder statementEncoder() {
    return [this](const types::TokenList& s, std::vector<uint64_t>& out) { NTokenizeInto(s, out); };
  }
  dialect::ImageBuffer image_;
  // Where a stored line's image went, so the next line rewrites only what changed.
  dialect::WrittenPages imagePages_;
};

// A new dialect with its tables filled; cannot fail.
std::shared_ptr<DialectApplesoft> NewDialectApplesoft();

}  // namespace kestrodyn::applesoft
