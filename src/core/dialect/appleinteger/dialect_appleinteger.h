// The Integer BASIC dialect of a slot: its settings, keyword table, tokenizer, evaluator, line store, program
// image in memory and screen operations, over the common dialect base.
//
//   auto ib = appleinteger::NewDialectAppleInteger();  // tables filled, token codes numbered
//   ib->InitVDU(ent, false);                            // banner, ">" prompt, tab width 8
//   ib->Parse(ent, "10 PRINT 1");                       // stored as line 10, image rewritten below $9600
//   ib->Parse(ent, "PRINT 1");                          // a direct line: line 999 of the direct program
//
// Every operation runs on the task of the interpreter that holds the dialect; the object keeps no reference to
// that interpreter.
#pragma once

#include <array>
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
#include "core/dialect/value.h"
#include "core/types/algorithm.h"
#include "core/types/token_list.h"
#include "runestring/rune_string.h"

namespace kestrodyn::interfaces {
class Interpretable;
}

namespace kestrodyn::appleinteger {

// Line numbers a program line may have.
inline constexpr int64_t kMaxLineNumber = 32767;
// The line number of a typed line without one.
inline constexpr int64_t kDirectLine = 999;
// The top of the program area ($9600): the image's last word lies just below it.
inline constexpr int64_t kProgramTop = 38400;

// The keywords by their first character: the tokenizer asks after every character whether the word so far is one,
// and a few short comparisons answer that faster than hashing the word each time.
struct KeywordShapes {
  size_t longest = 0;
  std::array<std::vector<std::string>, 256> byFirst;
  // Bit n: some keyword of that first character is n characters long (bit 63: 63 or more), so most words are
  // refused without a comparison.
  std::array<uint64_t, 256> lengths{};
  bool Contains(const std::string& lower) const;
};

class DialectAppleInteger : public dialect::Dialect {
 public:
  // Fills the tables and sets the settings; cannot fail.
  DialectAppleInteger();

  // The number of the program line stored last; continuation lines (":...") extend it.
  int64_t lastLineNumber = 0;

  // Settings and the registrations of the keyword, function and extension tables (keyword_table.cpp).
  void Init() override;

  // Tokenizing (tokenizer.cpp): words need no blanks between them. A keyword is cut off as soon as the letters
  // spell it (AT, GR, NEW and TO wait for one more), a word led by a digit is a number and what follows it is read
  // again, and a word that fits no rule stays as an UNKNOWN token, which no statement runs ("SYNTAX ERROR").
  types::TokenListPtr Tokenize(const runestring::RuneString& line) override;
  // Classifies one lexeme onto the list; false only after a keyword whose command takes no tokens.
  bool Evaluate(std::string_view lexeme, types::TokenList& tl);
  // Whether ch ends the pending word chunk (vs, the variable suffixes, is not used).
  static bool IsBreakingCharacter(char32_t ch, std::string_view vs, std::string_view chunk);
  static bool IsOperator(std::string_view text);

 private:
  // Evaluate with the lexeme's lower-case fold at hand.
  bool classifyWord(std::string_view lexeme, const std::string& lower, types::TokenList& tl);
  // The keywords by first character, gathered again whenever the tables change.
  const KeywordShapes& keywordShapes();
  KeywordShapes shapes_;
  uint64_t shapesMadeBy_ = 0;

 public:

  // The value of an expression (expression.cpp): an empty UNKNOWN token beside every error.
  std::pair<types::TokenPtr, Error> ParseTokensForResult(interfaces::Interpretable& ent,
                                                         const types::TokenList& tokens) override;
  // The same value left as the evaluator holds it, without a token.
  Error EvaluateValue(interfaces::Interpretable& ent, std::span<const types::TokenPtr> tokens, dialect::Value& out);
  // The operator to apply next: the leftmost of the highest priority; -1 for none.
  static int HPOpIndex(const types::TokenList& ops);

  // One statement, dispatched on its first token and paced by its cost (direct.cpp). Errors of the command are
  // shown here and come back as the "already shown" marker; errors of the statement's form are returned.
  Error ExecuteDirectCommand(const types::TokenList& tl, interfaces::Interpretable& ent,
                             std::shared_ptr<types::Algorithm> Scope, std::shared_ptr<types::CodeRef> LPC) override;
  // Every stored statement is run from a form made when it is first run: its command found and its tokens split.
  bool PrepareStatement(const types::TokenList& statement) override;
  // A stored statement run from its form, made when it has none that fits.
  Error RunStored(const types::TokenList& stored, interfaces::Interpretable& ent,
                  const std::shared_ptr<types::Algorithm>& code,
                  const std::shared_ptr<types::CodeRef>& counter) override;
  // "*** " and the message in capitals, the line while a program runs, a red flash and a beep.
  void HandleException(interfaces::Interpretable& ent, const Error& err) override;

  // The line store (line_parser.cpp): numbered lines into the program, ":" lines onto the last one, other lines
  // into the direct program.
  Error Parse(interfaces::Interpretable& ent, const std::string& text) override;

  // The program image (program_image.cpp).
  std::vector<uint64_t> NTokenize(const types::TokenList& tl) const;
  types::TokenListPtr UnNTokenize(std::span<const uint64_t> values);
  std::vector<uint64_t> GetMemoryRepresentation(const types::Algorithm& a) override;
  // The same image, kept by the dialect for the program it last stored a line into: a line stored next is the
  // only one encoded again.
  const std::vector<uint64_t>& ProgramImageOf(const types::Algorithm& a);
  types::Algorithm ParseMemoryRepresentation(const std::vector<uint64_t>& data) override;
  void InitVarmap(interfaces::Interpretable& ent, std::shared_ptr<types::VarManager> vm) override;

  // Save states (runtime_state.cpp).
  void UpdateRuntimeState(interfaces::Interpretable& ent) override;
  void PreFreeze(interfaces::Interpretable& ent) override;
  void PostThaw(interfaces::Interpretable& ent) override;
  void ThawVideoConfig(interfaces::Interpretable& ent) override;
  void DumpState(interfaces::Interpretable& ent);

  // Candidates for the word before the cursor (completions.cpp).
  std::pair<int64_t, types::TokenListPtr> GetCompletions(interfaces::Interpretable& ent,
                                                         const runestring::RuneString& line, int64_t pos) override;

  // The DOS command hook (dos_hook.cpp): one command line printed after Ctrl-D.
  Error ProcessDynamicCommand(interfaces::Interpretable& ent, const std::string& cmd) override;

  // The speaker-loop rewriting (speaker_loop_optimizer.cpp).
  void CheckOptimize(int64_t lno, const std::string& s, types::Algorithm& a) override;

  // Screen: the machine helpers' text screen, the cursor in characters of the current text window.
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

 private:
  dialect::ImageBuffer::Encoder statementEncoder() const {
    return [this](const types::TokenList& s, std::vector<uint64_t>& out) {
      const std::vector<uint64_t> words = Dialect::NTokenize(s);
      out.insert(out.end(), words.begin(), words.end());
    };
  }
  dialect::ImageBuffer image_;
  // Where a stored line's image went, so the next line rewrites only what changed.
  dialect::WrittenPages imagePages_;
};

// A new dialect with its tables filled and its token codes numbered; cannot fail.
std::shared_ptr<DialectAppleInteger> NewDialectAppleInteger();

// Registers "int" with the interpreter's dialect switch, once.
void RegisterAppleIntegerDialect();

}  // namespace kestrodyn::appleinteger
