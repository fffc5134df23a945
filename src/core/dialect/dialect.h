// The common base of every language: keyword, function and extension tables,
// the generic tokenizer and evaluator, and the program image in memory.
//
//   Dialect d;                                  // the base's defaults
//   d.AddCommand("print", printCommand);        // keys are folded to lower case
//   d.GenerateNumericTokens();                  // once, after registration
//   auto tokens = d.Tokenize(runestring::Cast("PRINT A$;B"));
//   auto [value, err] = d.ParseTokensForResult(interpreter, expression);
//   auto image = d.GetMemoryRepresentation(program);   // one word per char/code
//
// Nothing here keeps state between calls: a dialect may serve several
// interpreters, each on its own thread, as long as no one registers meanwhile.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/error.h"
#include "core/dialect/prepared_maker.h"
#include "core/interfaces/command_list.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/function_list.h"
#include "core/interfaces/name_space_function_list.h"
#include "core/types/algorithm.h"
#include "core/types/name_list.h"
#include "core/types/token.h"
#include "core/types/token_list.h"
#include "core/types/token_list_array.h"
#include "runestring/rune_string.h"

namespace kestrodyn::interfaces {
class Commander;
class DynaCoder;
class Functioner;
class Interpretable;
}  // namespace kestrodyn::interfaces
namespace kestrodyn::types {
class VarManager;
}

namespace kestrodyn::dialect {

class BaseDialecter;

using DynaMap = std::unordered_map<std::string, std::shared_ptr<interfaces::DynaCoder>>;

// First codes of the three ranges of numeric token codes, 1024 codes each.
inline constexpr uint64_t kCommandCodeBase = 0x10000;
inline constexpr uint64_t kFunctionCodeBase = 0x10400;
inline constexpr uint64_t kLogicalCodeBase = 0x10800;
inline constexpr uint64_t kCodeRangeSize = 1024;

// Evaluation stops at this nesting of brackets, calls and expression
// variables, and a text operation at this many bytes.
inline constexpr int kMaxFormulaDepth = 64;
inline constexpr size_t kMaxStringLength = 65535;

// One more than the depth of the innermost evaluation running on this task, 0 when none. An evaluation entered
// afresh through the interpreter (a subscript, a user function's body) starts from it, so that its nesting goes
// on counting from the evaluation it is inside.
inline thread_local int evaluationBase = 0;
// Held by an evaluation at the depth it runs at.
class EvaluationAt {
 public:
  explicit EvaluationAt(int depth) : was_(evaluationBase) { evaluationBase = depth + 1; }
  ~EvaluationAt() { evaluationBase = was_; }
  EvaluationAt(const EvaluationAt&) = delete;
  EvaluationAt& operator=(const EvaluationAt&) = delete;

 private:
  int was_;
};

class Dialect : public interfaces::Dialecter {
 public:
  Dialect() = default;
  ~Dialect() override;

  // The language's own interface value; the base calls through it only in
  // ThawVideoConfig, and none of the languages sets it.
  std::shared_ptr<interfaces::Dialecter> Embedded;
  std::string CurrentNameSpace;
  types::NameList WatchVars;
  std::string VarPrefixes;
  DynaMap DynaFunctions;
  DynaMap DynaCommands;
  int64_t ArrayDimDefault = 10;
  int64_t MaxVariableLength = 0;
  int64_t IPS = 0;
  bool Trace = false;
  DynaMap UserCommands;
  int64_t ArrayDimMax = 0xFFFF;
  std::shared_ptr<interfaces::Commander> ImpliedAssign;
  interfaces::FunctionList Functions;
  interfaces::NameSpaceFunctionList PlusFunctions;
  interfaces::FunctionList ShadowPlusFunctions;
  std::string Title;
  std::string VarSuffixes;
  bool ReverseCase = false;
  bool UpperOnly = false;
  float Throttle = 0;
  interfaces::CommandList Commands;
  int64_t DefaultCost = 0;
  std::shared_ptr<interfaces::Commander> PlusHandler;
  std::unordered_map<std::string, uint64_t> TokenMapping;
  std::unordered_map<uint64_t, std::string> MappingToken;
  std::unordered_map<std::string, int64_t> Logicals;
  bool fSkipMemParse = false;
  std::string ShortName;
  std::string LongName;
  // Renewed by every registration below.
  PreparedMaker Maker;

  // Registration; a second entry under the same key replaces the first.
  void AddCommand(const std::string& keyword, std::shared_ptr<interfaces::Commander> command);
  void AddFunction(const std::string& name, std::shared_ptr<interfaces::Functioner> function);
  void AddPlusFunction(const std::string& family, const std::string& name,
                       std::shared_ptr<interfaces::Functioner> function);

  // Settings.
  int64_t GetArrayDimDefault() override { return ArrayDimDefault; }
  int64_t GetArrayDimMax() override { return ArrayDimMax; }
  int64_t GetDefaultCost() override { return DefaultCost; }
  int64_t GetIPS() override { return IPS; }
  std::string GetLongName() override { return LongName; }
  int64_t GetMaxVariableLength() override { return MaxVariableLength; }
  std::string GetShortName() override { return ShortName; }
  std::string GetTitle() override { return Title; }
  types::NameList& GetWatchVars() override { return WatchVars; }
  void Init() override {}
  bool IsUpperOnly() override { return UpperOnly; }
  // 0 is ignored; any other value, a negative one included, is taken (the
  // wait arithmetic saturates).
  void SetThrottle(float throttle) override;
  void SetTitle(const std::string& title) override { Title = title; }
  void SetTrace(bool on) override { Trace = on; }
  bool GetTrace() const { return Trace; }

  // Tokenizing (the cutter and the chunk classifier).
  types::TokenListPtr Tokenize(const runestring::RuneString& line) override;
  // False when the chunk was a keyword whose command takes no tokens.
  bool Evaluate(std::string_view chunk, types::TokenList& tl);
  types::TokenListArray SplitOnToken(const types::TokenList& tokens, const types::Token& tok) override;

  // Word classifiers that need the tables (lower-cased look-ups).
  bool IsKeyword(std::string_view word) const;
  bool IsFunction(std::string_view word) const;
  bool IsDynaCommand(std::string_view word) const;
  bool IsDynaFunction(std::string_view word) const;
  bool IsUserCommand(std::string_view word) const;

  // The value of an expression; an empty UNKNOWN token beside every error,
  // none when the expression has no value.
  std::pair<types::TokenPtr, Error> ParseTokensForResult(interfaces::Interpretable& ent,
                                                         const types::TokenList& tokens) override;

  // Direct execution: one statement, one typed line, a failing statement.
  // Inside the base these call the base's own tokenizer, evaluator and error
  // report, never a language's.
  Error ExecuteDirectCommand(const types::TokenList& tl, interfaces::Interpretable& ent,
                             std::shared_ptr<types::Algorithm> Scope, std::shared_ptr<types::CodeRef> LPC) override;
  Error Parse(interfaces::Interpretable& ent, const std::string& text) override;
  void HandleException(interfaces::Interpretable& ent, const Error& err) override;

  // Program text.
  void CheckOptimize(int64_t, const std::string&, types::Algorithm&) override {}
  types::Algorithm Decolon(const types::Algorithm& code, int64_t start, int64_t increment, bool iftosub) override;
  types::Algorithm Renumber(const types::Algorithm& code, int64_t start, int64_t increment) override;
  // No completions: an empty, open list.
  std::pair<int64_t, types::TokenListPtr> GetCompletions(interfaces::Interpretable& ent,
                                                         const runestring::RuneString& line,
                                                         int64_t index) override;
  void SetSkipMemParse(bool skip) override { fSkipMemParse = skip; }
  bool SkipMemParse() override { return fSkipMemParse; }

  // Numeric token codes and the program image.
  void GenerateNumericTokens();
  std::vector<uint64_t> NTokenize(const types::TokenList& tokens) const;
  types::TokenListPtr UnNTokenize(std::span<const uint64_t> words);
  // The text UnNTokenize tokenizes: a blank before each code's name, and one after it unless it is REM or DATA.
  std::string UnNTokenizeText(std::span<const uint64_t> words) const;
  std::vector<uint64_t> GetMemoryRepresentation(const types::Algorithm& code) override;
  types::Algorithm ParseMemoryRepresentation(const std::vector<uint64_t>& data) override;
  // The lines of an image whose records walk, up to the first that does not or numbers a line above maxLine; each
  // record's words become tokens through tokensOf.
  types::Algorithm DecodeImage(const std::vector<uint64_t>& data, uint64_t maxLine,
                               const std::function<types::TokenListPtr(std::span<const uint64_t>)>& tokensOf);
  bool HasCBreak(interfaces::Interpretable& ent) override;

  // Commands, functions and user-defined code.
  void CleanDynaCommands() override;
  void DefineProc(const std::string&, const std::vector<std::string>&, const std::string&) override {}
  void StartProc(const std::string&, const std::vector<std::string>&, const std::string&) override {}
  interfaces::CommandList& GetCommands() override { return Commands; }
  interfaces::FunctionList& GetFunctions() override { return Functions; }
  // The flat map, keyed "family.name{".
  interfaces::FunctionList& GetPlusFunctions() override { return ShadowPlusFunctions; }
  std::shared_ptr<interfaces::Commander> GetImpliedAssign() override { return ImpliedAssign; }
  std::shared_ptr<interfaces::DynaCoder> GetDynaCommand(const std::string& name) override;
  std::shared_ptr<interfaces::DynaCoder> GetDynaFunction(const std::string& name) override;
  std::vector<std::string> GetDynamicCommandDef(const std::string&) override { return {}; }
  std::vector<std::string> GetDynamicCommands() override;
  std::vector<std::string> GetPublicDynamicCommands() override;
  Error ProcessDynamicCommand(interfaces::Interpretable&, const std::string&) override { return {}; }

  // User-defined code; names are folded to lower case. An item without a
  // dialect, and every user command, is bound to the bare base (BaseView).
  void AddDynaCommand(const std::string& name, std::shared_ptr<interfaces::DynaCoder> item);
  void AddDynaFunction(const std::string& name, std::shared_ptr<interfaces::DynaCoder> item);
  void AddUserCommand(const std::string& name, std::shared_ptr<interfaces::DynaCoder> item);
  void CleanDynaCommandsByName(const std::vector<std::string>& names);
  void HideDynaCommandsByName(const std::vector<std::string>& names);
  void UnhideDynaCommandsByName(const std::vector<std::string>& names);
  // What running cmd costs: its own cost, or DefaultCost where it names none.
  int64_t CostOf(interfaces::Commander& cmd) const;
  // A line to be stored: its command words that only run typed are read as variables.
  void DemoteImmediateOnly(types::TokenList& tokens);
  // A statement that starts with the user-defined command name (folded): its code called with the rest of the
  // statement as arguments. An unknown name does nothing; a hook without code is an error. A panic while calling
  // goes on to the caller, which reports it its own way.
  Error CallDynaCommand(interfaces::Interpretable& ent, const std::string& name, const types::TokenList& rest);
  // Runs a user-defined function to its result, the last arguments bound to
  // its parameters.
  std::pair<types::TokenPtr, Error> ExecuteDynamicFunction(interfaces::Interpretable& ent, const std::string& name,
                                                           const types::TokenList& args);
  // A dialect file (an INI file at the host path the caller gives): its
  // title, and keywords and functions from code files in the user folder,
  // bound to dia.
  void LoadFromFile(const std::string& path, std::shared_ptr<interfaces::Dialecter> dia);
  // This dialect's base operations as an interface value of their own, made
  // once and owned here (see base_dialecter.h).
  std::shared_ptr<interfaces::Dialecter> BaseView();

  // The screen: a standard 40 x 24 text screen that shows nothing; the real
  // cursor and window come from the machine helpers.
  void Backspace(interfaces::Interpretable&) override {}
  void ClearToBottom(interfaces::Interpretable&) override {}
  int64_t GetColumns(interfaces::Interpretable&) override { return 40; }
  int64_t GetRows(interfaces::Interpretable&) override { return 24; }
  int64_t GetCursorX(interfaces::Interpretable&) override { return 0; }
  int64_t GetCursorY(interfaces::Interpretable&) override { return 2; }
  void SetCursorX(interfaces::Interpretable&, int64_t) override {}
  void SetCursorY(interfaces::Interpretable&, int64_t) override {}
  std::pair<int64_t, int64_t> GetRealCursorPos(interfaces::Interpretable& ent) override;
  void SetRealCursorPos(interfaces::Interpretable& ent, int64_t x, int64_t y) override;
  std::tuple<int64_t, int64_t, int64_t, int64_t, int64_t, int64_t> GetRealWindow(
      interfaces::Interpretable& ent) override;
  void HomeLeft(interfaces::Interpretable&) override {}
  void InitVDU(interfaces::Interpretable&, bool) override {}
  void PutStr(interfaces::Interpretable&, const std::string&) override {}
  void RealPut(interfaces::Interpretable&, char32_t) override {}
  void Repos(interfaces::Interpretable&) override {}
  void ThawVideoConfig(interfaces::Interpretable& ent) override;

  // Run time.
  void InitVarmap(interfaces::Interpretable&, std::shared_ptr<types::VarManager>) override {}
  void PostThaw(interfaces::Interpretable&) override {}
  void PreFreeze(interfaces::Interpretable&) override {}
  void UpdateRuntimeState(interfaces::Interpretable&) override {}

 private:
  std::pair<types::TokenPtr, Error> evaluate(interfaces::Interpretable& ent, std::span<const types::TokenPtr> tokens,
                                             int depth);
  Error callFunction(interfaces::Interpretable& ent, std::span<const types::TokenPtr> tokens, size_t& i, int depth,
                     types::TokenPtr& value);
  Error readVariable(interfaces::Interpretable& ent, std::span<const types::TokenPtr> tokens, size_t& i, int depth,
                     types::TokenPtr& value);

  // A copied dialect shares its original's view until BaseView makes its own.
  std::shared_ptr<BaseDialecter> baseView_;
};

// Shared operations on token lists.
// A line's statements: the tokens cut at colons, each closed. An empty statement is a REM where emptyIsRem, else
// left out.
types::Line SplitStatements(interfaces::Interpretable& ent, const types::TokenList& tokens, bool emptyIsRem);
int NetBracketCount(const types::TokenList& tokens);
// The indices of a subscript whose tokens inside the round brackets are tokens[from] up to tokens[end], end
// excluded, as the entity reads them.
std::pair<std::vector<int64_t>, Error> SubscriptIndices(interfaces::Interpretable& ent,
                                                        std::span<const types::TokenPtr> tokens, size_t from,
                                                        size_t end);
int FindAssignmentSymbol(const types::TokenList& tokens);
// The first "=" outside brackets, calls and extension commands, or -1: the BASICs' assignment symbol.
int FindAssignmentOutsideCalls(const types::TokenList& tokens);
std::string TokenListAsString(const types::TokenList& tokens);
// An operator's priority: ^ 500, * / 400, + - 300, comparisons 200, NOT notPriority, AND 140, other logic 130,
// anything else 100. The languages differ only in how tightly NOT binds.
int OperatorPriority(const types::Token& op, int notPriority);
// A logic operand's number as an integer: floored, NaN as 0, saturated to 64 bits so no cast is undefined.
int64_t FlooredInt64(double v);
// The operator to apply next: the leftmost of the highest priority.
int HPOpIndex(const types::TokenList& ops);
int HPOpIndex(std::span<const types::TokenPtr> ops);
// A state-based command handed to the interpreter, which drives it over the next turns; params are the tokens
// after its keyword.
void StartCommand(interfaces::Interpretable& ent, std::shared_ptr<interfaces::Commander> cmd,
                  const types::TokenList& params, std::shared_ptr<types::Algorithm> Scope,
                  const types::CodeRef& position);
// The wait in ns that a command of this cost charges at this throttle
// (percent of normal speed), saturated: never negative, never beyond int64.
inline int64_t CostWait(int64_t cost, float throttle) {
  const float factor = 100.0f / throttle;
  const float wait = factor * static_cast<float>(cost);
  if (std::isnan(wait) || wait <= 0) return 0;
  // 2^63 is exact as a float; anything at or beyond it saturates.
  if (wait >= 9.2233720368547758e18f) return std::numeric_limits<int64_t>::max();
  return static_cast<int64_t>(wait);
}

}  // namespace kestrodyn::dialect
