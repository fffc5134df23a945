// An interpreter that passes every operation on to another one; a test
// derives from it and changes only what it needs (children, by the look of it).
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/interfaces/interpretable.h"

namespace kestrodyn::interfaces::testing {

// Stands in front of another interpreter and hands each call to the method of the same name on
// inner, returning its result unchanged. It holds no state except the pointer, so program, screen,
// memory and timing all remain those of inner. A derived class overrides what it wants to watch or
// replace, and the rest keeps working on the original. Overrides act on calls made through the
// wrapper; inner knows nothing of it, and its calls to itself stay on inner. A new pure virtual in
// Interpretable needs a forward here, or derived classes become abstract.
class ForwardingEnt : public interfaces::Interpretable {
 public:
  // The pointer is stored unchecked and nothing is called on it here. It must point to a live
  // interpreter by the time the first method is forwarded, since each forward dereferences it.
  explicit ForwardingEnt(interfaces::Interpretable* to) : inner(to) {}
  // Must outlive the wrapper, whose destruction leaves it alone. Being public, it lets an override
  // or a test reach the original behaviour, for instance to record a call and then pass it on.
  // Copying a wrapper copies the pointer, so both copies drive the same interpreter.
  interfaces::Interpretable* inner;  // not owned

  void BootCheck() override { inner->BootCheck(); }
  // Errors from inner go back as they are: the wrapper neither reports nor swallows them, so the
  // caller remains responsible for handling them.
  Error Bootstrap(const std::string& a0, bool a1) override { return inner->Bootstrap(a0, a1); }
  void BufferCommands(types::TokenListPtr a0, int64_t a1) override { inner->BufferCommands(a0, a1); }
  void BufferEmpty() override { inner->BufferEmpty(); }
  void Clear() override { inner->Clear(); }
  void Continue() override { inner->Continue(); }
  void EndProgram() override { inner->EndProgram(); }
  // Returned by value: assigning a new Algorithm to the result does not replace the program held
  // by inner. SetCode is the way to hand one in, and the same split holds for GetDirectAlgorithm
  // and SetDirectAlgorithm.
  types::Algorithm GetCode() override { return inner->GetCode(); }
  std::shared_ptr<Dialecter> GetDialect() override { return inner->GetDialect(); }
  types::Algorithm GetDirectAlgorithm() override { return inner->GetDirectAlgorithm(); }
  std::string GetDosBuffer() override { return inner->GetDosBuffer(); }
  std::string GetFeedBuffer() override { return inner->GetFeedBuffer(); }
  types::TokenListPtr GetParams() override { return inner->GetParams(); }
  void Interactive() override { inner->Interactive(); }
  bool IsDosCommand() override { return inner->IsDosCommand(); }
  void Jump(types::CodeRef a0) override { inner->Jump(a0); }
  void Parse(const std::string& a0) override { inner->Parse(a0); }
  void ParseImm(const std::string& a0) override { inner->ParseImm(a0); }
  Error ParseInStatement(const std::string& a0) override { return inner->ParseInStatement(a0); }
  void PreOptimizer() override { inner->PreOptimizer(); }
  // Resets inner alone. Fields added by a derived class, such as a list of recorded calls, keep
  // their contents unless it overrides this method and clears them; the same goes for Clear and
  // Zero.
  void Reset() override { inner->Reset(); }
  // Once inside, execution stays in inner. If inner calls RunStatement on itself while handling
  // this, its own version runs and not a derived override, so a test that wants to see single
  // statements has to call RunStatement through the wrapper.
  void Run(bool a0) override { inner->Run(a0); }
  void RunStatement() override { inner->RunStatement(); }
  void RunStatementDirect() override { inner->RunStatementDirect(); }
  void RunStatementFunction() override { inner->RunStatementFunction(); }
  void SetCode(const types::Algorithm& a0) override { inner->SetCode(a0); }
  void SetDialect(std::shared_ptr<Dialecter> a0, bool a1, bool a2) override { inner->SetDialect(a0, a1, a2); }
  void SetDirectAlgorithm(const types::Algorithm& a0) override { inner->SetDirectAlgorithm(a0); }
  void SetDosBuffer(const std::string& a0) override { inner->SetDosBuffer(a0); }
  void SetDosCommand(bool a0) override { inner->SetDosCommand(a0); }
  void SetFeedBuffer(const std::string& a0) override { inner->SetFeedBuffer(a0); }
  void SetParams(types::TokenListPtr a0) override { inner->SetParams(a0); }
  void SetPragma(const std::string& a0) override { inner->SetPragma(a0); }
  void StackDump() override { inner->StackDump(); }
  void Zero(bool a0) override { inner->Zero(a0); }
  CodeRefPtr GetBreakpoint() override { return inner->GetBreakpoint(); }
  CodeRefPtr GetDataRef() override { return inner->GetDataRef(); }
  // Returns a reference to a pointer that lives elsewhere, not a copy. An override must therefore
  // return something that outlives the call, such as a member; a local would leave the caller with
  // a dangling reference. GetPC, GetStack, GetLoopStack and GetLocal have the same rule.
  const CodeRefPtr& GetLPC() override { return inner->GetLPC(); }
  types::CodeRef GetNextStatement(types::CodeRef a0) override { return inner->GetNextStatement(a0); }
  // The position comes in by non-const reference, and the caller's own object is passed on, so
  // inner can move it forward as part of the result. An override that passes a copy would leave
  // the caller where it was, and a scanning loop could then see the same token again. GetPrevToken
  // and NextTokenInstance work the same way.
  types::TokenPtr GetNextToken(types::CodeRef& a0) override { return inner->GetNextToken(a0); }
  const CodeRefPtr& GetPC() override { return inner->GetPC(); }
  // Unlike the token calls, this one takes the position by value and gives the new one back as the
  // result, so the caller's variable changes just when it assigns that result.
  types::CodeRef GetPrevStatement(types::CodeRef a0) override { return inner->GetPrevStatement(a0); }
  types::TokenPtr GetPrevToken(types::CodeRef& a0) override { return inner->GetPrevToken(a0); }
  types::TokenPtr GetTokenAtCodeRef(types::CodeRef a0) override { return inner->GetTokenAtCodeRef(a0); }
  types::TokenListPtr GetTokenStack() override { return inner->GetTokenStack(); }
  // The indices and the Error travel together in one pair. An override has to fill in both, since
  // callers may look at either half.
  std::pair<std::vector<int64_t>, Error> IndicesFromTokens(const types::TokenList& a0, const std::string& a1, const std::string& a2) override { return inner->IndicesFromTokens(a0, a1, a2); }
  bool IsCodeRefValid(types::CodeRef a0) override { return inner->IsCodeRefValid(a0); }
  bool NextTokenInstance(types::CodeRef& a0, types::TokenType a1, const std::string& a2) override { return inner->NextTokenInstance(a0, a1, a2); }
  types::TokenPtr ParseTokensForResult(const types::TokenList& a0) override { return inner->ParseTokensForResult(a0); }
  // The arguments hold two pairs of token type and text. Both pairs have the same types, so
  // swapping them still compiles and alters the search without a warning; keep the order when
  // overriding, here and in SeekForwards.
  types::CodeRef SeekBackwards(types::CodeRef a0, types::TokenType a1, const std::string& a2, types::TokenType a3, const std::string& a4) override { return inner->SeekBackwards(a0, a1, a2, a3, a4); }
  types::CodeRef SeekForwards(types::CodeRef a0, types::TokenType a1, const std::string& a2, types::TokenType a3, const std::string& a4) override { return inner->SeekForwards(a0, a1, a2, a3, a4); }
  void SetLPC(CodeRefPtr a0) override { inner->SetLPC(a0); }
  void SetPC(CodeRefPtr a0) override { inner->SetPC(a0); }
  types::TokenListArray SplitOnToken(const types::TokenList& a0, const types::Token& a1) override { return inner->SplitOnToken(a0, a1); }
  types::TokenListArray SplitOnTokenStartsWith(const types::TokenList& a0, const std::vector<types::TokenType>& a1) override { return inner->SplitOnTokenStartsWith(a0, a1); }
  types::TokenListArray SplitOnTokenType(const types::TokenList& a0, types::TokenType a1) override { return inner->SplitOnTokenType(a0, a1); }
  types::TokenListArray SplitOnTokenTypeList(const types::TokenList& a0, const std::vector<types::TokenType>& a1) override { return inner->SplitOnTokenTypeList(a0, a1); }
  types::TokenListArray SplitOnTokenWithBrackets(const types::TokenList& a0, const types::Token& a1) override { return inner->SplitOnTokenWithBrackets(a0, a1); }
  std::string TokenListAsString(const types::TokenList& a0) override { return inner->TokenListAsString(a0); }
  types::VariableType VariableTypeFromString(const std::string& a0) override { return inner->VariableTypeFromString(a0); }
  // A shared pointer: the caller and inner hold the same CommandState, and changes made through it
  // need no call to SetCommandState.
  std::shared_ptr<CommandState> GetCommandState() override { return inner->GetCommandState(); }
  TimePoint GetStartTime() override { return inner->GetStartTime(); }
  // The state queries are forwarded one by one and are not derived from this one. If a test
  // overrides GetState to return STOPPED, IsRunning and IsStopped still answer from inner, so
  // override the related queries together to keep them in agreement.
  types::EntityState GetState() override { return inner->GetState(); }
  std::string GetStatusText() override { return inner->GetStatusText(); }
  types::EntitySubState GetSubState() override { return inner->GetSubState(); }
  Error Halt() override { return inner->Halt(); }
  bool HandleError() override { return inner->HandleError(); }
  bool InFunction() override { return inner->InFunction(); }
  bool IsBlocked() override { return inner->IsBlocked(); }
  bool IsBreak() override { return inner->IsBreak(); }
  bool IsBreakable() override { return inner->IsBreakable(); }
  bool IsDebug() override { return inner->IsDebug(); }
  bool IsDisabled() override { return inner->IsDisabled(); }
  bool IsEmpty() override { return inner->IsEmpty(); }
  bool IsNeedingInit() override { return inner->IsNeedingInit(); }
  bool IsPaused() override { return inner->IsPaused(); }
  bool IsRunning() override { return inner->IsRunning(); }
  bool IsRunningDirect() override { return inner->IsRunningDirect(); }
  bool IsSilent() override { return inner->IsSilent(); }
  bool IsStopped() override { return inner->IsStopped(); }
  bool IsWaiting() override { return inner->IsWaiting(); }
  void Post() override { inner->Post(); }
  void SetBreakable(bool a0) override { inner->SetBreakable(a0); }
  void SetCommandState(std::shared_ptr<CommandState> a0) override { inner->SetCommandState(a0); }
  void SetDebug(bool a0) override { inner->SetDebug(a0); }
  void SetDisabled(bool a0) override { inner->SetDisabled(a0); }
  void SetSilent(bool a0) override { inner->SetSilent(a0); }
  // There is one state, kept by inner. Setting it through the wrapper changes it for everyone who
  // holds inner directly, and the reverse is true as well.
  void SetState(types::EntityState a0) override { inner->SetState(a0); }
  void SetStatusText(const std::string& a0) override { inner->SetStatusText(a0); }
  void SetSubState(types::EntitySubState a0) override { inner->SetSubState(a0); }
  void ClearCycleCounter(std::shared_ptr<Countable> a0) override { inner->ClearCycleCounter(a0); }
  void DeleteCycleCounters() override { inner->DeleteCycleCounters(); }
  int64_t DoCycles6502() override { return inner->DoCycles6502(); }
  // A reference to a list, not a snapshot. Copy it before calling SetCycleCounter,
  // ClearCycleCounter or DeleteCycleCounters inside a loop over it, as changing a vector can
  // invalidate its iterators.
  const std::vector<std::shared_ptr<Countable>>& GetCycleCounter() override { return inner->GetCycleCounter(); }
  int64_t GetSpeed() override { return inner->GetSpeed(); }
  TimePoint GetWaitUntil() override { return inner->GetWaitUntil(); }
  void SetCycleCounter(std::shared_ptr<Countable> a0) override { inner->SetCycleCounter(a0); }
  void SetSpeed(int64_t a0) override { inner->SetSpeed(a0); }
  // One of several ways to move the deadline. Wait, WaitAdd, WaitDeduct and WaitFrom are forwarded
  // separately and do not pass through here, so a test that records waits must override each one
  // it cares about, or read GetWaitUntil afterwards.
  void SetWaitUntil(TimePoint a0) override { inner->SetWaitUntil(a0); }
  void Wait(int64_t a0) override { inner->Wait(a0); }
  void WaitAdd(Duration a0) override { inner->WaitAdd(a0); }
  void WaitDeduct(int64_t a0) override { inner->WaitDeduct(a0); }
  void WaitFrom(TimePoint a0, int64_t a1) override { inner->WaitFrom(a0, a1); }
  void AddTrigger(int64_t a0, types::TokenListPtr a1, int64_t a2) override { inner->AddTrigger(a0, a1, a2); }
  // The token list is passed by const reference and is sure to exist just for the duration of the
  // call, so an override that records calls should store a copy. The algorithm and the dialect are
  // shared pointers and can be kept as they are.
  void Call(types::CodeRef a0, std::shared_ptr<types::Algorithm> a1, types::EntityState a2, bool a3, const std::string& a4, const types::TokenList& a5, std::shared_ptr<Dialecter> a6) override { inner->Call(a0, a1, a2, a3, a4, a5, a6); }
  Error CallUserFunction(const std::string& a0, const types::TokenList& a1) override { return inner->CallUserFunction(a0, a1); }
  void ClearLabels() override { inner->ClearLabels(); }
  types::TokenPtr GetCallReturnToken() override { return inner->GetCallReturnToken(); }
  // The handle gives access to the live trap: setting Line through it arms the trap without any
  // setter. An override that returned a fresh object on every call would lose that write.
  CodeRefPtr GetErrorTrap() override { return inner->GetErrorTrap(); }
  int64_t GetLabel(const std::string& a0) override { return inner->GetLabel(a0); }
  int64_t GetLoopBase() override { return inner->GetLoopBase(); }
  const std::shared_ptr<types::LoopStack>& GetLoopStack() override { return inner->GetLoopStack(); }
  // A modifiable reference: callers edit the loop states in place, with no setter for an override
  // to catch. Returning a different map from an override separates its loops from those inner goes
  // on using.
  types::LoopStateMap& GetLoopStates() override { return inner->GetLoopStates(); }
  double GetLoopStep() override { return inner->GetLoopStep(); }
  // Also a reference, to a string this time. An override must return a stored string, because one
  // built inside the method is destroyed before the caller reads it.
  const std::string& GetLoopVariable() override { return inner->GetLoopVariable(); }
  // Entries can be added straight into this map, which bypasses SetMultiArgFunc. Overriding the
  // setter alone therefore does not reveal every registration.
  MafMap& GetMultiArgFunc() override { return inner->GetMultiArgFunc(); }
  const std::shared_ptr<CallStack>& GetStack() override { return inner->GetStack(); }
  int64_t IndexOfLoop(const std::string& a0) override { return inner->IndexOfLoop(a0); }
  int64_t IndexOfLoopFromBase(const std::string& a0) override { return inner->IndexOfLoopFromBase(a0); }
  int64_t LoopBase() override { return inner->LoopBase(); }
  Error Pop(bool a0) override { return inner->Pop(a0); }
  Error Return(bool a0) override { return inner->Return(a0); }
  Error ReturnFromProc(types::TokenPtr a0) override { return inner->ReturnFromProc(a0); }
  void SetCallReturnToken(types::TokenPtr a0) override { inner->SetCallReturnToken(a0); }
  void SetLabel(const std::string& a0, int64_t a1) override { inner->SetLabel(a0, a1); }
  void SetLoopStep(double a0) override { inner->SetLoopStep(a0); }
  void SetLoopVariable(const std::string& a0) override { inner->SetLoopVariable(a0); }
  void SetMultiArgFunc(const std::string& a0, const MultiArgumentFunction& a1) override { inner->SetMultiArgFunc(a0, a1); }
  void SetStack(std::shared_ptr<CallStack> a0) override { inner->SetStack(a0); }
  void CreateVar(const std::string& a0, const types::Variable& a1) override { inner->CreateVar(a0, a1); }
  // Forwarded on its own, not by way of CreateVar. A test that watches variables being created
  // needs both overrides, and the same holds for ExistsVar and GetVar with their Lower forms.
  void CreateVarLower(const std::string& a0, const types::Variable& a1) override { inner->CreateVarLower(a0, a1); }
  bool ExistsData(const std::string& a0) override { return inner->ExistsData(a0); }
  bool ExistsVar(const std::string& a0) override { return inner->ExistsVar(a0); }
  bool ExistsVarLower(const std::string& a0) override { return inner->ExistsVarLower(a0); }
  types::TokenPtr GetData(const std::string& a0) override { return inner->GetData(a0); }
  std::vector<std::string> GetDataKeys() override { return inner->GetDataKeys(); }
  std::vector<std::string> GetDataNames() override { return inner->GetDataNames(); }
  const std::shared_ptr<types::VarManager>& GetLocal() override { return inner->GetLocal(); }
  std::vector<std::string> GetPublicDataNames() override { return inner->GetPublicDataNames(); }
  std::shared_ptr<types::VarManager> GetVM() override { return inner->GetVM(); }
  std::shared_ptr<syncmanager::VariableSyncher> GetVSync() override { return inner->GetVSync(); }
  // Gives a shared pointer, so a value changed through it changes the variable that inner sees.
  // ExistsVar is the query that returns a plain bool.
  std::shared_ptr<types::Variable> GetVar(const std::string& a0) override { return inner->GetVar(a0); }
  std::shared_ptr<types::Variable> GetVarLower(const std::string& a0) override { return inner->GetVarLower(a0); }
  std::string GetVarPrefix() override { return inner->GetVarPrefix(); }
  void PurgeOwnedVariables() override { inner->PurgeOwnedVariables(); }
  void SetClientSync(bool a0) override { inner->SetClientSync(a0); }
  void SetData(const std::string& a0, types::TokenPtr a1) override { inner->SetData(a0, a1); }
  void ClearData() override { inner->ClearData(); }
  void SetLocal(std::shared_ptr<types::VarManager> a0) override { inner->SetLocal(a0); }
  void SetOuterVars(bool a0) override { inner->SetOuterVars(a0); }
  void SetVM(std::shared_ptr<types::VarManager> a0) override { inner->SetVM(a0); }
  void SetVarPrefix(const std::string& a0) override { inner->SetVarPrefix(a0); }
  void CheckProfile(bool a0) override { inner->CheckProfile(a0); }
  int64_t GetMemIndex() override { return inner->GetMemIndex(); }
  uint64_t GetMemory(int64_t a0) override { return inner->GetMemory(a0); }
  // The same memory map that inner uses, by reference. Writes made through it do not pass through
  // SetMemory on the wrapper.
  memory::MemoryMap& GetMemoryMap() override { return inner->GetMemoryMap(); }
  std::string GetSpec() override { return inner->GetSpec(); }
  void Halt6502(int64_t a0) override { inner->Halt6502(a0); }
  bool IgnoreMyAudio() override { return inner->IgnoreMyAudio(); }
  bool Is6502Executing() override { return inner->Is6502Executing(); }
  bool IsWaitingForWorld() override { return inner->IsWaitingForWorld(); }
  Error LoadSpec(const std::string& a0) override { return inner->LoadSpec(a0); }
  void PassWaveBuffer(const std::vector<float>& a0, bool a1, int64_t a2) override { inner->PassWaveBuffer(a0, a1, a2); }
  void PassWaveBufferCompressed(const std::vector<uint64_t>& a0, bool a1, int64_t a2, bool a3) override { inner->PassWaveBufferCompressed(a0, a1, a2, a3); }
  void PassWaveBufferNB(const std::vector<float>& a0, bool a1, int64_t a2) override { inner->PassWaveBufferNB(a0, a1, a2); }
  void PeripheralReset() override { inner->PeripheralReset(); }
  void ResumeTheWorld() override { inner->ResumeTheWorld(); }
  int64_t SetControlProfile(const std::string& a0, const std::string& a1) override { return inner->SetControlProfile(a0, a1); }
  void SetIgnoreMyAudio(bool a0) override { inner->SetIgnoreMyAudio(a0); }
  void SetMemMode(int64_t a0) override { inner->SetMemMode(a0); }
  // The natural place to record writes, as a derived test class can override it and store each
  // address and value. It sees only calls to SetMemory made on the wrapper: SetMemorySilent is a
  // separate path, and so is the memory map.
  void SetMemory(int64_t a0, uint64_t a1) override { inner->SetMemory(a0, a1); }
  void SetMemorySilent(int64_t a0, uint64_t a1) override { inner->SetMemorySilent(a0, a1); }
  void SetSpec(const std::string& a0) override { inner->SetSpec(a0); }
  // Six arguments of one type: the compiler cannot notice two that have changed places, so an
  // override has to pass them on in exactly this order.
  void Start6502(int64_t a0, int64_t a1, int64_t a2, int64_t a3, int64_t a4, int64_t a5) override { inner->Start6502(a0, a1, a2, a3, a4, a5); }
  void StopTheWorld() override { inner->StopTheWorld(); }
  bool WaitForWorld() override { return inner->WaitForWorld(); }
  void Backspace() override { inner->Backspace(); }
  // Positions are 16 bits wide and are converted at the call, before the wrapper sees them. The
  // range is -32768 to 32767; 40000 would arrive as -25536. HUDLayerSetPos and PositionAllLayers
  // have the same limit.
  bool GFXLayerSetPos(const std::string& a0, int16_t a1, int16_t a2, int16_t a3) override { return inner->GFXLayerSetPos(a0, a1, a2, a3); }
  int64_t GetColumns() override { return inner->GetColumns(); }
  std::string GetCurrentPage() override { return inner->GetCurrentPage(); }
  int64_t GetCursorX() override { return inner->GetCursorX(); }
  int64_t GetCursorY() override { return inner->GetCursorY(); }
  std::string GetDisplayPage() override { return inner->GetDisplayPage(); }
  std::string GetFirstString() override { return inner->GetFirstString(); }
  std::pair<LayerPtr, bool> GetGFXLayerByID(const std::string& a0) override { return inner->GetGFXLayerByID(a0); }
  std::vector<LayerPtr> GetGFXLayerSet() override { return inner->GetGFXLayerSet(); }
  // The flags are returned by value, so flipping one in the result has no effect on inner until
  // the vector is handed to SetGFXLayerState.
  std::vector<bool> GetGFXLayerState() override { return inner->GetGFXLayerState(); }
  std::pair<LayerPtr, bool> GetHUDLayerByID(const std::string& a0) override { return inner->GetHUDLayerByID(a0); }
  std::vector<LayerPtr> GetHUDLayerSet() override { return inner->GetHUDLayerSet(); }
  int64_t GetTabWidth() override { return inner->GetTabWidth(); }
  std::string GetVideoStatusText() override { return inner->GetVideoStatusText(); }
  bool HUDLayerSetPos(const std::string& a0, int16_t a1, int16_t a2, int16_t a3) override { return inner->HUDLayerSetPos(a0, a1, a2, a3); }
  bool IsNextByteColor() override { return inner->IsNextByteColor(); }
  bool IsSuppressFormat() override { return inner->IsSuppressFormat(); }
  void MarkLayersDirty(const std::vector<std::string>& a0) override { inner->MarkLayersDirty(a0); }
  void PositionAllLayers(int16_t a0, int16_t a1, int16_t a2) override { inner->PositionAllLayers(a0, a1, a2); }
  void PutStr(const std::string& a0) override { inner->PutStr(a0); }
  void ReadLayersFromMemory() override { inner->ReadLayersFromMemory(); }
  // Takes a single code point, while PutStr takes a whole string. Neither forward calls the other,
  // so a test that captures output through the wrapper overrides both.
  void RealPut(char32_t a0) override { inner->RealPut(a0); }
  void SaveCPOS() override { inner->SaveCPOS(); }
  void ScreenReset() override { inner->ScreenReset(); }
  void SetCurrentPage(const std::string& a0) override { inner->SetCurrentPage(a0); }
  void SetDisplayPage(const std::string& a0) override { inner->SetDisplayPage(a0); }
  void SetFirstString(const std::string& a0) override { inner->SetFirstString(a0); }
  void SetGFXLayerState(const std::vector<bool>& a0) override { inner->SetGFXLayerState(a0); }
  void SetNextByteColor(bool a0) override { inner->SetNextByteColor(a0); }
  void SetSaveAndRestoreText(bool a0) override { inner->SetSaveAndRestoreText(a0); }
  void SetSuppressFormat(bool a0) override { inner->SetSuppressFormat(a0); }
  void SetTabWidth(int64_t a0) override { inner->SetTabWidth(a0); }
  void SetVidMode(int64_t a0) override { inner->SetVidMode(a0); }
  void SetVideoStatusText(const std::string& a0) override { inner->SetVideoStatusText(a0); }
  bool ShouldSaveAndRestoreText() override { return inner->ShouldSaveAndRestoreText(); }
  void SystemMessage(const std::string& a0) override { inner->SystemMessage(a0); }
  // The buffer is the caller's own, passed by non-const reference, so inner may change it. An
  // override that forwards must pass the same object on, not a copy; TBCheck is alike.
  void TBChange(types::TextBuffer& a0) override { inner->TBChange(a0); }
  void TBCheck(types::TextBuffer& a0) override { inner->TBCheck(a0); }
  void WaitForLayers() override { inner->WaitForLayers(); }
  void WriteLayersToMemory() override { inner->WriteLayersToMemory(); }
  void AddToHistory(const runestring::RuneString& a0) override { inner->AddToHistory(a0); }
  runestring::RuneString BackHistory(const runestring::RuneString& a0) override { return inner->BackHistory(a0); }
  // The message is lent for the duration of the call. An override that queues messages for later
  // checks has to copy them, as with the event in HandleEvent.
  void Deliver(const InfernalMessage& a0) override { inner->Deliver(a0); }
  runestring::RuneString ForwardHistory(const runestring::RuneString& a0) override { return inner->ForwardHistory(a0); }
  runestring::RuneString GetBuffer() override { return inner->GetBuffer(); }
  std::string GetCharacterCapture() override { return inner->GetCharacterCapture(); }
  std::string GetInChannel() override { return inner->GetInChannel(); }
  char32_t GetLastChar() override { return inner->GetLastChar(); }
  std::string GetOutChannel() override { return inner->GetOutChannel(); }
  std::string GetPrompt() override { return inner->GetPrompt(); }
  void HandleEvent(const Event& a0) override { inner->HandleEvent(a0); }
  bool IsIgnoreSpecial() override { return inner->IsIgnoreSpecial(); }
  void Log(const std::string& a0, const std::string& a1) override { inner->Log(a0, a1); }
  void Send(const std::string& a0, const std::string& a1) override { inner->Send(a0, a1); }
  void SetBuffer(const runestring::RuneString& a0) override { inner->SetBuffer(a0); }
  void SetCharacterCapture(const std::string& a0) override { inner->SetCharacterCapture(a0); }
  void SetIgnoreSpecial(bool a0) override { inner->SetIgnoreSpecial(a0); }
  void SetInChannel(const std::string& a0) override { inner->SetInChannel(a0); }
  void SetLastChar(char32_t a0) override { inner->SetLastChar(a0); }
  void SetNeedsPrompt(bool a0) override { inner->SetNeedsPrompt(a0); }
  void SetOutChannel(const std::string& a0) override { inner->SetOutChannel(a0); }
  void SetPasteBuffer(const runestring::RuneString& a0) override { inner->SetPasteBuffer(a0); }
  void SetPrompt(const std::string& a0) override { inner->SetPrompt(a0); }
  void DeregisterWithParent() override { inner->DeregisterWithParent(); }
  void DoCatalog() override { inner->DoCatalog(); }
  // Children belong to inner unless a test replaces them. GetChild, SetChild, NewChild and
  // NewChildWithParamsAndTask are independent forwards, so a test that supplies its own children
  // should override them as a group; otherwise a child made by one is not the child returned by
  // another.
  InterpretablePtr GetChild() override { return inner->GetChild(); }
  std::string GetDiskImage() override { return inner->GetDiskImage(); }
  const filerecord::FileRecord& GetFileRecord() override { return inner->GetFileRecord(); }
  std::string GetName() override { return inner->GetName(); }
  InterpretablePtr GetParent() override { return inner->GetParent(); }
  std::shared_ptr<Producable> GetProducer() override { return inner->GetProducer(); }
  std::string GetProgramDir() override { return inner->GetProgramDir(); }
  int64_t GetRemIntIndex() override { return inner->GetRemIntIndex(); }
  std::shared_ptr<api::Client> GetServer() override { return inner->GetServer(); }
  std::string GetWorkDir() override { return inner->GetWorkDir(); }
  // Inner creates the child and has no link to the wrapper, so it cannot name the wrapper as
  // parent. Calls the child makes to its parent then miss the overrides, unless the test sets that
  // parent itself.
  InterpretablePtr NewChild(const std::string& a0) override { return inner->NewChild(a0); }
  InterpretablePtr NewChildWithParamsAndTask(const std::string& a0, const std::string& a1, types::TokenListPtr a2, const std::string& a3) override { return inner->NewChildWithParamsAndTask(a0, a1, a2, a3); }
  void RegisterWithParent() override { inner->RegisterWithParent(); }
  void SetChild(InterpretablePtr a0) override { inner->SetChild(a0); }
  void SetDiskImage(const std::string& a0) override { inner->SetDiskImage(a0); }
  void SetFileRecord(const filerecord::FileRecord& a0) override { inner->SetFileRecord(a0); }
  void SetName(const std::string& a0) override { inner->SetName(a0); }
  void SetParent(InterpretablePtr a0) override { inner->SetParent(a0); }
  void SetProducer(std::shared_ptr<Producable> a0) override { inner->SetProducer(a0); }
  void SetProgramDir(const std::string& a0) override { inner->SetProgramDir(a0); }
  void SetRemIntIndex(int64_t a0) override { inner->SetRemIntIndex(a0); }
  void SetWorkDir(const std::string& a0) override { inner->SetWorkDir(a0); }
  // Saves inner alone. State that a derived class adds is neither written here nor brought back by
  // Thaw, so a test that needs it must save and restore it separately.
  Error Freeze(const std::string& a0) override { return inner->Freeze(a0); }
  // Holds either the bytes or an error in one Result, which is passed back whole; the caller
  // checks it before using the bytes.
  Result<std::vector<uint8_t>> FreezeBytes() override { return inner->FreezeBytes(); }
  void FreezeStreamLayers(std::ostream& a0) override { inner->FreezeStreamLayers(a0); }
  Error Thaw(const std::string& a0) override { return inner->Thaw(a0); }
  Error ThawBytes(const std::vector<uint8_t>& a0) override { return inner->ThawBytes(a0); }
  Error ThawBytesNoPost(const std::vector<uint8_t>& a0) override { return inner->ThawBytesNoPost(a0); }
  // Reads from the caller's stream and so moves its read position, just as FreezeStreamLayers
  // appends at the write position. An override that looks at the stream first must restore the
  // position before forwarding.
  Error ThawStreamLayers(std::istream& a0) override { return inner->ThawStreamLayers(a0); }
  bool BackVideo() override { return inner->BackVideo(); }
  void BreakIntoVideo() override { inner->BreakIntoVideo(); }
  bool ForwardVideo() override { return inner->ForwardVideo(); }
  ByteBlocks GetLiveBlocks() override { return inner->GetLiveBlocks(); }
  std::shared_ptr<Playable> GetPlayer() override { return inner->GetPlayer(); }
  bool IsPlayingVideo() override { return inner->IsPlayingVideo(); }
  bool IsRecordingVideo() override { return inner->IsRecordingVideo(); }
  void PlayBlocks(const ByteBlocks& a0, bool a1) override { inner->PlayBlocks(a0, a1); }
  void PlayRecording(const std::string& a0) override { inner->PlayRecording(a0); }
  void RecordToggle() override { inner->RecordToggle(); }
  void ResumeRecording(const std::string& a0, const ByteBlocks& a1) override { inner->ResumeRecording(a0, a1); }
  // Two strings and then two integers: within each pair, a swap compiles silently, so keep the
  // order when forwarding from an override.
  Error SliceRecording(const std::string& a0, const std::string& a1, int64_t a2, int64_t a3) override { return inner->SliceRecording(a0, a1, a2, a3); }
  void StartRecording(const std::string& a0) override { inner->StartRecording(a0); }
  void StartRecordingWithBlocks(const ByteBlocks& a0) override { inner->StartRecordingWithBlocks(a0); }
  void StopRecording() override { inner->StopRecording(); }
  void StopRecordingHard() override { inner->StopRecordingHard(); }
  void WriteBlocks(const ByteBlocks& a0) override { inner->WriteBlocks(a0); }
  // Returns nothing, so a caller learns of no failure from the call itself; IsRemote can be asked
  // afterwards. A test without a network can override this together with IsRemote and the Send
  // methods, so that they tell one story.
  void ConnectRemote(const std::string& a0, const std::string& a1, int64_t a2, const std::string& a3) override {
    inner->ConnectRemote(a0, a1, a2, a3);
  }
  void EndRemote() override { inner->EndRemote(); }
  bool IsRemote() override { return inner->IsRemote(); }
  int64_t SendRemoteCommand(const std::string& a0) override { return inner->SendRemoteCommand(a0); }
  int64_t SendRemoteText(const std::string& a0) override { return inner->SendRemoteText(a0); }
  int64_t TransferRemoteControl(const std::string& a0) override { return inner->TransferRemoteControl(a0); }
};

}  // namespace kestrodyn::interfaces::testing
