// Dialecter: a language (Applesoft, Integer BASIC, Logo, the shell) as the interpreter drives it, split into its
// families: settings, program text, commands, screen output and run-time services.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "base/error.h"
#include "core/types/algorithm.h"
#include "core/types/code_ref.h"
#include "core/types/token.h"
#include "core/types/token_list.h"
#include "core/types/token_list_array.h"
#include "runestring/rune_string.h"

namespace kestrodyn::types {
struct NameList;
class VarManager;
struct Workspace;
}  // namespace kestrodyn::types

namespace kestrodyn::interfaces {

class CommandList;
class Commander;
class DynaCoder;
class FunctionList;
class Interpretable;

// A language as the interpreter drives it, in families.

// Names, limits and settings of the language.
class DialecterSettings {
 public:
  virtual ~DialecterSettings() = default;

  virtual int64_t GetArrayDimDefault() = 0;
  virtual int64_t GetArrayDimMax() = 0;
  virtual int64_t GetDefaultCost() = 0;
  virtual int64_t GetIPS() = 0;
  virtual std::string GetLongName() = 0;
  virtual int64_t GetMaxVariableLength() = 0;
  virtual std::string GetShortName() = 0;
  virtual std::string GetTitle() = 0;
  virtual types::NameList& GetWatchVars() = 0;
  virtual void Init() = 0;
  virtual bool IsUpperOnly() = 0;
  virtual void SetThrottle(float throttle) = 0;
  virtual void SetTitle(const std::string& title) = 0;
  virtual void SetTrace(bool on) = 0;
};

// Program text: tokenizing, parsing, evaluating, renumbering and the memory
// image of a program.
class DialecterProgramText {
 public:
  virtual ~DialecterProgramText() = default;

  virtual void CheckOptimize(int64_t lno, const std::string& text, types::Algorithm& OCode) = 0;
  virtual types::Algorithm Decolon(const types::Algorithm& code, int64_t start, int64_t increment, bool iftosub) = 0;
  virtual Error ExecuteDirectCommand(const types::TokenList& tl, Interpretable& ent,
                                     std::shared_ptr<types::Algorithm> Scope, std::shared_ptr<types::CodeRef> LPC) = 0;
  virtual std::pair<int64_t, types::TokenListPtr> GetCompletions(Interpretable& ent, const runestring::RuneString& line,
                                                                 int64_t index) = 0;
  virtual std::vector<uint64_t> GetMemoryRepresentation(const types::Algorithm& code) = 0;
  virtual Error Parse(Interpretable& ent, const std::string& text) = 0;
  virtual types::Algorithm ParseMemoryRepresentation(const std::vector<uint64_t>& data) = 0;
  // The token is used also when an error comes with it.
  virtual std::pair<types::TokenPtr, Error> ParseTokensForResult(Interpretable& ent,
                                                                 const types::TokenList& tokens) = 0;
  // The same for tokens where they lie, which a language may evaluate without copying them into a list.
  virtual std::pair<types::TokenPtr, Error> ParseSpanForResult(Interpretable& ent,
                                                               std::span<const types::TokenPtr> tokens) {
    types::TokenList tl;
    tl.Content.assign(tokens.begin(), tokens.end());
    return ParseTokensForResult(ent, tl);
  }
  // Makes, or keeps, the ready-to-run form of a stored statement in its Prepared slot. True when the statement is
  // then run as it is stored; false when the language runs it from an open copy of its tokens.
  virtual bool PrepareStatement(const types::TokenList&) { return false; }
  // One statement of a stored program, as the run loop runs it: the statement as it is stored when the language
  // prepares it, else an open copy of its tokens. The program and the counter outlive the call.
  virtual Error RunStored(const types::TokenList& stored, Interpretable& ent,
                          const std::shared_ptr<types::Algorithm>& code,
                          const std::shared_ptr<types::CodeRef>& counter) {
    if (PrepareStatement(stored)) return ExecuteDirectCommand(stored, ent, code, counter);
    types::TokenList tl = stored;
    tl.Open = true;
    return ExecuteDirectCommand(tl, ent, code, counter);
  }
  virtual types::Algorithm Renumber(const types::Algorithm& code, int64_t start, int64_t increment) = 0;
  virtual void SetSkipMemParse(bool skip) = 0;
  virtual bool SkipMemParse() = 0;
  virtual types::TokenListArray SplitOnToken(const types::TokenList& tokens, const types::Token& tok) = 0;
  virtual types::TokenListPtr Tokenize(const runestring::RuneString& line) = 0;
};

// Statements, functions, extension commands and user-defined code.
class DialecterCommands {
 public:
  virtual ~DialecterCommands() = default;

  virtual void CleanDynaCommands() = 0;
  virtual void DefineProc(const std::string& name, const std::vector<std::string>& params, const std::string& code) = 0;
  virtual CommandList& GetCommands() = 0;
  virtual std::shared_ptr<DynaCoder> GetDynaCommand(const std::string& name) = 0;
  virtual std::shared_ptr<DynaCoder> GetDynaFunction(const std::string& name) = 0;
  virtual std::vector<std::string> GetDynamicCommandDef(const std::string& name) = 0;
  virtual std::vector<std::string> GetDynamicCommands() = 0;
  virtual FunctionList& GetFunctions() = 0;
  virtual std::shared_ptr<Commander> GetImpliedAssign() = 0;
  virtual FunctionList& GetPlusFunctions() = 0;
  virtual std::vector<std::string> GetPublicDynamicCommands() = 0;
  virtual Error ProcessDynamicCommand(Interpretable& ent, const std::string& cmd) = 0;
  virtual void StartProc(const std::string& name, const std::vector<std::string>& params, const std::string& code) = 0;
};

// Text output and the cursor on the interpreter's screen.
class DialecterScreen {
 public:
  virtual ~DialecterScreen() = default;

  virtual void Backspace(Interpretable& ent) = 0;
  virtual void ClearToBottom(Interpretable& ent) = 0;
  virtual int64_t GetColumns(Interpretable& ent) = 0;
  virtual int64_t GetCursorX(Interpretable& ent) = 0;
  virtual int64_t GetCursorY(Interpretable& ent) = 0;
  virtual std::pair<int64_t, int64_t> GetRealCursorPos(Interpretable& ent) = 0;
  virtual std::tuple<int64_t, int64_t, int64_t, int64_t, int64_t, int64_t> GetRealWindow(Interpretable& ent) = 0;
  virtual int64_t GetRows(Interpretable& ent) = 0;
  virtual void HomeLeft(Interpretable& ent) = 0;
  virtual void InitVDU(Interpretable& vDU, bool promptonly) = 0;
  virtual void PutStr(Interpretable& ent, const std::string& text) = 0;
  virtual void RealPut(Interpretable& ent, char32_t ch) = 0;
  virtual void Repos(Interpretable& ent) = 0;
  virtual void SetCursorX(Interpretable& ent, int64_t x) = 0;
  virtual void SetCursorY(Interpretable& ent, int64_t y) = 0;
  virtual void SetRealCursorPos(Interpretable& ent, int64_t x, int64_t y) = 0;
  virtual void ThawVideoConfig(Interpretable& ent) = 0;
};

// What the language does for an interpreter at run time: errors, breaks,
// variables, save states and the state mirrored into memory.
class DialecterRuntime {
 public:
  virtual ~DialecterRuntime() = default;

  virtual void HandleException(Interpretable& ent, const Error& err) = 0;
  virtual bool HasCBreak(Interpretable& ent) = 0;
  virtual void InitVarmap(Interpretable& ent, std::shared_ptr<types::VarManager> vm) = 0;
  virtual void PostThaw(Interpretable& ent) = 0;
  virtual void PreFreeze(Interpretable& ent) = 0;
  virtual void UpdateRuntimeState(Interpretable& ent) = 0;
  // The user's work the language keeps outside the slot's memory, for a save state; none where memory holds it all.
  virtual std::shared_ptr<types::Workspace> FreezeWorkspace(Interpretable&) { return nullptr; }
  // A save state's workspace put back, once the state's program, run state and memory are in place.
  virtual void ThawWorkspace(Interpretable&, const types::Workspace&) {}
};

class Dialecter : public DialecterSettings,
                  public DialecterProgramText,
                  public DialecterCommands,
                  public DialecterScreen,
                  public DialecterRuntime {};

}  // namespace kestrodyn::interfaces
