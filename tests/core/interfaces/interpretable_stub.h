/*
 * Gives tests an interpreter in which each operation throws, grouped under the names of the
 * interface's parts. A double overrides the operations its code path needs; a call to another one
 * reaches Unused, which throws std::logic_error with the operation's name, and GoogleTest reports
 * an exception that escapes the test as a failure. There are no data members, so setters and
 * getters are not connected: a double that needs a value to survive from SetX to GetX has to store
 * it and override both. Overriding one method changes none of the others.
 */
#pragma once

#include <iosfwd>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/interfaces/interpretable.h"

namespace kestrodyn::interfaces::testing {

// Every operation fails the test that calls it; a test double derives from
// this and overrides only what its test needs.
class InterpretableStub : public Interpretable {
 public:
  // InterpretableProgram
  void BootCheck() override { Unused("BootCheck"); }
  // Operations that return Error throw here as well. A returned Error could be taken for an
  // ordinary failure that the code under test is built to handle, and the unexpected call would go
  // unnoticed. A test that wants the failing path overrides the method and returns the Error
  // itself.
  Error Bootstrap(const std::string&, bool) override { Unused("Bootstrap"); }
  void BufferCommands(types::TokenListPtr, int64_t) override { Unused("BufferCommands"); }
  void BufferEmpty() override { Unused("BufferEmpty"); }
  void Clear() override { Unused("Clear"); }
  void Continue() override { Unused("Continue"); }
  void EndProgram() override { Unused("EndProgram"); }
  types::Algorithm GetCode() override { Unused("GetCode"); }
  // An override can return a double derived from DialecterStub, so that both sides are under the
  // test's control. The two stubs word their exceptions differently, "the test dialect has no" and
  // "the test double has no", which tells apart names that occur in both, such as Parse, PutStr
  // and SplitOnToken.
  std::shared_ptr<Dialecter> GetDialect() override { Unused("GetDialect"); }
  types::Algorithm GetDirectAlgorithm() override { Unused("GetDirectAlgorithm"); }
  std::string GetDosBuffer() override { Unused("GetDosBuffer"); }
  std::string GetFeedBuffer() override { Unused("GetFeedBuffer"); }
  types::TokenListPtr GetParams() override { Unused("GetParams"); }
  void Interactive() override { Unused("Interactive"); }
  bool IsDosCommand() override { Unused("IsDosCommand"); }
  // The position is passed by value, so an override that changes it does not move the caller. To
  // let a test see the jump, the double has to keep the value in a member.
  void Jump(types::CodeRef) override { Unused("Jump"); }
  void Parse(const std::string&) override { Unused("Parse"); }
  void ParseImm(const std::string&) override { Unused("ParseImm"); }
  Error ParseInStatement(const std::string&) override {
    Unused("ParseInStatement");
    return {};
  }
  void PreOptimizer() override { Unused("PreOptimizer"); }
  void Reset() override { Unused("Reset"); }
  void Run(bool) override { Unused("Run"); }
  void RunStatement() override { Unused("RunStatement"); }
  void RunStatementDirect() override { Unused("RunStatementDirect"); }
  void RunStatementFunction() override { Unused("RunStatementFunction"); }
  void SetCode(const types::Algorithm&) override { Unused("SetCode"); }
  void SetDialect(std::shared_ptr<Dialecter>, bool, bool) override { Unused("SetDialect"); }
  void SetDirectAlgorithm(const types::Algorithm&) override { Unused("SetDirectAlgorithm"); }
  void SetDosBuffer(const std::string&) override { Unused("SetDosBuffer"); }
  void SetDosCommand(bool) override { Unused("SetDosCommand"); }
  void SetFeedBuffer(const std::string&) override { Unused("SetFeedBuffer"); }
  void SetParams(types::TokenListPtr) override { Unused("SetParams"); }
  void SetPragma(const std::string&) override { Unused("SetPragma"); }
  void StackDump() override { Unused("StackDump"); }
  void Zero(bool) override { Unused("Zero"); }
  // InterpretablePositions
  CodeRefPtr GetBreakpoint() override { Unused("GetBreakpoint"); }
  CodeRefPtr GetDataRef() override { Unused("GetDataRef"); }
  // GetLPC and GetPC return a reference to the pointer, so an override needs a CodeRefPtr member
  // to refer to; returning a local or a temporary would leave the caller with a dangling
  // reference. GetBreakpoint and GetDataRef return by value and can build the pointer in the
  // return statement.
  const CodeRefPtr& GetLPC() override { Unused("GetLPC"); }
  types::CodeRef GetNextStatement(types::CodeRef) override { Unused("GetNextStatement"); }
  // The position is a non-const reference here and in GetPrevToken, so an override can move the
  // caller's position as well as return a token. A double that hands out tokens but leaves the
  // position alone could keep a loop that waits for it to move running for ever. GetNextStatement
  // takes a copy and gives the new position as its result.
  types::TokenPtr GetNextToken(types::CodeRef&) override { Unused("GetNextToken"); }
  const CodeRefPtr& GetPC() override { Unused("GetPC"); }
  types::CodeRef GetPrevStatement(types::CodeRef) override { Unused("GetPrevStatement"); }
  types::TokenPtr GetPrevToken(types::CodeRef&) override { Unused("GetPrevToken"); }
  types::TokenPtr GetTokenAtCodeRef(types::CodeRef) override { Unused("GetTokenAtCodeRef"); }
  types::TokenListPtr GetTokenStack() override { Unused("GetTokenStack"); }
  // The indices and the Error travel together in the pair. An override for a failing case should
  // set the Error half, since an empty vector by itself may also be a plain answer.
  std::pair<std::vector<int64_t>, Error> IndicesFromTokens(const types::TokenList&, const std::string&,
                                                           const std::string&) override {
    Unused("IndicesFromTokens");
  }
  bool IsCodeRefValid(types::CodeRef) override { Unused("IsCodeRefValid"); }
  // Two results come out of this call: the bool and whatever the override writes into the
  // position. A double has to settle both, because the caller may read the position after either
  // answer.
  bool NextTokenInstance(types::CodeRef&, types::TokenType, const std::string&) override {
    Unused("NextTokenInstance");
  }
  // The dialect has a method of this name that takes an Interpretable first and returns a token
  // with an Error. This one returns a token alone, so an override has no separate Error to hand
  // back and an override written for one class does not fit the other.
  types::TokenPtr ParseTokensForResult(const types::TokenList&) override { Unused("ParseTokensForResult"); }
  // The two pairs of token type and text have the same types, so a call with the pairs swapped
  // still compiles. A double that records the arguments should compare them one by one.
  // SeekForwards has the same parameter list, and the method name is what tells the direction.
  types::CodeRef SeekBackwards(types::CodeRef, types::TokenType, const std::string&, types::TokenType,
                               const std::string&) override {
    Unused("SeekBackwards");
  }
  types::CodeRef SeekForwards(types::CodeRef, types::TokenType, const std::string&, types::TokenType,
                              const std::string&) override {
    Unused("SeekForwards");
  }
  void SetLPC(CodeRefPtr) override { Unused("SetLPC"); }
  void SetPC(CodeRefPtr) override { Unused("SetPC"); }
  types::TokenListArray SplitOnToken(const types::TokenList&, const types::Token&) override { Unused("SplitOnToken"); }
  // Takes a list of token types, where SplitOnTokenType takes a single one. These splitting
  // methods do not call each other, so a double that overrides SplitOnToken still throws when the
  // code under test moves on to a sibling.
  types::TokenListArray SplitOnTokenStartsWith(const types::TokenList&, const std::vector<types::TokenType>&) override {
    Unused("SplitOnTokenStartsWith");
  }
  types::TokenListArray SplitOnTokenType(const types::TokenList&, types::TokenType) override {
    Unused("SplitOnTokenType");
  }
  types::TokenListArray SplitOnTokenTypeList(const types::TokenList&, const std::vector<types::TokenType>&) override {
    Unused("SplitOnTokenTypeList");
  }
  types::TokenListArray SplitOnTokenWithBrackets(const types::TokenList&, const types::Token&) override {
    Unused("SplitOnTokenWithBrackets");
  }
  std::string TokenListAsString(const types::TokenList&) override { Unused("TokenListAsString"); }
  types::VariableType VariableTypeFromString(const std::string&) override { Unused("VariableTypeFromString"); }
  // InterpretableRunState
  std::shared_ptr<CommandState> GetCommandState() override { Unused("GetCommandState"); }
  TimePoint GetStartTime() override { Unused("GetStartTime"); }
  types::EntityState GetState() override { Unused("GetState"); }
  std::string GetStatusText() override { Unused("GetStatusText"); }
  types::EntitySubState GetSubState() override { Unused("GetSubState"); }
  Error Halt() override { Unused("Halt"); }
  bool HandleError() override { Unused("HandleError"); }
  bool InFunction() override { Unused("InFunction"); }
  // No state query falls back to false. A default answer would let the code under test take a
  // branch the test never chose; the exception shows which question was asked. The queries are
  // also independent of GetState, so a double that returns a running state from there still has to
  // override IsRunning if that is asked too.
  bool IsBlocked() override { Unused("IsBlocked"); }
  bool IsBreak() override { Unused("IsBreak"); }
  bool IsBreakable() override { Unused("IsBreakable"); }
  bool IsDebug() override { Unused("IsDebug"); }
  bool IsDisabled() override { Unused("IsDisabled"); }
  bool IsEmpty() override { Unused("IsEmpty"); }
  bool IsNeedingInit() override { Unused("IsNeedingInit"); }
  bool IsPaused() override { Unused("IsPaused"); }
  bool IsRunning() override { Unused("IsRunning"); }
  bool IsRunningDirect() override { Unused("IsRunningDirect"); }
  bool IsSilent() override { Unused("IsSilent"); }
  bool IsStopped() override { Unused("IsStopped"); }
  bool IsWaiting() override { Unused("IsWaiting"); }
  void Post() override { Unused("Post"); }
  void SetBreakable(bool) override { Unused("SetBreakable"); }
  // Takes a shared pointer by value, so a double can keep it in a member and return the same
  // object from GetCommandState. Changes made through either pointer are then seen by both sides,
  // which suits tests that follow a command over several steps.
  void SetCommandState(std::shared_ptr<CommandState>) override { Unused("SetCommandState"); }
  void SetDebug(bool) override { Unused("SetDebug"); }
  void SetDisabled(bool) override { Unused("SetDisabled"); }
  void SetSilent(bool) override { Unused("SetSilent"); }
  void SetState(types::EntityState) override { Unused("SetState"); }
  void SetStatusText(const std::string&) override { Unused("SetStatusText"); }
  void SetSubState(types::EntitySubState) override { Unused("SetSubState"); }
  // InterpretableTiming
  void ClearCycleCounter(std::shared_ptr<Countable>) override { Unused("ClearCycleCounter"); }
  void DeleteCycleCounters() override { Unused("DeleteCycleCounters"); }
  int64_t DoCycles6502() override { Unused("DoCycles6502"); }
  // The counters come back as a reference to a vector, so the double has to own one. An empty
  // member vector is enough for code that just loops over the counters, because the loop body then
  // runs zero times.
  const std::vector<std::shared_ptr<Countable>>& GetCycleCounter() override { Unused("GetCycleCounter"); }
  int64_t GetSpeed() override { Unused("GetSpeed"); }
  // An override can return a fixed TimePoint, which keeps the test independent of the real clock.
  // If the code under test compares it with the current time, choose a point clearly in the past
  // or the future, so that a slow machine does not change the result.
  TimePoint GetWaitUntil() override { Unused("GetWaitUntil"); }
  void SetCycleCounter(std::shared_ptr<Countable>) override { Unused("SetCycleCounter"); }
  void SetSpeed(int64_t) override { Unused("SetSpeed"); }
  void SetWaitUntil(TimePoint) override { Unused("SetWaitUntil"); }
  void Wait(int64_t) override { Unused("Wait"); }
  // WaitAdd takes a Duration, which carries its unit in the type, while Wait, WaitDeduct and
  // WaitFrom take a plain integer. A double that adds up waiting time must not mix the two without
  // a conversion.
  void WaitAdd(Duration) override { Unused("WaitAdd"); }
  void WaitDeduct(int64_t) override { Unused("WaitDeduct"); }
  void WaitFrom(TimePoint, int64_t) override { Unused("WaitFrom"); }
  // InterpretableCalls
  void AddTrigger(int64_t, types::TokenListPtr, int64_t) override { Unused("AddTrigger"); }
  // A double that records calls can keep the two shared pointers as they are, but should copy the
  // string and the token list. Those are references and may end with the caller's statement, so a
  // stored reference or pointer to them could dangle by the time the test checks it.
  void Call(types::CodeRef, std::shared_ptr<types::Algorithm>, types::EntityState, bool, const std::string&,
            const types::TokenList&, std::shared_ptr<Dialecter>) override {
    Unused("Call");
  }
  Error CallUserFunction(const std::string&, const types::TokenList&) override { Unused("CallUserFunction"); }
  void ClearLabels() override { Unused("ClearLabels"); }
  types::TokenPtr GetCallReturnToken() override { Unused("GetCallReturnToken"); }
  CodeRefPtr GetErrorTrap() override { Unused("GetErrorTrap"); }
  int64_t GetLabel(const std::string&) override { Unused("GetLabel"); }
  int64_t GetLoopBase() override { Unused("GetLoopBase"); }
  const std::shared_ptr<types::LoopStack>& GetLoopStack() override { Unused("GetLoopStack"); }
  // Returned as a non-const reference, so the caller can add or change loop states directly in the
  // double's map, and the test can inspect that map afterwards. An override that returned a fresh
  // map for each call would lose those changes. GetMultiArgFunc hands out its map in the same way.
  types::LoopStateMap& GetLoopStates() override { Unused("GetLoopStates"); }
  // The step is a double here, while the word form of a StackEntry stores it as a four-byte float.
  // A step of 1.0 is the same in both, but 0.1 is not, so a test that takes a step through both
  // should use a value that float holds exactly, such as 0.5.
  double GetLoopStep() override { Unused("GetLoopStep"); }
  const std::string& GetLoopVariable() override { Unused("GetLoopVariable"); }
  MafMap& GetMultiArgFunc() override { Unused("GetMultiArgFunc"); }
  // A double can keep a real CallStack in a shared pointer member and return that. The member
  // needs to be filled before use: a null pointer compiles, but the caller would crash on it,
  // while an empty CallStack answers Pop with an ordinary error.
  const std::shared_ptr<CallStack>& GetStack() override { Unused("GetStack"); }
  int64_t IndexOfLoop(const std::string&) override { Unused("IndexOfLoop"); }
  int64_t IndexOfLoopFromBase(const std::string&) override { Unused("IndexOfLoopFromBase"); }
  int64_t LoopBase() override { Unused("LoopBase"); }
  Error Pop(bool) override { Unused("Pop"); }
  Error Return(bool) override { Unused("Return"); }
  Error ReturnFromProc(types::TokenPtr) override { Unused("ReturnFromProc"); }
  void SetCallReturnToken(types::TokenPtr) override { Unused("SetCallReturnToken"); }
  void SetLabel(const std::string&, int64_t) override { Unused("SetLabel"); }
  void SetLoopStep(double) override { Unused("SetLoopStep"); }
  void SetLoopVariable(const std::string&) override { Unused("SetLoopVariable"); }
  void SetMultiArgFunc(const std::string&, const MultiArgumentFunction&) override { Unused("SetMultiArgFunc"); }
  void SetStack(std::shared_ptr<CallStack>) override { Unused("SetStack"); }
  // InterpretableVariables
  void CreateVar(const std::string&, const types::Variable&) override { Unused("CreateVar"); }
  // The Lower methods have the same parameters as CreateVar, ExistsVar and GetVar but are separate
  // operations. A double with one variable table has to override both sets if both are reached,
  // and keep ExistsVar in step with GetVar so that a name reported as present also yields a
  // variable.
  void CreateVarLower(const std::string&, const types::Variable&) override { Unused("CreateVarLower"); }
  bool ExistsData(const std::string&) override { Unused("ExistsData"); }
  bool ExistsVar(const std::string&) override { Unused("ExistsVar"); }
  bool ExistsVarLower(const std::string&) override { Unused("ExistsVarLower"); }
  types::TokenPtr GetData(const std::string&) override { Unused("GetData"); }
  std::vector<std::string> GetDataKeys() override { Unused("GetDataKeys"); }
  std::vector<std::string> GetDataNames() override { Unused("GetDataNames"); }
  // Returns a reference to the shared pointer, so the double has to store the pointer itself.
  // GetVM returns a copy of the pointer, and an override there can create the manager on the spot,
  // though each call would then give a different one.
  const std::shared_ptr<types::VarManager>& GetLocal() override { Unused("GetLocal"); }
  std::vector<std::string> GetPublicDataNames() override { Unused("GetPublicDataNames"); }
  std::shared_ptr<types::VarManager> GetVM() override { Unused("GetVM"); }
  std::shared_ptr<syncmanager::VariableSyncher> GetVSync() override { Unused("GetVSync"); }
  std::shared_ptr<types::Variable> GetVar(const std::string&) override { Unused("GetVar"); }
  std::shared_ptr<types::Variable> GetVarLower(const std::string&) override { Unused("GetVarLower"); }
  std::string GetVarPrefix() override { Unused("GetVarPrefix"); }
  void PurgeOwnedVariables() override { Unused("PurgeOwnedVariables"); }
  void SetClientSync(bool) override { Unused("SetClientSync"); }
  void SetData(const std::string&, types::TokenPtr) override { Unused("SetData"); }
  void ClearData() override { Unused("ClearData"); }
  void SetLocal(std::shared_ptr<types::VarManager>) override { Unused("SetLocal"); }
  void SetOuterVars(bool) override { Unused("SetOuterVars"); }
  void SetVM(std::shared_ptr<types::VarManager>) override { Unused("SetVM"); }
  void SetVarPrefix(const std::string&) override { Unused("SetVarPrefix"); }
  // InterpretableMachine
  void CheckProfile(bool) override { Unused("CheckProfile"); }
  int64_t GetMemIndex() override { Unused("GetMemIndex"); }
  uint64_t GetMemory(int64_t) override { Unused("GetMemory"); }
  // The caller gets a reference to a map that the double has to own, for example through a
  // unique_ptr from NewMemoryMap. GetMemory and SetMemory are not routed through it, so a double
  // that offers all three has to point them at the same map, or a value written one way will not
  // be seen the other way.
  memory::MemoryMap& GetMemoryMap() override { Unused("GetMemoryMap"); }
  std::string GetSpec() override { Unused("GetSpec"); }
  void Halt6502(int64_t) override { Unused("Halt6502"); }
  bool IgnoreMyAudio() override { Unused("IgnoreMyAudio"); }
  bool Is6502Executing() override { Unused("Is6502Executing"); }
  bool IsWaitingForWorld() override { Unused("IsWaitingForWorld"); }
  Error LoadSpec(const std::string&) override { Unused("LoadSpec"); }
  void PassWaveBuffer(const std::vector<float>&, bool, int64_t) override { Unused("PassWaveBuffer"); }
  // The samples come as 64-bit words instead of floats, with one more flag at the end. It shares
  // nothing with PassWaveBuffer, so a double that collects sound has to override each form that
  // the code under test sends.
  void PassWaveBufferCompressed(const std::vector<uint64_t>&, bool, int64_t, bool) override {
    Unused("PassWaveBufferCompressed");
  }
  void PassWaveBufferNB(const std::vector<float>&, bool, int64_t) override { Unused("PassWaveBufferNB"); }
  void PeripheralReset() override { Unused("PeripheralReset"); }
  void ResumeTheWorld() override { Unused("ResumeTheWorld"); }
  int64_t SetControlProfile(const std::string&, const std::string&) override { Unused("SetControlProfile"); }
  void SetIgnoreMyAudio(bool) override { Unused("SetIgnoreMyAudio"); }
  void SetMemMode(int64_t) override { Unused("SetMemMode"); }
  // SetMemory and SetMemorySilent take the same arguments, so a test that cares which was used
  // should record them apart. Leaving one at its throwing version is the shortest way to show that
  // it is not called.
  void SetMemory(int64_t, uint64_t) override { Unused("SetMemory"); }
  void SetMemorySilent(int64_t, uint64_t) override { Unused("SetMemorySilent"); }
  void SetSpec(const std::string&) override { Unused("SetSpec"); }
  // Six integers in a row give the compiler nothing to check, so two swapped arguments go
  // unnoticed. Give each one a different value in a test and compare them by position; equal
  // values would hide a swap.
  void Start6502(int64_t, int64_t, int64_t, int64_t, int64_t, int64_t) override { Unused("Start6502"); }
  void StopTheWorld() override { Unused("StopTheWorld"); }
  bool WaitForWorld() override { Unused("WaitForWorld"); }
  // InterpretableScreen
  void Backspace() override { Unused("Backspace"); }
  // The coordinates are 16-bit. A caller that passes a wider integer has it narrowed before the
  // override sees it: 40000 arrives as -25536. Record the values as int16_t and keep test
  // positions between -32768 and 32767. HUDLayerSetPos and PositionAllLayers take the same width.
  bool GFXLayerSetPos(const std::string&, int16_t, int16_t, int16_t) override { Unused("GFXLayerSetPos"); }
  int64_t GetColumns() override { Unused("GetColumns"); }
  std::string GetCurrentPage() override { Unused("GetCurrentPage"); }
  // The cursor can be read here but not set, as the setters belong to the dialect. A test that
  // moves the cursor through a dialect double has to make that double change whatever this
  // override returns.
  int64_t GetCursorX() override { Unused("GetCursorX"); }
  int64_t GetCursorY() override { Unused("GetCursorY"); }
  std::string GetDisplayPage() override { Unused("GetDisplayPage"); }
  std::string GetFirstString() override { Unused("GetFirstString"); }
  // The pointer and the flag are separate values, so an override has to make them agree: a layer
  // with true, or a null pointer with false. A null pointer with true would send the caller on to
  // use a layer that is not there.
  std::pair<LayerPtr, bool> GetGFXLayerByID(const std::string&) override { Unused("GetGFXLayerByID"); }
  std::vector<LayerPtr> GetGFXLayerSet() override { Unused("GetGFXLayerSet"); }
  // The flags come back by value, so a caller that edits them changes its own copy. The double
  // sees the new flags when they are passed to SetGFXLayerState, and it has to store them there if
  // a later read should show them.
  std::vector<bool> GetGFXLayerState() override { Unused("GetGFXLayerState"); }
  std::pair<LayerPtr, bool> GetHUDLayerByID(const std::string&) override { Unused("GetHUDLayerByID"); }
  std::vector<LayerPtr> GetHUDLayerSet() override { Unused("GetHUDLayerSet"); }
  int64_t GetTabWidth() override { Unused("GetTabWidth"); }
  std::string GetVideoStatusText() override { Unused("GetVideoStatusText"); }
  bool HUDLayerSetPos(const std::string&, int16_t, int16_t, int16_t) override { Unused("HUDLayerSetPos"); }
  bool IsNextByteColor() override { Unused("IsNextByteColor"); }
  bool IsSuppressFormat() override { Unused("IsSuppressFormat"); }
  void MarkLayersDirty(const std::vector<std::string>&) override { Unused("MarkLayersDirty"); }
  void PositionAllLayers(int16_t, int16_t, int16_t) override { Unused("PositionAllLayers"); }
  // PutStr does not pass its text on to RealPut. A double that captures output has to override
  // both, or let its PutStr call its RealPut for each character, if the code under test uses both.
  void PutStr(const std::string&) override { Unused("PutStr"); }
  void ReadLayersFromMemory() override { Unused("ReadLayersFromMemory"); }
  void RealPut(char32_t) override { Unused("RealPut"); }
  void SaveCPOS() override { Unused("SaveCPOS"); }
  void ScreenReset() override { Unused("ScreenReset"); }
  void SetCurrentPage(const std::string&) override { Unused("SetCurrentPage"); }
  void SetDisplayPage(const std::string&) override { Unused("SetDisplayPage"); }
  void SetFirstString(const std::string&) override { Unused("SetFirstString"); }
  void SetGFXLayerState(const std::vector<bool>&) override { Unused("SetGFXLayerState"); }
  void SetNextByteColor(bool) override { Unused("SetNextByteColor"); }
  void SetSaveAndRestoreText(bool) override { Unused("SetSaveAndRestoreText"); }
  void SetSuppressFormat(bool) override { Unused("SetSuppressFormat"); }
  void SetTabWidth(int64_t) override { Unused("SetTabWidth"); }
  void SetVidMode(int64_t) override { Unused("SetVidMode"); }
  void SetVideoStatusText(const std::string&) override { Unused("SetVideoStatusText"); }
  bool ShouldSaveAndRestoreText() override { Unused("ShouldSaveAndRestoreText"); }
  void SystemMessage(const std::string&) override { Unused("SystemMessage"); }
  void TBChange(types::TextBuffer&) override { Unused("TBChange"); }
  void TBCheck(types::TextBuffer&) override { Unused("TBCheck"); }
  void WaitForLayers() override { Unused("WaitForLayers"); }
  void WriteLayersToMemory() override { Unused("WriteLayersToMemory"); }
  // InterpretableInput
  void AddToHistory(const runestring::RuneString&) override { Unused("AddToHistory"); }
  runestring::RuneString BackHistory(const runestring::RuneString&) override { Unused("BackHistory"); }
  // The message is a reference, so a double that checks it after the call has to copy what it
  // needs. The same holds for HandleEvent.
  void Deliver(const InfernalMessage&) override { Unused("Deliver"); }
  runestring::RuneString ForwardHistory(const runestring::RuneString&) override { Unused("ForwardHistory"); }
  // The buffer is returned by value, so taking characters from the result leaves the double's own
  // buffer as it was until SetBuffer is called. A double that keeps answering with the same text
  // could hold a loop that waits for the buffer to drain.
  runestring::RuneString GetBuffer() override { Unused("GetBuffer"); }
  std::string GetCharacterCapture() override { Unused("GetCharacterCapture"); }
  std::string GetInChannel() override { Unused("GetInChannel"); }
  char32_t GetLastChar() override { Unused("GetLastChar"); }
  std::string GetOutChannel() override { Unused("GetOutChannel"); }
  std::string GetPrompt() override { Unused("GetPrompt"); }
  void HandleEvent(const Event&) override { Unused("HandleEvent"); }
  bool IsIgnoreSpecial() override { Unused("IsIgnoreSpecial"); }
  void Log(const std::string&, const std::string&) override { Unused("Log"); }
  void Send(const std::string&, const std::string&) override { Unused("Send"); }
  void SetBuffer(const runestring::RuneString&) override { Unused("SetBuffer"); }
  void SetCharacterCapture(const std::string&) override { Unused("SetCharacterCapture"); }
  void SetIgnoreSpecial(bool) override { Unused("SetIgnoreSpecial"); }
  void SetInChannel(const std::string&) override { Unused("SetInChannel"); }
  void SetLastChar(char32_t) override { Unused("SetLastChar"); }
  void SetNeedsPrompt(bool) override { Unused("SetNeedsPrompt"); }
  void SetOutChannel(const std::string&) override { Unused("SetOutChannel"); }
  void SetPasteBuffer(const runestring::RuneString&) override { Unused("SetPasteBuffer"); }
  void SetPrompt(const std::string&) override { Unused("SetPrompt"); }
  // InterpretableIdentity
  void DeregisterWithParent() override { Unused("DeregisterWithParent"); }
  void DoCatalog() override { Unused("DoCatalog"); }
  InterpretablePtr GetChild() override { Unused("GetChild"); }
  std::string GetDiskImage() override { Unused("GetDiskImage"); }
  // Returns a reference, so the record has to be a member of the double. The neighbouring getters
  // for names and directories return strings by value and can answer with a literal.
  const filerecord::FileRecord& GetFileRecord() override { Unused("GetFileRecord"); }
  std::string GetName() override { Unused("GetName"); }
  InterpretablePtr GetParent() override { Unused("GetParent"); }
  std::shared_ptr<Producable> GetProducer() override { Unused("GetProducer"); }
  std::string GetProgramDir() override { Unused("GetProgramDir"); }
  int64_t GetRemIntIndex() override { Unused("GetRemIntIndex"); }
  std::shared_ptr<api::Client> GetServer() override { Unused("GetServer"); }
  std::string GetWorkDir() override { Unused("GetWorkDir"); }
  // No link is made between parent and child. A test with a family of doubles has to override both
  // ends, GetChild on one and GetParent on the other, and make them agree; SetParent on the child
  // does not reach the parent.
  InterpretablePtr NewChild(const std::string&) override { Unused("NewChild"); }
  InterpretablePtr NewChildWithParamsAndTask(const std::string&, const std::string&, types::TokenListPtr,
                                             const std::string&) override {
    Unused("NewChildWithParamsAndTask");
  }
  void RegisterWithParent() override { Unused("RegisterWithParent"); }
  void SetChild(InterpretablePtr) override { Unused("SetChild"); }
  void SetDiskImage(const std::string&) override { Unused("SetDiskImage"); }
  void SetFileRecord(const filerecord::FileRecord&) override { Unused("SetFileRecord"); }
  void SetName(const std::string&) override { Unused("SetName"); }
  void SetParent(InterpretablePtr) override { Unused("SetParent"); }
  void SetProducer(std::shared_ptr<Producable>) override { Unused("SetProducer"); }
  void SetProgramDir(const std::string&) override { Unused("SetProgramDir"); }
  void SetRemIntIndex(int64_t) override { Unused("SetRemIntIndex"); }
  void SetWorkDir(const std::string&) override { Unused("SetWorkDir"); }
  // InterpretableSaveStates
  Error Freeze(const std::string&) override { Unused("Freeze"); }
  // The Result holds either the bytes or an error, so an override returns one of the two, where
  // Freeze, which is given a string, returns just an Error.
  Result<std::vector<uint8_t>> FreezeBytes() override { Unused("FreezeBytes"); }
  // The iosfwd header merely declares the stream types, which is enough here because the stub
  // never uses the stream. A double that writes to it needs the ostream header, and one that reads
  // in ThawStreamLayers needs istream.
  void FreezeStreamLayers(std::ostream&) override { Unused("FreezeStreamLayers"); }
  Error Thaw(const std::string&) override { Unused("Thaw"); }
  Error ThawBytes(const std::vector<uint8_t>&) override { Unused("ThawBytes"); }
  // ThawBytes and ThawBytesNoPost differ in name alone, so overriding one and leaving the other
  // throwing shows which path was taken.
  Error ThawBytesNoPost(const std::vector<uint8_t>&) override { Unused("ThawBytesNoPost"); }
  Error ThawStreamLayers(std::istream&) override { Unused("ThawStreamLayers"); }
  // InterpretableRecording
  bool BackVideo() override { Unused("BackVideo"); }
  void BreakIntoVideo() override { Unused("BreakIntoVideo"); }
  bool ForwardVideo() override { Unused("ForwardVideo"); }
  // Returns the blocks by value, so what the caller holds is separate from the double's member and
  // a test can go on adding blocks after the call. The methods that take ByteBlocks get a const
  // reference and cannot change the caller's object.
  ByteBlocks GetLiveBlocks() override { Unused("GetLiveBlocks"); }
  std::shared_ptr<Playable> GetPlayer() override { Unused("GetPlayer"); }
  bool IsPlayingVideo() override { Unused("IsPlayingVideo"); }
  bool IsRecordingVideo() override { Unused("IsRecordingVideo"); }
  void PlayBlocks(const ByteBlocks&, bool) override { Unused("PlayBlocks"); }
  void PlayRecording(const std::string&) override { Unused("PlayRecording"); }
  void RecordToggle() override { Unused("RecordToggle"); }
  void ResumeRecording(const std::string&, const ByteBlocks&) override { Unused("ResumeRecording"); }
  // Two strings are followed by two integers, so a swap inside either pair compiles. Use different
  // values for each when checking the arguments.
  Error SliceRecording(const std::string&, const std::string&, int64_t, int64_t) override { Unused("SliceRecording"); }
  void StartRecording(const std::string&) override { Unused("StartRecording"); }
  void StartRecordingWithBlocks(const ByteBlocks&) override { Unused("StartRecordingWithBlocks"); }
  void StopRecording() override { Unused("StopRecording"); }
  void StopRecordingHard() override { Unused("StopRecordingHard"); }
  void WriteBlocks(const ByteBlocks&) override { Unused("WriteBlocks"); }
  // InterpretableRemote
  void ConnectRemote(const std::string&, const std::string&, int64_t, const std::string&) override {
    Unused("ConnectRemote");
  }
  void EndRemote() override { Unused("EndRemote"); }
  bool IsRemote() override { Unused("IsRemote"); }
  // The three methods that send or transfer take one string and return an integer, so their
  // signatures do not tell them apart. A double that records them together should note the method
  // along with the text.
  int64_t SendRemoteCommand(const std::string&) override { Unused("SendRemoteCommand"); }
  int64_t SendRemoteText(const std::string&) override { Unused("SendRemoteText"); }
  int64_t TransferRemoteControl(const std::string&) override { Unused("TransferRemoteControl"); }

 private:
  // Being noreturn, this lets the non-void methods above end without a value; it has to keep
  // throwing, since reaching the end of such a method is undefined behaviour. The names are typed
  // by hand and the compiler does not compare them with the methods, so a renamed method needs its
  // text changed too. An exception that leaves a destructor, a noexcept function or the top of a
  // std::thread ends the process instead of failing one test.
  [[noreturn]] static void Unused(const char* op) {
    throw std::logic_error(std::string("the test double has no ") + op);
  }
};

}  // namespace kestrodyn::interfaces::testing
