/*
 * Gives tests a dialect in which each operation throws, so a test double has to supply just the
 * operations its code path reaches. A call goes from the Dialecter interface to the stub's method,
 * which passes its own name to Unused, and the std::logic_error thrown there carries that name out
 * to the test. The class holds no state, so nothing set through one method can be read back
 * through another.
 */
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/interfaces/dialecter.h"

namespace kestrodyn::interfaces::testing {

// Every operation fails the test that calls it; a test double derives from
// this and overrides only what its test needs.
class DialecterStub : public Dialecter {
 public:
  int64_t GetArrayDimDefault() override { Unused("GetArrayDimDefault"); }
  int64_t GetArrayDimMax() override { Unused("GetArrayDimMax"); }
  int64_t GetDefaultCost() override { Unused("GetDefaultCost"); }
  int64_t GetIPS() override { Unused("GetIPS"); }
  std::string GetLongName() override { Unused("GetLongName"); }
  int64_t GetMaxVariableLength() override { Unused("GetMaxVariableLength"); }
  std::string GetShortName() override { Unused("GetShortName"); }
  std::string GetTitle() override { Unused("GetTitle"); }
  // This returns a reference, so an override needs a list that outlives the call, such as a member
  // of the double; a reference to a local would dangle. The same goes for GetCommands,
  // GetFunctions and GetPlusFunctions.
  types::NameList& GetWatchVars() override { Unused("GetWatchVars"); }
  void Init() override { Unused("Init"); }
  bool IsUpperOnly() override { Unused("IsUpperOnly"); }
  void SetThrottle(float) override { Unused("SetThrottle"); }
  void SetTitle(const std::string&) override { Unused("SetTitle"); }
  void SetTrace(bool) override { Unused("SetTrace"); }
  // The Algorithm is a non-const reference, so an override may change the caller's object. The
  // stub throws before touching it, unlike Decolon and Renumber, which take a const reference and
  // return a new Algorithm.
  void CheckOptimize(int64_t, const std::string&, types::Algorithm&) override { Unused("CheckOptimize"); }
  types::Algorithm Decolon(const types::Algorithm&, int64_t, int64_t, bool) override { Unused("Decolon"); }
  // The failure is thrown, not returned as an Error, so code under test that handles or ignores
  // returned errors does not swallow an unexpected call by that route.
  Error ExecuteDirectCommand(const types::TokenList&, Interpretable&, std::shared_ptr<types::Algorithm>, std::shared_ptr<types::CodeRef>) override { Unused("ExecuteDirectCommand"); }
  std::pair<int64_t, types::TokenListPtr> GetCompletions(Interpretable&, const runestring::RuneString&, int64_t) override { Unused("GetCompletions"); }
  std::vector<uint64_t> GetMemoryRepresentation(const types::Algorithm&) override { Unused("GetMemoryRepresentation"); }
  Error Parse(Interpretable&, const std::string&) override { Unused("Parse"); }
  types::Algorithm ParseMemoryRepresentation(const std::vector<uint64_t>&) override { Unused("ParseMemoryRepresentation"); }
  // The token and the Error come back together, so an override sets both halves, and a test of the
  // failing path can choose the Error half.
  std::pair<types::TokenPtr, Error> ParseTokensForResult(Interpretable&, const types::TokenList&) override { Unused("ParseTokensForResult"); }
  types::Algorithm Renumber(const types::Algorithm&, int64_t, int64_t) override { Unused("Renumber"); }
  void SetSkipMemParse(bool) override { Unused("SetSkipMemParse"); }
  bool SkipMemParse() override { Unused("SkipMemParse"); }
  types::TokenListArray SplitOnToken(const types::TokenList&, const types::Token&) override { Unused("SplitOnToken"); }
  types::TokenListPtr Tokenize(const runestring::RuneString&) override { Unused("Tokenize"); }
  void CleanDynaCommands() override { Unused("CleanDynaCommands"); }
  void DefineProc(const std::string&, const std::vector<std::string>&, const std::string&) override { Unused("DefineProc"); }
  CommandList& GetCommands() override { Unused("GetCommands"); }
  std::shared_ptr<DynaCoder> GetDynaCommand(const std::string&) override { Unused("GetDynaCommand"); }
  std::shared_ptr<DynaCoder> GetDynaFunction(const std::string&) override { Unused("GetDynaFunction"); }
  std::vector<std::string> GetDynamicCommandDef(const std::string&) override { Unused("GetDynamicCommandDef"); }
  std::vector<std::string> GetDynamicCommands() override { Unused("GetDynamicCommands"); }
  FunctionList& GetFunctions() override { Unused("GetFunctions"); }
  std::shared_ptr<Commander> GetImpliedAssign() override { Unused("GetImpliedAssign"); }
  FunctionList& GetPlusFunctions() override { Unused("GetPlusFunctions"); }
  std::vector<std::string> GetPublicDynamicCommands() override { Unused("GetPublicDynamicCommands"); }
  Error ProcessDynamicCommand(Interpretable&, const std::string&) override { Unused("ProcessDynamicCommand"); }
  void StartProc(const std::string&, const std::vector<std::string>&, const std::string&) override { Unused("StartProc"); }
  // The screen operations take the Interpretable they act on as an argument. The stub does not
  // forward to it, so a double of the interpreter sees no PutStr or RealPut unless the dialect's
  // override makes that call.
  void Backspace(Interpretable&) override { Unused("Backspace"); }
  void ClearToBottom(Interpretable&) override { Unused("ClearToBottom"); }
  int64_t GetColumns(Interpretable&) override { Unused("GetColumns"); }
  int64_t GetCursorX(Interpretable&) override { Unused("GetCursorX"); }
  int64_t GetCursorY(Interpretable&) override { Unused("GetCursorY"); }
  std::pair<int64_t, int64_t> GetRealCursorPos(Interpretable&) override { Unused("GetRealCursorPos"); }
  // Six integers of one type come back in a tuple, so the compiler does not notice two swapped
  // values; an override has to keep the interface's order.
  std::tuple<int64_t, int64_t, int64_t, int64_t, int64_t, int64_t> GetRealWindow(Interpretable&) override { Unused("GetRealWindow"); }
  int64_t GetRows(Interpretable&) override { Unused("GetRows"); }
  void HomeLeft(Interpretable&) override { Unused("HomeLeft"); }
  void InitVDU(Interpretable&, bool) override { Unused("InitVDU"); }
  void PutStr(Interpretable&, const std::string&) override { Unused("PutStr"); }
  void RealPut(Interpretable&, char32_t) override { Unused("RealPut"); }
  void Repos(Interpretable&) override { Unused("Repos"); }
  void SetCursorX(Interpretable&, int64_t) override { Unused("SetCursorX"); }
  void SetCursorY(Interpretable&, int64_t) override { Unused("SetCursorY"); }
  void SetRealCursorPos(Interpretable&, int64_t, int64_t) override { Unused("SetRealCursorPos"); }
  void ThawVideoConfig(Interpretable&) override { Unused("ThawVideoConfig"); }
  void HandleException(Interpretable&, const Error&) override { Unused("HandleException"); }
  bool HasCBreak(Interpretable&) override { Unused("HasCBreak"); }
  void InitVarmap(Interpretable&, std::shared_ptr<types::VarManager>) override { Unused("InitVarmap"); }
  void PostThaw(Interpretable&) override { Unused("PostThaw"); }
  void PreFreeze(Interpretable&) override { Unused("PreFreeze"); }
  void UpdateRuntimeState(Interpretable&) override { Unused("UpdateRuntimeState"); }
 private:
  // The noreturn mark lets methods with a return type end after this call without a return
  // statement. If this function ever returned, those methods would run off their end, which is
  // undefined behaviour, so it has to keep throwing. It is private, so a derived double cannot
  // call it and needs its own way to reject a call.
  [[noreturn]] static void Unused(const char* op) {
    throw std::logic_error(std::string("the test dialect has no ") + op);
  }
};

}  // namespace kestrodyn::interfaces::testing
