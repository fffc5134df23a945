// The bare base of a dialect as an interface value of its own: every
// operation is the base's, over the dialect's own tables, also when the
// dialect is a language that overrides it. User code bound to the base runs
// through it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/dialect/dialect.h"
#include "core/interfaces/dialecter.h"

namespace kestrodyn::dialect {

// Made and owned by the dialect (Dialect::BaseView); holders get a weak or a
// passing strong reference. A dialect that goes detaches its view, which then
// answers as a new bare base.
class BaseDialecter final : public interfaces::Dialecter {
 public:
  // Keeps a bare pointer and owns nothing of the target, so the dialect must call Detach before it
  // is destroyed if anyone may still hold the view.
  explicit BaseDialecter(Dialect& target) : target_(&target) {}
  // Null once Detach has run, so callers have to test it.
  const Dialect* Target() const { return target_; }
  // From here on t() gives bare_. Nothing is copied over, so titles, tables and settings of the
  // old target are no longer seen through the view.
  void Detach() { target_ = nullptr; }

  // The qualified name Dialect:: switches off virtual dispatch for this call; a plain
  // t().GetArrayDimDefault() would land in the language's override. Every forwarder in this class
  // has this form, and a new one needs it too. The qualification covers just the one call: a
  // virtual function that the base's body calls unqualified still reaches the override.
  int64_t GetArrayDimDefault() override { return t().Dialect::GetArrayDimDefault(); }
  int64_t GetArrayDimMax() override { return t().Dialect::GetArrayDimMax(); }
  int64_t GetDefaultCost() override { return t().Dialect::GetDefaultCost(); }
  int64_t GetIPS() override { return t().Dialect::GetIPS(); }
  std::string GetLongName() override { return t().Dialect::GetLongName(); }
  int64_t GetMaxVariableLength() override { return t().Dialect::GetMaxVariableLength(); }
  std::string GetShortName() override { return t().Dialect::GetShortName(); }
  std::string GetTitle() override { return t().Dialect::GetTitle(); }
  // The reference points into whichever object t() picked. One taken before Detach belongs to the
  // old target and must not be used after that dialect is gone, so fetch it anew instead of
  // storing it.
  types::NameList& GetWatchVars() override { return t().Dialect::GetWatchVars(); }
  // Works on the target itself, not on a copy: whatever the base sets up lands in the language's
  // own object, without the part its override would add.
  void Init() override { t().Dialect::Init(); }
  bool IsUpperOnly() override { return t().Dialect::IsUpperOnly(); }
  // A setting made through the view is made on the target, and the language sees it too. After
  // Detach it goes to bare_ and reaches no other dialect.
  void SetThrottle(float throttle) override { t().Dialect::SetThrottle(throttle); }
  void SetTitle(const std::string& title) override { t().Dialect::SetTitle(title); }
  void SetTrace(bool on) override { t().Dialect::SetTrace(on); }
  void CheckOptimize(int64_t lno, const std::string& text, types::Algorithm& OCode) override {
    t().Dialect::CheckOptimize(lno, text, OCode);
  }
  types::Algorithm Decolon(const types::Algorithm& code, int64_t start, int64_t increment, bool iftosub) override {
    return t().Dialect::Decolon(code, start, increment, iftosub);
  }
  // Scope and LPC are handed on as the shared pointers that came in; the view keeps neither after
  // the call.
  Error ExecuteDirectCommand(const types::TokenList& tl, interfaces::Interpretable& ent,
                             std::shared_ptr<types::Algorithm> Scope, std::shared_ptr<types::CodeRef> LPC) override {
    return t().Dialect::ExecuteDirectCommand(tl, ent, Scope, LPC);
  }
  std::pair<int64_t, types::TokenListPtr> GetCompletions(interfaces::Interpretable& ent,
                                                         const runestring::RuneString& line, int64_t index) override {
    return t().Dialect::GetCompletions(ent, line, index);
  }
  std::vector<uint64_t> GetMemoryRepresentation(const types::Algorithm& code) override {
    return t().Dialect::GetMemoryRepresentation(code);
  }
  Error Parse(interfaces::Interpretable& ent, const std::string& text) override {
    return t().Dialect::Parse(ent, text);
  }
  types::Algorithm ParseMemoryRepresentation(const std::vector<uint64_t>& data) override {
    return t().Dialect::ParseMemoryRepresentation(data);
  }
  // The evaluator's token and error pass through unchanged, so callers test the error first and
  // then the token, as with a direct call.
  std::pair<types::TokenPtr, Error> ParseTokensForResult(interfaces::Interpretable& ent,
                                                         const types::TokenList& tokens) override {
    return t().Dialect::ParseTokensForResult(ent, tokens);
  }
  types::Algorithm Renumber(const types::Algorithm& code, int64_t start, int64_t increment) override {
    return t().Dialect::Renumber(code, start, increment);
  }
  void SetSkipMemParse(bool skip) override { t().Dialect::SetSkipMemParse(skip); }
  bool SkipMemParse() override { return t().Dialect::SkipMemParse(); }
  types::TokenListArray SplitOnToken(const types::TokenList& tokens, const types::Token& tok) override {
    return t().Dialect::SplitOnToken(tokens, tok);
  }
  // Shows what the view is for: with an Applesoft dialect as target, this call goes past
  // DialectApplesoft::Tokenize and cuts the line by the base's rules.
  types::TokenListPtr Tokenize(const runestring::RuneString& line) override { return t().Dialect::Tokenize(line); }
  void CleanDynaCommands() override { t().Dialect::CleanDynaCommands(); }
  void DefineProc(const std::string& name, const std::vector<std::string>& params, const std::string& code) override {
    t().Dialect::DefineProc(name, params, code);
  }
  // A live reference to the command table, not a snapshot: changes made through it are changes to
  // the target's table, and the lifetime rule of GetWatchVars holds here as well.
  interfaces::CommandList& GetCommands() override { return t().Dialect::GetCommands(); }
  // Unlike the table references, a shared pointer keeps its object alive by itself, so a result
  // that is not null can be held past Detach.
  std::shared_ptr<interfaces::DynaCoder> GetDynaCommand(const std::string& name) override {
    return t().Dialect::GetDynaCommand(name);
  }
  std::shared_ptr<interfaces::DynaCoder> GetDynaFunction(const std::string& name) override {
    return t().Dialect::GetDynaFunction(name);
  }
  std::vector<std::string> GetDynamicCommandDef(const std::string& name) override {
    return t().Dialect::GetDynamicCommandDef(name);
  }
  std::vector<std::string> GetDynamicCommands() override { return t().Dialect::GetDynamicCommands(); }
  interfaces::FunctionList& GetFunctions() override { return t().Dialect::GetFunctions(); }
  std::shared_ptr<interfaces::Commander> GetImpliedAssign() override { return t().Dialect::GetImpliedAssign(); }
  interfaces::FunctionList& GetPlusFunctions() override { return t().Dialect::GetPlusFunctions(); }
  std::vector<std::string> GetPublicDynamicCommands() override { return t().Dialect::GetPublicDynamicCommands(); }
  Error ProcessDynamicCommand(interfaces::Interpretable& ent, const std::string& cmd) override {
    return t().Dialect::ProcessDynamicCommand(ent, cmd);
  }
  void StartProc(const std::string& name, const std::vector<std::string>& params, const std::string& code) override {
    t().Dialect::StartProc(name, params, code);
  }
  // In the screen calls from here on, ent is the interpreter the operation is for; the view stores
  // none, so one view can serve calls for different interpreters.
  void Backspace(interfaces::Interpretable& ent) override { t().Dialect::Backspace(ent); }
  void ClearToBottom(interfaces::Interpretable& ent) override { t().Dialect::ClearToBottom(ent); }
  int64_t GetColumns(interfaces::Interpretable& ent) override { return t().Dialect::GetColumns(ent); }
  int64_t GetCursorX(interfaces::Interpretable& ent) override { return t().Dialect::GetCursorX(ent); }
  int64_t GetCursorY(interfaces::Interpretable& ent) override { return t().Dialect::GetCursorY(ent); }
  std::pair<int64_t, int64_t> GetRealCursorPos(interfaces::Interpretable& ent) override {
    return t().Dialect::GetRealCursorPos(ent);
  }
  std::tuple<int64_t, int64_t, int64_t, int64_t, int64_t, int64_t> GetRealWindow(
      interfaces::Interpretable& ent) override {
    return t().Dialect::GetRealWindow(ent);
  }
  int64_t GetRows(interfaces::Interpretable& ent) override { return t().Dialect::GetRows(ent); }
  void HomeLeft(interfaces::Interpretable& ent) override { t().Dialect::HomeLeft(ent); }
  void InitVDU(interfaces::Interpretable& vDU, bool promptonly) override { t().Dialect::InitVDU(vDU, promptonly); }
  void PutStr(interfaces::Interpretable& ent, const std::string& text) override { t().Dialect::PutStr(ent, text); }
  void RealPut(interfaces::Interpretable& ent, char32_t ch) override { t().Dialect::RealPut(ent, ch); }
  void Repos(interfaces::Interpretable& ent) override { t().Dialect::Repos(ent); }
  void SetCursorX(interfaces::Interpretable& ent, int64_t x) override { t().Dialect::SetCursorX(ent, x); }
  void SetCursorY(interfaces::Interpretable& ent, int64_t y) override { t().Dialect::SetCursorY(ent, y); }
  void SetRealCursorPos(interfaces::Interpretable& ent, int64_t x, int64_t y) override {
    t().Dialect::SetRealCursorPos(ent, x, y);
  }
  void ThawVideoConfig(interfaces::Interpretable& ent) override { t().Dialect::ThawVideoConfig(ent); }
  void HandleException(interfaces::Interpretable& ent, const Error& err) override {
    t().Dialect::HandleException(ent, err);
  }
  bool HasCBreak(interfaces::Interpretable& ent) override { return t().Dialect::HasCBreak(ent); }
  // vm goes on as a shared pointer; the view itself keeps no hold on the variables.
  void InitVarmap(interfaces::Interpretable& ent, std::shared_ptr<types::VarManager> vm) override {
    t().Dialect::InitVarmap(ent, vm);
  }
  void PostThaw(interfaces::Interpretable& ent) override { t().Dialect::PostThaw(ent); }
  void PreFreeze(interfaces::Interpretable& ent) override { t().Dialect::PreFreeze(ent); }
  void UpdateRuntimeState(interfaces::Interpretable& ent) override { t().Dialect::UpdateRuntimeState(ent); }

 private:
  // The single place where the object is chosen. It is asked anew on each call, so a Detach takes
  // effect with the next call, while one already running keeps the object it started with. It does
  // not lock, so Detach must not run at the same time as a call from another thread.
  Dialect& t() { return target_ ? *target_ : bare_; }
  // Not owned; null means detached.
  Dialect* target_;
  // Held by value, so it is built with every view, even one that is never detached, and lives as
  // long as the view. As it is itself a Dialect, a Dialect constructor must not create its view at
  // once: each view would build another dialect, without end.
  Dialect bare_;
};

}  // namespace kestrodyn::dialect
