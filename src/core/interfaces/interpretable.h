// Interpretable: the interface of a slot's interpreter, split into its families (program, positions, run state,
// timing, calls, variables, machine, screen, input, identity, save states, recording, remote).
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"
#include "core/interfaces/event.h"
#include "core/interfaces/infernal_message.h"
#include "core/interfaces/wall_clock.h"
#include "core/types/algorithm.h"
#include "core/types/code_ref.h"
#include "core/types/entity_state.h"
#include "core/types/token.h"
#include "core/types/token_list.h"
#include "core/types/token_list_array.h"
#include "core/types/variable_type.h"
#include "runestring/rune_string.h"

// Held by reference only, so that this header builds without their modules.
namespace kestrodyn::memory {
class MemoryMap;
}
namespace kestrodyn::types {
class LayerSpecMapped;
class LoopStack;
struct LoopStateMap;
class TextBuffer;
class Variable;
class VarManager;
}  // namespace kestrodyn::types
namespace kestrodyn::api {
class Client;
}
namespace kestrodyn::filerecord {
struct FileRecord;
}
namespace kestrodyn::syncmanager {
class VariableSyncher;
}

namespace kestrodyn::interfaces {

class CallStack;
struct CommandState;
class Countable;
class Dialecter;
class Interpretable;
class MafMap;
struct MultiArgumentFunction;
class Playable;
class Producable;

using CodeRefPtr = std::shared_ptr<types::CodeRef>;
using InterpretablePtr = std::shared_ptr<Interpretable>;
// Recording blocks.
using ByteBlocks = std::vector<std::vector<uint8_t>>;

// The interface of a slot's interpreter, in its families. Position records
// handed out as CodeRefPtr are the interpreter's own: changes through them
// are seen by it.

// The stored program, the direct-mode program (the line just typed), parsing,
// running statements, the line editor, dialect switching and the DOS command
// and feed buffers.
class InterpretableProgram {
 public:
  virtual ~InterpretableProgram() = default;

  virtual void BootCheck() = 0;
  virtual Error Bootstrap(const std::string& dialectShortName, bool silent) = 0;
  virtual void BufferCommands(types::TokenListPtr commands, int64_t times) = 0;
  virtual void BufferEmpty() = 0;
  virtual void Clear() = 0;
  virtual void Continue() = 0;
  virtual void EndProgram() = 0;
  // Copies share the line map.
  virtual types::Algorithm GetCode() = 0;
  virtual std::shared_ptr<Dialecter> GetDialect() = 0;
  // The language in use without a reference of the caller's own: good while it is in use.
  virtual Dialecter* DialectNow() { return GetDialect().get(); }
  virtual types::Algorithm GetDirectAlgorithm() = 0;
  // The number of the stored line after line in the program (direct: in the typed one); -1 when none follows.
  virtual int64_t NextLineAfter(int64_t line, bool direct) {
    return (direct ? GetDirectAlgorithm() : GetCode()).NextAfter(line);
  }
  virtual std::string GetDosBuffer() = 0;
  virtual std::string GetFeedBuffer() = 0;
  virtual types::TokenListPtr GetParams() = 0;
  virtual void Interactive() = 0;
  // True when Interactive has nothing more to do until a key or another announced event comes: its caller may
  // sleep on the slot's bell rather than call it again at once.
  virtual bool AwaitsKey() { return false; }
  // True when the line editor has keys or pasted text waiting that its next Interactive takes: its caller calls it
  // again at once, so a paste or quick typing is not held back a rest every turn.
  virtual bool HasKeysToEdit() { return false; }
  virtual bool IsDosCommand() = 0;
  virtual void Jump(types::CodeRef target) = 0;
  virtual void Parse(const std::string& text) = 0;
  virtual void ParseImm(const std::string& text) = 0;
  // A line typed into this interpreter by one of its own statements, as it runs: stored in the program, or run to
  // its end at once; then the statement, and the program or typed line it belongs to, go on. "OUT OF MEMORY" when
  // such lines nest too deeply (a line that types itself).
  virtual Error ParseInStatement(const std::string& text) = 0;
  virtual void PreOptimizer() = 0;
  virtual void Reset() = 0;
  virtual void Run(bool keepvars) = 0;
  virtual void RunStatement() = 0;
  virtual void RunStatementDirect() = 0;
  virtual void RunStatementFunction() = 0;
  virtual void SetCode(const types::Algorithm& code) = 0;
  virtual void SetDialect(std::shared_ptr<Dialecter> dialect, bool preserve, bool silent) = 0;
  virtual void SetDirectAlgorithm(const types::Algorithm& code) = 0;
  virtual void SetDosBuffer(const std::string& text) = 0;
  virtual void SetDosCommand(bool on) = 0;
  virtual void SetFeedBuffer(const std::string& text) = 0;
  virtual void SetParams(types::TokenListPtr params) = 0;
  virtual void SetPragma(const std::string& name) = 0;
  virtual void StackDump() = 0;
  virtual void Zero(bool coldstart) = 0;
};

// The program counter of a run (GetPC) and of direct mode (GetLPC), the DATA
// position, stepping and searching by statement and token, evaluating and
// splitting token lists.
class InterpretablePositions {
 public:
  virtual ~InterpretablePositions() = default;

  virtual CodeRefPtr GetBreakpoint() = 0;
  virtual CodeRefPtr GetDataRef() = 0;
  virtual const CodeRefPtr& GetLPC() = 0;
  virtual types::CodeRef GetNextStatement(types::CodeRef current) = 0;
  // Moves current on.
  virtual types::TokenPtr GetNextToken(types::CodeRef& current) = 0;
  virtual const CodeRefPtr& GetPC() = 0;
  virtual types::CodeRef GetPrevStatement(types::CodeRef current) = 0;
  virtual types::TokenPtr GetPrevToken(types::CodeRef& current) = 0;
  virtual types::TokenPtr GetTokenAtCodeRef(types::CodeRef current) = 0;
  virtual types::TokenListPtr GetTokenStack() = 0;
  // The list is used also when an error comes with it.
  virtual std::pair<std::vector<int64_t>, Error> IndicesFromTokens(const types::TokenList& tl, const std::string& ob,
                                                                   const std::string& cb) = 0;
  virtual bool IsCodeRefValid(types::CodeRef current) = 0;
  virtual bool NextTokenInstance(types::CodeRef& current, types::TokenType ttype, const std::string& tcontent) = 0;
  virtual types::TokenPtr ParseTokensForResult(const types::TokenList& tokens) = 0;
  virtual types::CodeRef SeekBackwards(types::CodeRef current, types::TokenType eType, const std::string& eValue,
                                       types::TokenType pairType, const std::string& pairValue) = 0;
  virtual types::CodeRef SeekForwards(types::CodeRef current, types::TokenType eType, const std::string& eValue,
                                      types::TokenType pairType, const std::string& pairValue) = 0;
  virtual void SetLPC(CodeRefPtr pc) = 0;
  virtual void SetPC(CodeRefPtr pc) = 0;
  virtual types::TokenListArray SplitOnToken(const types::TokenList& tokens, const types::Token& tok) = 0;
  virtual types::TokenListArray SplitOnTokenStartsWith(const types::TokenList& tokens,
                                                       const std::vector<types::TokenType>& tok) = 0;
  virtual types::TokenListArray SplitOnTokenType(const types::TokenList& tokens, types::TokenType tok) = 0;
  virtual types::TokenListArray SplitOnTokenTypeList(const types::TokenList& tokens,
                                                     const std::vector<types::TokenType>& tok) = 0;
  virtual types::TokenListArray SplitOnTokenWithBrackets(const types::TokenList& tokens, const types::Token& tok) = 0;
  virtual std::string TokenListAsString(const types::TokenList& tokens) = 0;
  virtual types::VariableType VariableTypeFromString(const std::string& text) = 0;
};

// The run state and sub-state, the multi-turn command in progress, halting,
// error handling and the status text.
class InterpretableRunState {
 public:
  virtual ~InterpretableRunState() = default;

  virtual std::shared_ptr<CommandState> GetCommandState() = 0;
  virtual TimePoint GetStartTime() = 0;
  virtual types::EntityState GetState() = 0;
  virtual std::string GetStatusText() = 0;
  virtual types::EntitySubState GetSubState() = 0;
  virtual Error Halt() = 0;
  virtual bool HandleError() = 0;
  virtual bool InFunction() = 0;
  virtual bool IsBlocked() = 0;
  virtual bool IsBreak() = 0;
  virtual bool IsBreakable() = 0;
  virtual bool IsDebug() = 0;
  virtual bool IsDisabled() = 0;
  virtual bool IsEmpty() = 0;
  virtual bool IsNeedingInit() = 0;
  virtual bool IsPaused() = 0;
  virtual bool IsRunning() = 0;
  virtual bool IsRunningDirect() = 0;
  virtual bool IsSilent() = 0;
  virtual bool IsStopped() = 0;
  virtual bool IsWaiting() = 0;
  virtual void Post() = 0;
  virtual void SetBreakable(bool on) = 0;
  virtual void SetCommandState(std::shared_ptr<CommandState> cs) = 0;
  virtual void SetDebug(bool on) = 0;
  virtual void SetDisabled(bool on) = 0;
  virtual void SetSilent(bool on) = 0;
  virtual void SetState(types::EntityState state) = 0;
  virtual void SetStatusText(const std::string& text) = 0;
  virtual void SetSubState(types::EntitySubState state) = 0;
};

// Waiting until a point in time, the run speed, and the cycle counters the
// processor drives.
class InterpretableTiming {
 public:
  virtual ~InterpretableTiming() = default;

  virtual void ClearCycleCounter(std::shared_ptr<Countable> c) = 0;
  virtual void DeleteCycleCounters() = 0;
  virtual int64_t DoCycles6502() = 0;
  // Read once per executed instruction: no copy.
  virtual const std::vector<std::shared_ptr<Countable>>& GetCycleCounter() = 0;
  virtual int64_t GetSpeed() = 0;
  virtual TimePoint GetWaitUntil() = 0;
  virtual void SetCycleCounter(std::shared_ptr<Countable> c) = 0;
  virtual void SetSpeed(int64_t speed) = 0;
  virtual void SetWaitUntil(TimePoint t) = 0;
  virtual void Wait(int64_t ms) = 0;
  virtual void WaitAdd(Duration d) = 0;
  virtual void WaitDeduct(int64_t ms) = 0;
  virtual void WaitFrom(TimePoint now, int64_t ms) = 0;
};

// Call frames and returns, loop frames and the loop variable, line labels,
// triggers, user functions and the token a call returns.
class InterpretableCalls {
 public:
  virtual ~InterpretableCalls() = default;

  virtual void AddTrigger(int64_t slot, types::TokenListPtr condition, int64_t line) = 0;
  virtual void Call(types::CodeRef target, std::shared_ptr<types::Algorithm> code, types::EntityState state, bool iso,
                    const std::string& prefix, const types::TokenList& stackstate, std::shared_ptr<Dialecter> dia) = 0;
  virtual Error CallUserFunction(const std::string& funcname, const types::TokenList& inputs) = 0;
  virtual void ClearLabels() = 0;
  virtual types::TokenPtr GetCallReturnToken() = 0;
  virtual CodeRefPtr GetErrorTrap() = 0;
  virtual int64_t GetLabel(const std::string& name) = 0;
  virtual int64_t GetLoopBase() = 0;
  virtual const std::shared_ptr<types::LoopStack>& GetLoopStack() = 0;
  virtual types::LoopStateMap& GetLoopStates() = 0;
  virtual double GetLoopStep() = 0;
  virtual const std::string& GetLoopVariable() = 0;
  virtual MafMap& GetMultiArgFunc() = 0;
  virtual const std::shared_ptr<CallStack>& GetStack() = 0;
  virtual int64_t IndexOfLoop(const std::string& forvarname) = 0;
  virtual int64_t IndexOfLoopFromBase(const std::string& forvarname) = 0;
  virtual int64_t LoopBase() = 0;
  virtual Error Pop(bool trimloops) = 0;
  virtual Error Return(bool trimloops) = 0;
  virtual Error ReturnFromProc(types::TokenPtr value) = 0;
  virtual void SetCallReturnToken(types::TokenPtr t) = 0;
  virtual void SetLabel(const std::string& name, int64_t line) = 0;
  virtual void SetLoopStep(double step) = 0;
  virtual void SetLoopVariable(const std::string& name) = 0;
  virtual void SetMultiArgFunc(const std::string& name, const MultiArgumentFunction& maf) = 0;
  virtual void SetStack(std::shared_ptr<CallStack> stack) = 0;
};

// The variable stores, variables by name, the data map of named tokens and
// shared-variable synchronisation.
class InterpretableVariables {
 public:
  virtual ~InterpretableVariables() = default;

  virtual void CreateVar(const std::string& name, const types::Variable& v) = 0;
  virtual void CreateVarLower(const std::string& name, const types::Variable& v) = 0;
  virtual bool ExistsData(const std::string& name) = 0;
  virtual bool ExistsVar(const std::string& name) = 0;
  virtual bool ExistsVarLower(const std::string& name) = 0;
  // Whether a name is looked up beyond the local store, in other stores the calls below keep.
  virtual bool LooksBeyondLocal() { return true; }
  virtual types::TokenPtr GetData(const std::string& name) = 0;
  virtual std::vector<std::string> GetDataKeys() = 0;
  virtual std::vector<std::string> GetDataNames() = 0;
  virtual const std::shared_ptr<types::VarManager>& GetLocal() = 0;
  virtual std::vector<std::string> GetPublicDataNames() = 0;
  virtual std::shared_ptr<types::VarManager> GetVM() = 0;
  virtual std::shared_ptr<syncmanager::VariableSyncher> GetVSync() = 0;
  virtual std::shared_ptr<types::Variable> GetVar(const std::string& name) = 0;
  virtual std::shared_ptr<types::Variable> GetVarLower(const std::string& name) = 0;
  virtual std::string GetVarPrefix() = 0;
  virtual void PurgeOwnedVariables() = 0;
  virtual void SetClientSync(bool on) = 0;
  virtual void SetData(const std::string& name, types::TokenPtr t) = 0;
  // Forgets every name of the current data map.
  virtual void ClearData() = 0;
  virtual void SetLocal(std::shared_ptr<types::VarManager> vm) = 0;
  virtual void SetOuterVars(bool on) = 0;
  virtual void SetVM(std::shared_ptr<types::VarManager> vm) = 0;
  virtual void SetVarPrefix(const std::string& prefix) = 0;
};

// Slot memory by address, the machine profile, the slot's 6502, speaker
// sample buffers, controller profiles and suspending the whole machine.
class InterpretableMachine {
 public:
  virtual ~InterpretableMachine() = default;

  virtual void CheckProfile(bool force) = 0;
  virtual int64_t GetMemIndex() = 0;
  virtual uint64_t GetMemory(int64_t address) = 0;
  virtual memory::MemoryMap& GetMemoryMap() = 0;
  virtual std::string GetSpec() = 0;
  virtual void Halt6502(int64_t code) = 0;
  virtual bool IgnoreMyAudio() = 0;
  virtual bool Is6502Executing() = 0;
  virtual bool IsWaitingForWorld() = 0;
  virtual Error LoadSpec(const std::string& specfile) = 0;
  virtual void PassWaveBuffer(const std::vector<float>& data, bool loop, int64_t rate) = 0;
  virtual void PassWaveBufferCompressed(const std::vector<uint64_t>& data, bool loop, int64_t rate,
                                        bool directParallel) = 0;
  virtual void PassWaveBufferNB(const std::vector<float>& data, bool loop, int64_t rate) = 0;
  virtual void PeripheralReset() = 0;
  virtual void ResumeTheWorld() = 0;
  virtual int64_t SetControlProfile(const std::string& target, const std::string& profile) = 0;
  virtual void SetIgnoreMyAudio(bool on) = 0;
  virtual void SetMemMode(int64_t mode) = 0;
  virtual void SetMemory(int64_t addr, uint64_t value) = 0;
  virtual void SetMemorySilent(int64_t addr, uint64_t value) = 0;
  virtual void SetSpec(const std::string& spec) = 0;
  virtual void Start6502(int64_t addr, int64_t x, int64_t y, int64_t a, int64_t p, int64_t sp) = 0;
  virtual void StopTheWorld() = 0;
  virtual bool WaitForWorld() = 0;
};

// The text screen and cursor, pages, graphics and overlay layer records, the
// text buffer, video mode and on-screen messages.
class InterpretableScreen {
 public:
  using LayerPtr = std::shared_ptr<types::LayerSpecMapped>;

  virtual ~InterpretableScreen() = default;

  virtual void Backspace() = 0;
  virtual bool GFXLayerSetPos(const std::string& name, int16_t x, int16_t y, int16_t z) = 0;
  virtual int64_t GetColumns() = 0;
  virtual std::string GetCurrentPage() = 0;
  virtual int64_t GetCursorX() = 0;
  virtual int64_t GetCursorY() = 0;
  virtual std::string GetDisplayPage() = 0;
  virtual std::string GetFirstString() = 0;
  virtual std::pair<LayerPtr, bool> GetGFXLayerByID(const std::string& name) = 0;
  virtual std::vector<LayerPtr> GetGFXLayerSet() = 0;
  virtual std::vector<bool> GetGFXLayerState() = 0;
  virtual std::pair<LayerPtr, bool> GetHUDLayerByID(const std::string& name) = 0;
  virtual std::vector<LayerPtr> GetHUDLayerSet() = 0;
  virtual int64_t GetTabWidth() = 0;
  virtual std::string GetVideoStatusText() = 0;
  virtual bool HUDLayerSetPos(const std::string& name, int16_t x, int16_t y, int16_t z) = 0;
  virtual bool IsNextByteColor() = 0;
  virtual bool IsSuppressFormat() = 0;
  virtual void MarkLayersDirty(const std::vector<std::string>& list) = 0;
  virtual void PositionAllLayers(int16_t x, int16_t y, int16_t z) = 0;
  virtual void PutStr(const std::string& text) = 0;
  virtual void ReadLayersFromMemory() = 0;
  virtual void RealPut(char32_t ch) = 0;
  virtual void SaveCPOS() = 0;
  virtual void ScreenReset() = 0;
  virtual void SetCurrentPage(const std::string& page) = 0;
  virtual void SetDisplayPage(const std::string& page) = 0;
  virtual void SetFirstString(const std::string& text) = 0;
  virtual void SetGFXLayerState(const std::vector<bool>& state) = 0;
  virtual void SetNextByteColor(bool on) = 0;
  virtual void SetSaveAndRestoreText(bool on) = 0;
  virtual void SetSuppressFormat(bool on) = 0;
  virtual void SetTabWidth(int64_t width) = 0;
  virtual void SetVidMode(int64_t mode) = 0;
  virtual void SetVideoStatusText(const std::string& text) = 0;
  virtual bool ShouldSaveAndRestoreText() = 0;
  virtual void SystemMessage(const std::string& text) = 0;
  virtual void TBChange(types::TextBuffer& tb) = 0;
  virtual void TBCheck(types::TextBuffer& tb) = 0;
  virtual void WaitForLayers() = 0;
  virtual void WriteLayersToMemory() = 0;
};

// The line-input buffer and command history, key capture, the prompt,
// message channels, events and messages delivered to the interpreter, and
// log lines.
class InterpretableInput {
 public:
  virtual ~InterpretableInput() = default;

  virtual void AddToHistory(const runestring::RuneString& cmd) = 0;
  virtual runestring::RuneString BackHistory(const runestring::RuneString& current) = 0;
  virtual void Deliver(const InfernalMessage& msg) = 0;
  virtual runestring::RuneString ForwardHistory(const runestring::RuneString& current) = 0;
  virtual runestring::RuneString GetBuffer() = 0;
  // Whether the line being edited holds c; the line is not copied where it need not be.
  virtual bool BufferHolds(char32_t c) { return GetBuffer().Runes.find(c) != std::u32string::npos; }
  virtual std::string GetCharacterCapture() = 0;
  virtual std::string GetInChannel() = 0;
  virtual char32_t GetLastChar() = 0;
  virtual std::string GetOutChannel() = 0;
  virtual std::string GetPrompt() = 0;
  virtual void HandleEvent(const Event& e) = 0;
  virtual bool IsIgnoreSpecial() = 0;
  virtual void Log(const std::string& component, const std::string& message) = 0;
  virtual void Send(const std::string& channel, const std::string& content) = 0;
  virtual void SetBuffer(const runestring::RuneString& buffer) = 0;
  virtual void SetCharacterCapture(const std::string& capture) = 0;
  virtual void SetIgnoreSpecial(bool on) = 0;
  virtual void SetInChannel(const std::string& channel) = 0;
  virtual void SetLastChar(char32_t ch) = 0;
  virtual void SetNeedsPrompt(bool needs) = 0;
  virtual void SetOutChannel(const std::string& channel) = 0;
  virtual void SetPasteBuffer(const runestring::RuneString& text) = 0;
  virtual void SetPrompt(const std::string& prompt) = 0;
};

// The interpreter's name, parent and child interpreters, the producer, the
// working and program folders, the mounted disk image, the file record of the
// loaded program and the service client.
class InterpretableIdentity {
 public:
  virtual ~InterpretableIdentity() = default;

  virtual void DeregisterWithParent() = 0;
  virtual void DoCatalog() = 0;
  virtual InterpretablePtr GetChild() = 0;
  virtual std::string GetDiskImage() = 0;
  virtual const filerecord::FileRecord& GetFileRecord() = 0;
  virtual std::string GetName() = 0;
  virtual InterpretablePtr GetParent() = 0;
  virtual std::shared_ptr<Producable> GetProducer() = 0;
  virtual std::string GetProgramDir() = 0;
  virtual int64_t GetRemIntIndex() = 0;
  virtual std::shared_ptr<api::Client> GetServer() = 0;
  virtual std::string GetWorkDir() = 0;
  virtual InterpretablePtr NewChild(const std::string& name) = 0;
  virtual InterpretablePtr NewChildWithParamsAndTask(const std::string& name, const std::string& dialectname,
                                                     types::TokenListPtr params, const std::string& task) = 0;
  virtual void RegisterWithParent() = 0;
  virtual void SetChild(InterpretablePtr child) = 0;
  virtual void SetDiskImage(const std::string& path) = 0;
  virtual void SetFileRecord(const filerecord::FileRecord& record) = 0;
  virtual void SetName(const std::string& name) = 0;
  virtual void SetParent(InterpretablePtr parent) = 0;
  virtual void SetProducer(std::shared_ptr<Producable> producer) = 0;
  virtual void SetProgramDir(const std::string& dir) = 0;
  virtual void SetRemIntIndex(int64_t index) = 0;
  virtual void SetWorkDir(const std::string& dir) = 0;
};

// Save states to files, bytes and streams.
class InterpretableSaveStates {
 public:
  virtual ~InterpretableSaveStates() = default;

  virtual Error Freeze(const std::string& filename) = 0;
  virtual Result<std::vector<uint8_t>> FreezeBytes() = 0;
  virtual void FreezeStreamLayers(std::ostream& out) = 0;
  virtual Error Thaw(const std::string& filename) = 0;
  virtual Error ThawBytes(const std::vector<uint8_t>& data) = 0;
  virtual Error ThawBytesNoPost(const std::vector<uint8_t>& data) = 0;
  virtual Error ThawStreamLayers(std::istream& in) = 0;
};

// Session recording and playback.
class InterpretableRecording {
 public:
  virtual ~InterpretableRecording() = default;

  virtual bool BackVideo() = 0;
  virtual void BreakIntoVideo() = 0;
  virtual bool ForwardVideo() = 0;
  virtual ByteBlocks GetLiveBlocks() = 0;
  virtual std::shared_ptr<Playable> GetPlayer() = 0;
  virtual bool IsPlayingVideo() = 0;
  virtual bool IsRecordingVideo() = 0;
  virtual void PlayBlocks(const ByteBlocks& blocks, bool backwards) = 0;
  virtual void PlayRecording(const std::string& fn) = 0;
  virtual void RecordToggle() = 0;
  virtual void ResumeRecording(const std::string& fn, const ByteBlocks& blocks) = 0;
  virtual Error SliceRecording(const std::string& fn, const std::string& newfn, int64_t start, int64_t end) = 0;
  virtual void StartRecording(const std::string& fn) = 0;
  virtual void StartRecordingWithBlocks(const ByteBlocks& blocks) = 0;
  virtual void StopRecording() = 0;
  virtual void StopRecordingHard() = 0;
  virtual void WriteBlocks(const ByteBlocks& blocks) = 0;
};

// Remote control of another instance's slot.
class InterpretableRemote {
 public:
  virtual ~InterpretableRemote() = default;

  // token: the host's access token (empty: none is sent); never this installation's own.
  virtual void ConnectRemote(const std::string& ip, const std::string& port, int64_t slotid,
                             const std::string& token) = 0;
  virtual void EndRemote() = 0;
  virtual bool IsRemote() = 0;
  virtual int64_t SendRemoteCommand(const std::string& command) = 0;
  virtual int64_t SendRemoteText(const std::string& command) = 0;
  virtual int64_t TransferRemoteControl(const std::string& target) = 0;
};

class Interpretable : public InterpretableProgram,
                      public InterpretablePositions,
                      public InterpretableRunState,
                      public InterpretableTiming,
                      public InterpretableCalls,
                      public InterpretableVariables,
                      public InterpretableMachine,
                      public InterpretableScreen,
                      public InterpretableInput,
                      public InterpretableIdentity,
                      public InterpretableSaveStates,
                      public InterpretableRecording,
                      public InterpretableRemote {
 public:
  // A call that keeps the caller's names, token stack and language (a GOSUB): Call given those of the moment, which
  // an interpreter may hand over without copying them out first.
  virtual void CallWithin(types::CodeRef target, std::shared_ptr<types::Algorithm> code, types::EntityState state) {
    const types::TokenListPtr stack = GetTokenStack();
    Call(target, std::move(code), state, false, GetVarPrefix(), stack ? *stack : types::TokenList{}, nullptr);
  }
};

}  // namespace kestrodyn::interfaces
