// The Logo language of a slot: its settings, tables of primitives and extension commands, the reader, the
// expression evaluator, the line executor with TO ... END procedure definition, and the screen hooks.
//
//   auto logo = logo::NewDialectLogo();                // tables filled, settings set
//   logo->InitVDU(ent, false);                         // banner, "?" prompt, program start $0801
//   auto tl = logo->Tokenize(runestring::Cast("print :x + 1"));
//   auto [value, err] = logo->ParseTokensForResult(ent, expression);
//   logo->ExecuteDirectCommand(*tl, ent, scope, pc);   // cut before every command word, each run in turn
//
// Every operation runs on the task of the interpreter that holds the dialect; the object keeps no reference to
// that interpreter. The module's patterns are compiled before main and only read afterwards.
#pragma once

#include <cstdint>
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
#include "core/types/token_list.h"
#include "runestring/rune_string.h"

namespace kestrodyn::interfaces {
class Functioner;
class Interpretable;
}  // namespace kestrodyn::interfaces

namespace kestrodyn::logo {

// One bound for every kind of nesting a line can ask for: procedure calls ("OUT OF SPACE") and lists in brackets
// ("LIST TOO DEEP").
inline constexpr int kMaxCallDepth = 10000;
inline constexpr int kMaxListDepth = 1000;
// Program lines are numbered 0..kMaxLineNumber; a typed line without a number is line kDirectLine of the direct
// program. The program image lies from kDefaultProgramStart ($0801) up to kImageTop ($95FF).
inline constexpr int64_t kMaxLineNumber = 65535;
inline constexpr int64_t kDirectLine = 999;
inline constexpr int64_t kDefaultProgramStart = 0x0801;
inline constexpr int64_t kImageTop = 0x95FF;
// The token a line too deeply nested is read as; it fails wherever it is run or evaluated.
inline constexpr auto kTooDeepTokenType = static_cast<types::TokenType>(31);

struct EvalRoom;

class DialectLogo : public dialect::Dialect, public std::enable_shared_from_this<DialectLogo> {
 public:
  DialectLogo() = default;

  int64_t lastLineNumber = 0;
  // The procedure being defined: its source so far (lines joined by CR LF), name and parameter names.
  std::string DefineProcedure;
  std::string DefineName;
  std::vector<std::string> DefineParams;
  bool DefineMode = false;
  // Counted by THROW "toplevel: a user reporter whose call saw one has lost its caller and gives no value.
  int64_t TopLevelThrows = 0;
  // The inputs of the command each statement running inside another (a list, a reporter's body) runs, kept so
  // that each statement's inputs reuse the room of the last.
  std::vector<std::unique_ptr<types::TokenList>> CommandInputs;
  size_t CommandDepth = 0;
  // The levels of each evaluation running inside another (a reporter's body evaluates in its caller's
  // evaluation), kept so that an evaluation reuses the room of the last at its depth.
  std::vector<std::shared_ptr<EvalRoom>> EvalRooms;
  size_t EvalDepth = 0;
  // A built-in reporter and its count of inputs, as the evaluator found it by the name written in a line.
  struct KnownReporter {
    std::shared_ptr<interfaces::Functioner> function;
    int inputs = 0;
  };
  // The reporter a name written in a line stands for in the tables as they are now, or none: each spelling is
  // looked up once while the tables stay as they were, not at every call.
  const KnownReporter* FindReporter(const std::string& written);

  // Settings and the registrations of the tables (primitive_table.cpp, extension_table.cpp).
  void Init() override;

  // The reader (reader.cpp). Lists nested deeper than kMaxListDepth stop descending: the brackets past it are
  // read as closed lists of their own, and the line fails in the executor with "LIST TOO DEEP".
  types::TokenListPtr Tokenize(const runestring::RuneString& line) override;
  // Classifies one lexeme onto tl; false only after a command that takes no tokens.
  bool Evaluate(std::string_view lexeme, types::TokenList& tl);
  static int HPOpIndex(std::span<const types::TokenPtr> ops);
  static bool IsBreakingCharacter(char32_t ch);
  static bool IsVariableName(std::string_view text);
  static bool IsSeparator(std::string_view text) { return text == ";" || text == ","; }
  static bool IsLogoParamPrefix(std::string_view text) { return !text.empty() && text[0] == ':'; }
  static bool IsLogoVarQuote(std::string_view text) { return !text.empty() && text[0] == '"'; }
  // A decimal number literal (sign, digits, fraction, exponent) that fits a single-precision float; the words
  // for infinity and not-a-number are not numbers.
  static bool IsNumberLiteral(std::string_view text);
  bool IsVerb(std::string_view text) const { return IsKeyword(text) || IsUserCommand(text); }
  static int DecideValueIndex(int i, int n, const types::TokenList& tl);

  // The expression evaluator (evaluator.cpp): one value token; the empty UNKNOWN token beside its own errors.
  std::pair<types::TokenPtr, Error> ParseTokensForResult(interfaces::Interpretable& ent,
                                                         const types::TokenList& tokens) override;

  // The same at a nesting of depth sub-expressions; past kMaxFormulaDepth "FORMULA TOO COMPLEX".
  // With inputs, the values are handed out one per input (the last value of each level, or each value of a single
  // level) and the returned token is the empty result.
  std::pair<types::TokenPtr, Error> EvaluateAt(interfaces::Interpretable& ent, std::span<const types::TokenPtr> tokens,
                                               int depth, std::vector<types::TokenPtr>* inputs = nullptr);

  // The line executor and procedure definition (executor.cpp).
  Error ExecuteDirectCommand(const types::TokenList& tl, interfaces::Interpretable& ent,
                             std::shared_ptr<types::Algorithm> Scope, std::shared_ptr<types::CodeRef> LPC) override;
  std::pair<types::TokenPtr, Error> ParseSpanForResult(interfaces::Interpretable& ent,
                                                       std::span<const types::TokenPtr> tokens) override {
    return EvaluateAt(ent, tokens, 0);
  }
  // A stored statement of one primitive command keeps its checks and its command, and runs as it is stored.
  bool PrepareStatement(const types::TokenList& statement) override;
  void StartProc(const std::string& name, const std::vector<std::string>& params, const std::string& code) override;
  void DefineProc(const std::string& name, const std::vector<std::string>& params, const std::string& code) override;
  std::vector<std::string> GetDynamicCommandDef(const std::string& name) override;
  // The same for a reporter procedure, and the names of those not buried, in capitals: SAVE writes them too.
  std::vector<std::string> GetReporterDef(const std::string& name);
  std::vector<std::string> GetPublicReporters();
  // A statement that begins with a user command's name: its inputs evaluated, one value each, bound in the
  // procedure's own scope once it is called; the rest of the line waits in rest until the procedure returns.
  Error CallProcedure(interfaces::Interpretable& ent, const types::Token& tok, const types::TokenList& cl,
                      const types::TokenListPtr& rest);
  // A statement that begins with family.name{: its error is shown once and ends the line.
  Error RunExtensionCommand(interfaces::Interpretable& ent, const types::Token& tok, const types::TokenList& cl);
  // The message alone in capitals on a line of its own, then the bell; the run stops unless a trap takes it.
  void HandleException(interfaces::Interpretable& ent, const Error& err) override;

  // The line store (line_parser.cpp). A line number outside 0..kMaxLineNumber is "SYNTAX ERROR", and a line whose
  // program image would pass kImageTop is "OUT OF SPACE" with the program kept as it was; both are reported here
  // and returned.
  Error Parse(interfaces::Interpretable& ent, const std::string& text) override;

  // The program image (program_image.cpp): each numbered line as its Logo text, every word below 0x10000, in the
  // records the BASICs use, from ImageStart + 1; the word at ImageStart holds the address after the last word.
  std::vector<uint64_t> NTokenize(const types::TokenList& tl) const;
  types::TokenListPtr UnNTokenize(std::span<const uint64_t> words);
  std::vector<uint64_t> GetMemoryRepresentation(const types::Algorithm& code) override;
  types::Algorithm ParseMemoryRepresentation(const std::vector<uint64_t>& data) override;
  // The image's words as memory holds them, masked, up to the end word taken no higher than kImageTop + 1.
  std::vector<uint64_t> ReadProgramImage(interfaces::Interpretable& ent);

  // The freeze hooks (runtime_state.cpp). A thaw restores the numbered lines; a run of them goes on only when it
  // was running outside any procedure at a statement the image holds, and otherwise stops with empty stacks.
  void UpdateRuntimeState(interfaces::Interpretable& ent) override;
  void PreFreeze(interfaces::Interpretable& ent) override;
  void PostThaw(interfaces::Interpretable& ent) override;
  // The workspace of a save state: every procedure with its text, buried or not, the names outside any call and
  // the turtle's track, bounds and position. Its thaw defines the procedures again in this dialect, gives the
  // names exactly the state's and redraws the turtle; a run inside a procedure thaws stopped.
  std::shared_ptr<types::Workspace> FreezeWorkspace(interfaces::Interpretable& ent) override;
  void ThawWorkspace(interfaces::Interpretable& ent, const types::Workspace& ws) override;
  void ThawVideoConfig(interfaces::Interpretable& ent) override;
  void HomeLeft(interfaces::Interpretable& ent) override;
  void DumpState(interfaces::Interpretable& ent);

  // The program start: zero-page bytes 103 and 104; ImageStart takes one outside the image area as $0801.
  int64_t GetProgramStart(interfaces::Interpretable& ent);
  int64_t ImageStart(interfaces::Interpretable& ent);
  void InitVarmap(interfaces::Interpretable&, std::shared_ptr<types::VarManager>) override {}

  // Screen: the machine helpers' text screen, the cursor in characters of the current font.
  void InitVDU(interfaces::Interpretable& ent, bool promptonly) override;
  void PutStr(interfaces::Interpretable& ent, const std::string& text) override;
  void RealPut(interfaces::Interpretable& ent, char32_t ch) override;
  void Backspace(interfaces::Interpretable& ent) override;
  void ClearToBottom(interfaces::Interpretable& ent) override;
  void Repos(interfaces::Interpretable& ent) override;
  int64_t GetColumns(interfaces::Interpretable& ent) override;
  int64_t GetRows(interfaces::Interpretable& ent) override;
  int64_t GetCursorX(interfaces::Interpretable& ent) override;
  int64_t GetCursorY(interfaces::Interpretable& ent) override;
  void SetCursorX(interfaces::Interpretable& ent, int64_t x) override;
  void SetCursorY(interfaces::Interpretable& ent, int64_t y) override;

  // A command printed after Ctrl-D (dos_hook.cpp): BLOAD, BSAVE, RUN, CHAIN, OPEN, READ, WRITE, APPEND, CLOSE;
  // other texts do nothing.
  Error ProcessDynamicCommand(interfaces::Interpretable& ent, const std::string& cmd) override;
  // The replacement of a line that clicks the speaker (speaker_loop_optimizer.cpp).
  void CheckOptimize(int64_t lno, const std::string& text, types::Algorithm& OCode) override;

 private:
  std::unordered_map<std::string, KnownReporter> knownReporters_;
  uint64_t knownReportersMaker_ = 0;
};

// The rows of the primitive table whose types are shared with the BASICs (primitive_table.cpp); Logo's own rows are
// by area (primitive_rows.h). Init registers the commands, the functions, the extension commands, then the catalog
// command.
std::span<const dialect::StatementRow> CommandTable();
std::span<const dialect::FunctionRow> FunctionTable();
std::span<const dialect::StatementRow> CatalogTable();
// The extension commands of Logo's set in the key table (extension_table.cpp).
void RegisterExtensionCommands(dialect::Dialect& d);

// Logo text of tokens as a procedure lists them: one blank between tokens, lists in square brackets, quoted words
// with their quote in front, command, reporter and procedure names in capitals (so words that name nothing too, in
// lists as well), other words as written.
std::string LogoText(const types::TokenList& tokens);
// The same with every word that is no command or reporter as written, so the reader reads back the tokens the
// program held: the text of the program image.
std::string ImageText(const types::TokenList& tokens);

// A procedure's lines as one text, the form DefineProc takes: joined by CR LF.
std::string JoinedLines(const std::vector<std::string>& lines);

// A new dialect with its tables filled; cannot fail.
std::shared_ptr<DialectLogo> NewDialectLogo();
// Makes "logo" known to the interpreter's dialect registry.
void RegisterLogoDialect();

}  // namespace kestrodyn::logo
