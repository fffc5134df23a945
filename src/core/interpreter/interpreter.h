// The interpreter of one slot: its programs, run states, stacks, variables, waits and machine access.
//
//   auto i = interpreter::NewInterpreter("main", dialect, nullptr, mm, 3, "apple2.yaml");  // State 5, empty
//   (*i)->Parse("10 PRINT 1"); (*i)->Run(false);     // State 2
//   while ((*i)->IsRunning()) (*i)->RunStatement();  // one statement per call; the executor paces by WaitUntil
//
// One task drives an interpreter at a time (its slot's executor, or the caller of ParseImm). Other tasks only set
// the atomic flags (Paused, Disabled, State) and read predicates.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <stop_token>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/error.h"
#include "core/hardware/build_hardware.h"
#include "core/hardware/hardware_host.h"
#include "core/hardware/slot_sound_output.h"
#include "core/interfaces/call_stack.h"
#include "core/interfaces/command_state.h"
#include "core/interfaces/interpretable.h"
#include "core/interfaces/maf_map.h"
#include "core/interpreter/caller_names.h"
#include "core/interpreter/input_matrix.h"
#include "core/interpreter/line_editor.h"
#include "core/interpreter/trigger_table.h"
#include "core/types/bregisters.h"
#include "core/types/loop_stack.h"
#include "core/types/loop_state_map.h"
#include "core/types/memory_publisher.h"
#include "core/types/token_map.h"
#include "filerecord/file_record.h"
#include "mos6502/slot_interpreter.h"

namespace kestrodyn::fsclient {
class FSClient;
}
namespace kestrodyn {
class Clock;
}

namespace kestrodyn::interpreter {

using interfaces::CodeRefPtr;
using interfaces::Duration;
using interfaces::InterpretablePtr;
using interfaces::TimePoint;
using types::CodeRef;
using types::EntityState;
using types::EntitySubState;

// The sub-state that halts a direct-mode command.
inline constexpr auto kSubStateHalt = static_cast<EntitySubState>(4);

class Interpreter;

// The language in use. One replaced while a statement runs (a statement that switches the language, calls into
// another or returns from one) is kept until the run loop lets it go between statements, so the statement ends in
// the language it started in.
class DialectInUse {
 public:
  explicit DialectInUse(std::shared_ptr<interfaces::Dialecter> d) : now_(std::move(d)) {}
  DialectInUse& operator=(std::shared_ptr<interfaces::Dialecter> d) {
    if (d == now_) return *this;
    if (now_) retired_.push_back(std::move(now_));
    now_ = std::move(d);
    return *this;
  }
  interfaces::Dialecter* operator->() const { return now_.get(); }
  interfaces::Dialecter* get() const { return now_.get(); }
  operator const std::shared_ptr<interfaces::Dialecter>&() const { return now_; }
  void ReleaseRetired() {
    if (!retired_.empty()) retired_.clear();
  }

 private:
  std::shared_ptr<interfaces::Dialecter> now_;
  std::vector<std::shared_ptr<interfaces::Dialecter>> retired_;
};

// A slot's interpreter; slot must be 0 to 9. A clock of none is the real clock.
Result<std::shared_ptr<Interpreter>> NewInterpreter(const std::string& name,
                                                    std::shared_ptr<interfaces::Dialecter> dialect,
                                                    InterpretablePtr parent, memory::MemoryMap& mm, int64_t slot,
                                                    const std::string& spec, Clock* clock = nullptr);

class Interpreter final : public interfaces::Interpretable,
                          public hardware::HardwareHost,
                          public mos6502::SlotInterpreter,
                          public types::MemoryPublisher,
                          public std::enable_shared_from_this<Interpreter> {
 public:
  using LayerPtr = std::shared_ptr<types::LayerSpecMapped>;

  Interpreter(const std::string& name, std::shared_ptr<interfaces::Dialecter> dialect, InterpretablePtr parent,
              memory::MemoryMap& mm, int slot, Clock& clock);
  // Construction steps that need the finished object (the profile, cells, Zero, text-layer hooks).
  void Init(const std::string& spec);

  // InterpretableProgram
  void BootCheck() override;
  Error Bootstrap(const std::string& dialectShortName, bool silent) override;
  // The list's commands, times over, ahead of those waiting: one segment of the current frame's buffer, whatever
  // the count.
  void BufferCommands(types::TokenListPtr commands, int64_t times) override;
  void BufferEmpty() override;
  // How many lists wait in the current frame's pending buffer, each however many times over.
  size_t PendingSegments() const { return createdTokens_->Segments(); }
  void Clear() override;
  void Continue() override;
  void EndProgram() override;
  types::Algorithm GetCode() override { return *code_; }
  std::shared_ptr<interfaces::Dialecter> GetDialect() override { return dialect_; }
  interfaces::Dialecter* DialectNow() override { return dialect_.get(); }
  types::Algorithm GetDirectAlgorithm() override { return *directAlgorithm_; }
  int64_t NextLineAfter(int64_t line, bool direct) override {
    return LineAfter(direct ? *directAlgorithm_ : *code_, line);
  }
  std::string GetDosBuffer() override { return dosBuffer_; }
  std::string GetFeedBuffer() override { return feedBuffer_; }
  types::TokenListPtr GetParams() override { return params_; }
  void Interactive() override;
  bool AwaitsKey() override;
  bool HasKeysToEdit() override;
  bool IsDosCommand() override { return dosCommand_; }
  void Jump(types::CodeRef target) override { *pc_ = target; }
  void Parse(const std::string& text) override;
  void ParseImm(const std::string& text) override;
  Error ParseInStatement(const std::string& text) override;
  void PreOptimizer() override;
  void Reset() override;
  void Run(bool keepvars) override;
  void RunStatement() override;
  void RunStatementDirect() override;
  void RunStatementFunction() override {}
  void SetCode(const types::Algorithm& code) override;
  void SetDialect(std::shared_ptr<interfaces::Dialecter> dialect, bool preserve, bool silent) override;
  void SetDirectAlgorithm(const types::Algorithm& code) override;
  void SetDosBuffer(const std::string& text) override { dosBuffer_ = text; }
  void SetDosCommand(bool on) override { dosCommand_ = on; }
  void SetFeedBuffer(const std::string& text) override { feedBuffer_ = text; }
  void SetParams(types::TokenListPtr params) override { params_ = std::move(params); }
  void SetPragma(const std::string&) override {}
  void StackDump() override {}
  void Zero(bool coldstart) override;

  // InterpretablePositions
  CodeRefPtr GetBreakpoint() override { return breakpoint_; }
  CodeRefPtr GetDataRef() override { return data_; }
  const CodeRefPtr& GetLPC() override { return lpc_; }
  types::CodeRef GetNextStatement(types::CodeRef current) override;
  types::TokenPtr GetNextToken(types::CodeRef& current) override;
  const CodeRefPtr& GetPC() override { return pc_; }
  types::CodeRef GetPrevStatement(types::CodeRef current) override;
  types::TokenPtr GetPrevToken(types::CodeRef& current) override;
  types::TokenPtr GetTokenAtCodeRef(types::CodeRef current) override;
  types::TokenListPtr GetTokenStack() override { return tokenStack_; }
  std::pair<std::vector<int64_t>, Error> IndicesFromTokens(const types::TokenList& tl, const std::string& ob,
                                                           const std::string& cb) override;
  bool IsCodeRefValid(types::CodeRef current) override;
  bool NextTokenInstance(types::CodeRef& current, types::TokenType ttype, const std::string& tcontent) override;
  types::TokenPtr ParseTokensForResult(const types::TokenList& tokens) override;
  types::CodeRef SeekBackwards(types::CodeRef current, types::TokenType eType, const std::string& eValue,
                               types::TokenType pairType, const std::string& pairValue) override;
  types::CodeRef SeekForwards(types::CodeRef current, types::TokenType eType, const std::string& eValue,
                              types::TokenType pairType, const std::string& pairValue) override;
  void SetLPC(CodeRefPtr pc) override { *lpc_ = *pc; }
  void SetPC(CodeRefPtr pc) override { *pc_ = *pc; }
  types::TokenListArray SplitOnToken(const types::TokenList& tokens, const types::Token& tok) override;
  types::TokenListArray SplitOnTokenStartsWith(const types::TokenList& tokens,
                                               const std::vector<types::TokenType>& tok) override;
  types::TokenListArray SplitOnTokenType(const types::TokenList& tokens, types::TokenType tok) override;
  types::TokenListArray SplitOnTokenTypeList(const types::TokenList& tokens,
                                             const std::vector<types::TokenType>& tok) override;
  types::TokenListArray SplitOnTokenWithBrackets(const types::TokenList& tokens, const types::Token& tok) override;
  std::string TokenListAsString(const types::TokenList& tokens) override;
  types::VariableType VariableTypeFromString(const std::string& text) override;

  // InterpretableRunState
  std::shared_ptr<interfaces::CommandState> GetCommandState() override;
  TimePoint GetStartTime() override { return startTime_; }
  types::EntityState GetState() override;
  std::string GetStatusText() override { return statusText_; }
  types::EntitySubState GetSubState() override;
  Error Halt() override;
  Error HaltForBreak() override;
  bool HandleError() override;
  bool InFunction() override { return false; }
  bool IsBlocked() override;
  bool IsBreak() override { return OwnState() == EntityState::BREAK; }
  bool IsBreakable() override { return breakable_; }
  bool IsDebug() override { return debugMe_; }
  bool IsDisabled() override;
  bool IsEmpty() override { return OwnState() == EntityState::EMPTY; }
  bool IsNeedingInit() override { return static_cast<int>(OwnState()) == 1; }
  bool IsPaused() override { return OwnState() == EntityState::PAUSED; }
  bool IsRunning() override;
  bool IsRunningDirect() override;
  bool IsSilent() override { return silent_; }
  bool IsStopped() override { return OwnState() == EntityState::STOPPED; }
  bool IsWaiting() override;
  void Post() override;
  void SetBreakable(bool on) override { breakable_ = on; }
  void SetCommandState(std::shared_ptr<interfaces::CommandState> cs) override;
  void SetDebug(bool on) override { debugMe_ = on; }
  void SetDisabled(bool on) override;
  void SetSilent(bool on) override { silent_ = on; }
  void SetState(types::EntityState state) override;
  void SetStatusText(const std::string& text) override { statusText_ = text; }
  void SetSubState(types::EntitySubState state) override;

  // InterpretableTiming
  void ClearCycleCounter(std::shared_ptr<interfaces::Countable> c) override;
  void DeleteCycleCounters() override { cycleCounter_.clear(); }
  int64_t DoCycles6502() override;
  const std::vector<std::shared_ptr<interfaces::Countable>>& GetCycleCounter() override { return cycleCounter_; }
  int64_t GetSpeed() override;
  TimePoint GetWaitUntil() override;
  void SetCycleCounter(std::shared_ptr<interfaces::Countable> c) override;
  void SetSpeed(int64_t speed) override;
  void SetWaitUntil(TimePoint t) override { waitUntil_ = t; }
  void Wait(int64_t ns) override;
  void WaitAdd(Duration d) override;
  void WaitDeduct(int64_t ns) override;
  void WaitFrom(TimePoint now, int64_t ns) override;

  // InterpretableCalls
  void AddTrigger(int64_t slot, types::TokenListPtr condition, int64_t line) override;
  void Call(types::CodeRef target, std::shared_ptr<types::Algorithm> code, types::EntityState state, bool iso,
            const std::string& prefix, const types::TokenList& stackstate,
            std::shared_ptr<interfaces::Dialecter> dia) override;
  void CallWithin(types::CodeRef target, std::shared_ptr<types::Algorithm> code, types::EntityState state) override;
  // A call that returns to the current position itself (triggers fire between statements).
  void CallTrigger(types::CodeRef target, std::shared_ptr<types::Algorithm> code, types::EntityState state, bool iso,
                   const std::string& prefix, const types::TokenList& stackstate,
                   std::shared_ptr<interfaces::Dialecter> dia);
  Error CallUserFunction(const std::string& funcname, const types::TokenList& inputs) override;
  void ClearLabels() override { labels_.clear(); }
  types::TokenPtr GetCallReturnToken() override { return callReturnToken_; }
  CodeRefPtr GetErrorTrap() override { return errorTrap_; }
  int64_t GetLabel(const std::string& name) override;
  int64_t GetLoopBase() override { return LoopBase(); }
  const std::shared_ptr<types::LoopStack>& GetLoopStack() override { return loopStack_; }
  types::LoopStateMap& GetLoopStates() override { return loopStates_; }
  double GetLoopStep() override { return loopStep_; }
  const std::string& GetLoopVariable() override { return loopVariable_; }
  interfaces::MafMap& GetMultiArgFunc() override { return multiArgFunc_; }
  const std::shared_ptr<interfaces::CallStack>& GetStack() override { return stack_; }
  int64_t IndexOfLoop(const std::string& forvarname) override;
  int64_t IndexOfLoopFromBase(const std::string& forvarname) override;
  int64_t LoopBase() override;
  Error Pop(bool trimloops) override;
  Error Return(bool trimloops) override;
  Error ReturnFromProc(types::TokenPtr value) override;
  void SetCallReturnToken(types::TokenPtr t) override { callReturnToken_ = std::move(t); }
  void SetLabel(const std::string& name, int64_t line) override;
  void SetLoopStep(double step) override { loopStep_ = step; }
  void SetLoopVariable(const std::string& name) override { loopVariable_ = name; }
  void SetMultiArgFunc(const std::string& name, const interfaces::MultiArgumentFunction& maf) override;
  void SetStack(std::shared_ptr<interfaces::CallStack> stack) override;

  // InterpretableVariables
  void CreateVar(const std::string& name, const types::Variable& v) override;
  void CreateVarLower(const std::string& name, const types::Variable& v) override;
  bool ExistsData(const std::string& name) override;
  bool ExistsVar(const std::string& name) override;
  bool ExistsVarLower(const std::string& name) override;
  bool LooksBeyondLocal() override;
  types::TokenPtr GetData(const std::string& name) override;
  std::vector<std::string> GetDataKeys() override;
  std::vector<std::string> GetDataNames() override;
  const std::shared_ptr<types::VarManager>& GetLocal() override { return local_; }
  std::vector<std::string> GetPublicDataNames() override;
  std::shared_ptr<types::VarManager> GetVM() override { return local_; }
  std::shared_ptr<syncmanager::VariableSyncher> GetVSync() override;
  std::shared_ptr<types::Variable> GetVar(const std::string& name) override;
  std::shared_ptr<types::Variable> GetVarLower(const std::string& name) override;
  std::string GetVarPrefix() override { return varPrefix_; }
  void PurgeOwnedVariables() override;
  void SetClientSync(bool on) override { clientSync_ = on; }
  void SetData(const std::string& name, types::TokenPtr t) override;
  void ClearData() override;
  void SetLocal(std::shared_ptr<types::VarManager> vm) override { local_ = std::move(vm); }
  void SetOuterVars(bool on) override { outerVars_ = on; }
  void SetVM(std::shared_ptr<types::VarManager> vm) override { local_ = std::move(vm); }
  void SetVarPrefix(const std::string& prefix) override { varPrefix_ = prefix; }

  // InterpretableMachine
  void CheckProfile(bool) override {}
  int64_t GetMemIndex() override { return memIndex_; }
  uint64_t GetMemory(int64_t address) override;
  memory::MemoryMap& GetMemoryMap() override { return memory_; }
  std::string GetSpec() override { return specFile_; }
  void Halt6502(int64_t code) override;
  bool IgnoreMyAudio() override { return ignoreMyAudio_; }
  bool Is6502Executing() override;
  bool IsWaitingForWorld() override { return paused_.load(std::memory_order_relaxed); }
  Error LoadSpec(const std::string& specfile) override;
  void PassWaveBuffer(const std::vector<float>& data, bool loop, int64_t rate) override;
  void PassWaveBufferCompressed(const std::vector<uint64_t>& data, bool loop, int64_t rate,
                                bool directParallel) override;
  void PassWaveBufferNB(const std::vector<float>& data, bool loop, int64_t rate) override;
  void PeripheralReset() override;
  void ResumeTheWorld() override;
  int64_t SetControlProfile(const std::string& target, const std::string& profile) override;
  void SetIgnoreMyAudio(bool on) override { ignoreMyAudio_ = on; }
  void SetMemMode(int64_t mode) override;
  void SetMemory(int64_t addr, uint64_t value) override;
  void SetMemoryWords(int64_t addr, std::span<const uint64_t> words) override;
  void SetMemorySilent(int64_t addr, uint64_t value) override;
  void SetSpec(const std::string& spec) override { specFile_ = spec; }
  void Start6502(int64_t addr, int64_t x, int64_t y, int64_t a, int64_t p, int64_t sp) override;
  void StopTheWorld() override;
  bool WaitForWorld() override;
  // Pause and paste raise the slot's attention, so runs may skip WaitForWorld while it is down.
  bool QuietWithoutAttention() override { return true; }

  // InterpretableScreen
  void Backspace() override;
  bool GFXLayerSetPos(const std::string& name, int16_t x, int16_t y, int16_t z) override;
  int64_t GetColumns() override;
  std::string GetCurrentPage() override { return currentPage_; }
  int64_t GetCursorX() override;
  int64_t GetCursorY() override;
  std::string GetDisplayPage() override { return displayPage_; }
  std::string GetFirstString() override { return firstString_; }
  std::pair<LayerPtr, bool> GetGFXLayerByID(const std::string& name) override;
  std::vector<LayerPtr> GetGFXLayerSet() override;
  std::vector<bool> GetGFXLayerState() override;
  std::pair<LayerPtr, bool> GetHUDLayerByID(const std::string& name) override;
  std::vector<LayerPtr> GetHUDLayerSet() override;
  int64_t GetTabWidth() override { return tabWidth_; }
  std::string GetVideoStatusText() override { return videoStatusText_; }
  bool HUDLayerSetPos(const std::string& name, int16_t x, int16_t y, int16_t z) override;
  bool IsNextByteColor() override { return nextBytecolor_; }
  bool IsSuppressFormat() override { return suppressFormat_; }
  void MarkLayersDirty(const std::vector<std::string>& list) override;
  void PositionAllLayers(int16_t x, int16_t y, int16_t z) override;
  void PutStr(const std::string& text) override;
  void ReadLayersFromMemory() override {}
  void RealPut(char32_t ch) override;
  void SaveCPOS() override;
  void ScreenReset() override;
  void SetCurrentPage(const std::string& page) override { currentPage_ = page; }
  void SetDisplayPage(const std::string& page) override { displayPage_ = page; }
  void SetFirstString(const std::string& text) override { firstString_ = text; }
  void SetGFXLayerState(const std::vector<bool>& state) override;
  void SetNextByteColor(bool on) override { nextBytecolor_ = on; }
  void SetSaveAndRestoreText(bool on) override;
  void SetSuppressFormat(bool on) override { suppressFormat_ = on; }
  void SetTabWidth(int64_t width) override { tabWidth_ = width; }
  void SetVidMode(int64_t mode) override;
  void SetVideoStatusText(const std::string& text) override { videoStatusText_ = text; }
  bool ShouldSaveAndRestoreText() override;
  void SystemMessage(const std::string& text) override;
  void TBChange(types::TextBuffer&) override {}
  void TBCheck(types::TextBuffer&) override {}
  void WaitForLayers() override {}
  void WriteLayersToMemory() override {}

  // InterpretableInput
  void AddToHistory(const runestring::RuneString& cmd) override { editor_.AddToHistory(cmd); }
  runestring::RuneString BackHistory(const runestring::RuneString& current) override {
    return editor_.BackHistory(current);
  }
  void Deliver(const interfaces::InfernalMessage&) override {}
  runestring::RuneString ForwardHistory(const runestring::RuneString& current) override {
    return editor_.ForwardHistory(current);
  }
  runestring::RuneString GetBuffer() override { return editor_.Buffer(); }
  bool BufferHolds(char32_t c) override { return editor_.Buffer().Runes.find(c) != std::u32string::npos; }
  std::string GetCharacterCapture() override { return characterCapture_; }
  std::string GetInChannel() override { return inChannel_; }
  char32_t GetLastChar() override { return lastChar_; }
  std::string GetOutChannel() override { return outChannel_; }
  std::string GetPrompt() override { return prompt_; }
  void HandleEvent(const interfaces::Event& e) override;
  bool IsIgnoreSpecial() override { return ignoreSpecial_; }
  void Log(const std::string& component, const std::string& message) override;
  void Send(const std::string& channel, const std::string& content) override;
  void SetBuffer(const runestring::RuneString& buffer) override { editor_.SetBuffer(buffer); }
  void SetCharacterCapture(const std::string& capture) override { characterCapture_ = capture; }
  void SetIgnoreSpecial(bool on) override { ignoreSpecial_ = on; }
  void SetInChannel(const std::string& channel) override { inChannel_ = channel; }
  void SetLastChar(char32_t ch) override { lastChar_ = ch; }
  void SetNeedsPrompt(bool needs) override { editor_.SetNeedsPrompt(needs); }
  void SetOutChannel(const std::string& channel) override { outChannel_ = channel; }
  void SetPrompt(const std::string& prompt) override { prompt_ = prompt; }

  // InterpretableIdentity
  void DeregisterWithParent() override;
  void DoCatalog() override;
  InterpretablePtr GetChild() override { return children_; }
  std::string GetDiskImage() override { return diskImage_; }
  const filerecord::FileRecord& GetFileRecord() override { return metaData_; }
  std::string GetName() override { return name_; }
  InterpretablePtr GetParent() override { return parent_.lock(); }
  std::shared_ptr<interfaces::Producable> GetProducer() override { return producer_.lock(); }
  std::string GetProgramDir() override { return programDir_; }
  int64_t GetRemIntIndex() override { return remIntIndex_; }
  std::shared_ptr<api::Client> GetServer() override { return nullptr; }
  std::string GetWorkDir() override { return workDir_; }
  InterpretablePtr NewChild(const std::string& name) override;
  InterpretablePtr NewChildWithParamsAndTask(const std::string& name, const std::string& dialectname,
                                             types::TokenListPtr params, const std::string& task) override;
  void RegisterWithParent() override;
  void SetChild(InterpretablePtr child) override {
    // A child's hardware stays on the slot's bus after the child ends, and calls the child: it is kept until this
    // interpreter builds its own again.
    if (children_ && !child) retired_ = std::move(children_);
    if (!child) PutBackKept();
    children_ = std::move(child);
  }
  void SetDiskImage(const std::string& path) override { diskImage_ = path; }
  void SetFileRecord(const filerecord::FileRecord& record) override { metaData_ = record; }
  void SetName(const std::string& name) override { name_ = name; }
  void SetParent(InterpretablePtr parent) override { parent_ = parent; }
  void SetProducer(std::shared_ptr<interfaces::Producable> producer) override { producer_ = producer; }
  void SetProgramDir(const std::string& dir) override { programDir_ = dir; }
  void SetRemIntIndex(int64_t index) override { remIntIndex_ = index; }
  void SetWorkDir(const std::string& dir) override { workDir_ = dir; }

  // InterpretableSaveStates, InterpretableRecording, InterpretableRemote: later work.
  Error Freeze(const std::string& filename) override;
  Result<std::vector<uint8_t>> FreezeBytes() override;
  void FreezeStreamLayers(std::ostream& out) override;
  Error Thaw(const std::string& filename) override;
  Error ThawBytes(const std::vector<uint8_t>& data) override;
  Error ThawBytesNoPost(const std::vector<uint8_t>& data) override;
  Error ThawStreamLayers(std::istream& in) override;
  bool BackVideo() override;
  void BreakIntoVideo() override;
  bool ForwardVideo() override;
  interfaces::ByteBlocks GetLiveBlocks() override;
  std::shared_ptr<interfaces::Playable> GetPlayer() override;
  bool IsPlayingVideo() override;
  bool IsRecordingVideo() override;
  void PlayBlocks(const interfaces::ByteBlocks& blocks, bool backwards) override;
  void PlayRecording(const std::string& fn) override;
  void RecordToggle() override;
  void ResumeRecording(const std::string& fn, const interfaces::ByteBlocks& blocks) override;
  Error SliceRecording(const std::string& fn, const std::string& newfn, int64_t start, int64_t end) override;
  void StartRecording(const std::string& fn) override;
  void StartRecordingWithBlocks(const interfaces::ByteBlocks& blocks) override;
  void StopRecording() override;
  void StopRecordingHard() override;
  void WriteBlocks(const interfaces::ByteBlocks& blocks) override;
  // The recorder and player made last (interpreter_recording.cpp); either may be none.
  std::shared_ptr<class Recorder> GetRecorder() const { return r_; }
  std::shared_ptr<class Player> GetSessionPlayer() const { return p_; }

 private:
  std::shared_ptr<Recorder> r_;
  std::shared_ptr<Player> p_;

 public:
  void ConnectRemote(const std::string& ip, const std::string& port, int64_t slotid,
                     const std::string& token) override;
  // Asks the receiver to close the session and waits for it, bounded.
  void EndRemote() override;
  bool IsRemote() override;
  int64_t SendRemoteCommand(const std::string& command) override;
  int64_t SendRemoteText(const std::string& command) override;
  int64_t TransferRemoteControl(const std::string& target) override;

  // Remote sessions beyond the interface.
  struct ChatMessage {
    std::string Sender, Message;
  };
  void OnRemoteConnect();
  // The oldest min(n, waiting) messages, taken off the list.
  std::pair<std::vector<std::string>, std::vector<std::string>> GetChatMessages(int n);
  // One message from the shared slot ("A" snapshot, "B" changes, "E"
  // audio), as the receiver applies it.
  void ApplyRemoteMessage(std::span<const uint8_t> message);

  // HardwareHost
  HardwareHost* GetChildHost() override;
  types::MemoryPublisher* Publisher() override { return this; }
  hardware::SpeakerOutput& SoundOutput() override { return sound_; }
  hardware::MachineHelpers& Helpers() override;

  // MemoryPublisher: the text buffers' view of the same words.
  uint64_t GetMemory(int address) override { return GetMemory(int64_t{address}); }
  void SetMemory(int address, uint64_t value) override { SetMemory(int64_t{address}, value); }

  // Whether this slot is shared with remote users (its share service captures its writes).
  bool IsSharing() const;

  // Drive activity lights of the slot.
  void LED0(bool on);
  void LED1(bool on);
  InputMatrix& GetInputMapper() { return inputMapper_; }
  Clock& GetClock() { return clock_; }
  bool NeedsPrompt() const { return editor_.NeedsPrompt(); }
  int64_t GetInsertPos() const { return editor_.GetInsertPos(); }
  // The current completion candidates (an empty list when there are none).
  const types::TokenList& GetCompletionList() const { return editor_.GetCompletionList(); }
  TriggerTable& GetTriggers() { return triggers_; }
  int64_t GetPreCPUState() const { return static_cast<int64_t>(preCPUState_); }
  // Statements handed to the dialect by the run loop since the interpreter was made.
  int64_t StatementsRun() const { return statementsRun_; }
  bool IsDisabledFlag() const { return disabled_.load(std::memory_order_relaxed); }
  void SetExitOnEnd(bool on) { exitOnEnd_ = on; }
  // A child whose program ends hands the slot back to its parent.
  void ReturnToParent();

 private:
  EntityState OwnState() const { return state_.load(std::memory_order_relaxed); }
  void SetOwnState(EntityState s) { state_.store(s, std::memory_order_relaxed); }
  TimePoint Now() const;
  // Writes a raw slot image over the slot's area (the viewer's cells kept).
  Error thawImage(std::span<const uint8_t> data);
  // One turn of the state-based command in progress; pc is PC or LPC.
  void RunCommandState(types::CodeRef& pc, bool direct);
  // Steps 9 to 13 of a statement turn, on the given program and counter; checked is pc's line in code as
  // ValidLine found it a moment ago, or none.
  void RunOne(types::CodeRef& pc, const std::shared_ptr<types::Algorithm>& code, bool direct,
              const types::Line* checked = nullptr);
  // The line of a valid position in the program walked now (IsCodeRefValid's test), or none. Every statement turn
  // asks, most often for the line found last: that answer is given inline.
  [[gnu::always_inline]] const types::Line* ValidLine(const types::CodeRef& current) {
    const types::Line* line = FindLine(Walked(), current.Line);
    if (!line || static_cast<uint64_t>(current.Statement) >= line->size()) return nullptr;
    if (current.Token >= (*line)[static_cast<size_t>(current.Statement)].Size()) return nullptr;
    return line;
  }
  // The stored line of the number, or none; and the number of the line after it (-1 at the end), for a line
  // that is stored. Both remembered per line and program generation.
  [[gnu::always_inline]] const types::Line* FindLine(const types::Algorithm& prog, int64_t number) {
    const uint64_t generation = prog.C->Generation();
    if (lastFound_->generation == generation && lastFound_->number == number) [[likely]]
      return lastFound_->line;
    FoundLine& slot = FoundSlot(number);
    if (slot.generation != generation || slot.number != number) return FindLineStored(prog, number, generation);
    lastFound_ = &slot;
    return slot.line;
  }
  // FindLine for a line not remembered: the program's own search.
  const types::Line* FindLineStored(const types::Algorithm& prog, int64_t number, uint64_t generation);
  int64_t LineAfter(const types::Algorithm& prog, int64_t number);
  // The next statement of the pending buffer (up to its next command word), which runs before the program goes on:
  // what a caller left there when it called a procedure. False when the buffer is empty.
  bool RunBuffered(const std::shared_ptr<types::Algorithm>& code, const CodeRefPtr& pc, bool direct);
  // While a buffered statement runs, the position already names the statement to go on with, so a call made there
  // returns to it rather than to the one after it.
  bool runningBuffered_ = false;
  bool BreakRequested();
  // With a key waiting: whether the program breaks there.
  bool BreakRequestedSlow();
  const types::Line* LineOf(const types::Algorithm& prog, int64_t line);
  types::Algorithm& Walked() {
    return OwnState() == EntityState::RUNNING_INTERACTIVE ? *directAlgorithm_ : *code_;
  }
  void ReturnAll(bool trimloops);
  void ReturnForStop();
  // Takes back what a frame saved; with position, also the program and its counter.
  // owned: no one else holds the frame, so its fields may be moved out.
  void RestoreFrame(interfaces::StackEntry& e, bool owned, bool trimloops, bool position);
  // No prefix or stackstate: the callee keeps the caller's.
  void PushFrame(types::CodeRef back, types::CodeRef target, std::shared_ptr<types::Algorithm> code,
                 types::EntityState state, bool iso, const std::string* prefix, const types::TokenList* stackstate,
                 std::shared_ptr<interfaces::Dialecter> dia);
  // Where a call made now comes back to: false when nothing runs, and no call is made.
  bool CallReturnsTo(types::CodeRef& back);
  // Pops the newest frame and takes back what it saved; a frame nobody else holds is kept, emptied, for the next
  // call.
  Error PopFrame(bool trimloops, bool position, const char* none);
  void CloseDosFiles();
  // Runs the typed line under way to its end, waits slept out, before returning.
  void FinishDirectLine();
  // A child made on this interpreter's memory lays its own language's program and variables over this one's: the
  // words of the variable store are put aside as the child is made and written back as it is detached.
  struct KeptSpan {
    int64_t from = 0;
    std::vector<uint64_t> words;
  };
  std::vector<KeptSpan> keptForChild_;
  void KeepForChild();
  void PutBackKept();
  // A stored program has stopped: the file its output went to is written out and closed, and the screen takes
  // what is printed from now on.
  void EndOutput();
  void ResyncPacing();
  bool WaitForWorldSlow();
  void ClearTriggers();
  void DebugOff();

  // The line editor's keys that reach beyond the line (its end, a paste); the others it takes itself.
  void EditKey(uint64_t code, int64_t columns);
  void EndOfLine(bool setPrompt);
  void DoPrompt();
  // The slot's text screen and language, as the line editor sees them.
  class EditorSide final : public EditorScreen, public EditorLanguage {
   public:
    explicit EditorSide(Interpreter& i) : i_(i) {}
    Window GetRealWindow() override;
    std::pair<int64_t, int64_t> GetRealCursorPos() override;
    void SetRealCursorPos(int64_t x, int64_t y) override;
    void ClearToBottom() override;
    void PutStr(const std::string& text) override { i_.PutStr(text); }
    void RealPut(char32_t c) override { i_.RealPut(c); }
    void SetShade(uint64_t shade) override;
    void SetFGColor(uint64_t colour) override;
    void SetBGColor(uint64_t colour) override;
    void ShowTextCursor(bool shown) override;
    void TEXT40() override;
    void DoPrompt() override { i_.DoPrompt(); }
    TextLook Look() override;
    bool PutsInCells() override { return !i_.dosCommand_ && !i_.nextBytecolor_; }
    bool IsUpperOnly() override;
    std::pair<int64_t, types::TokenListPtr> GetCompletions(const runestring::RuneString& line, int64_t pos) override;

   private:
    Interpreter& i_;
  };

  // Cycle receivers, read by the processor per instruction.
  std::vector<std::shared_ptr<interfaces::Countable>> cycleCounter_;
  std::atomic<bool> disabled_{false};
  bool clientSync_ = true;
  // Text layers found by ID, counted: the cursor can move only through one, so a statement after which the
  // count is as SaveCPOS left it has moved nothing to save.
  std::atomic<uint64_t> hudLookups_{0};
  uint64_t savedAtLookup_ = ~uint64_t{0};
  CodeRefPtr pc_ = std::make_shared<CodeRef>();
  // Lines found lately, by number; an entry counts only for the program generation it was found in. The line
  // found last is tried first: a jump's target is found when checked, and then run.
  static constexpr int64_t kAfterUnknown = -2;
  struct FoundLine {
    uint64_t generation = 0;
    int64_t number = 0;
    const types::Line* line = nullptr;
    int64_t after = kAfterUnknown;
  };
  // A prime count: lines numbered in steps of 1, 2, 5 or 10 take slots of their own.
  std::array<FoundLine, 1021> foundLines_{};
  FoundLine* lastFound_ = &foundLines_[0];
  FoundLine& FoundSlot(int64_t number) {
    // The low half serves as well, and divides for less.
    return foundLines_[static_cast<uint32_t>(number) % static_cast<uint32_t>(foundLines_.size())];
  }
  types::ReferenceList refList_;
  bool isolateVars_ = false;
  interfaces::MafMap multiArgFunc_;
  std::string name_;
  std::weak_ptr<interfaces::Producable> producer_;
  types::PendingCommandsPtr createdTokens_ = std::make_shared<types::PendingCommands>();
  std::shared_ptr<types::Algorithm> code_;
  types::Algorithm codeOptimizations_;
  TimePoint waitUntil_{};
  // The latest clock reading Now took, in nanoseconds.
  mutable std::atomic<int64_t> lastNow_{std::numeric_limits<int64_t>::min()};
  std::string varPrefix_;
  std::shared_ptr<types::LoopStack> loopStack_ = std::make_shared<types::LoopStack>();
  std::string workDir_, programDir_;
  std::shared_ptr<types::Algorithm> directAlgorithm_;
  DialectInUse dialect_;
  // Statements of this interpreter running now: more than one while a statement runs others inside it.
  int runningStatements_ = 0;
  int linesInStatements_ = 0;  // ParseInStatement calls under way, one inside another
  std::shared_ptr<interfaces::CallStack> stack_ = std::make_shared<interfaces::CallStack>();
  types::BRegistersPtr registers_;  // none: a fresh bank, made when a save state needs it
  // Returned frames' storage, that the next calls fill instead of making frames, the last returned taken first: a
  // recursion that returns and calls again as deep makes no frame. Each refers to nothing but the emptied token
  // stack, names and pending commands it keeps for its callee; its texts stay, to be written only where the next
  // call's differ.
  static constexpr size_t kSpareFrames = 256;
  std::array<std::shared_ptr<interfaces::StackEntry>, kSpareFrames> spareFrames_;
  size_t spareFrameCount_ = 0;
  double loopStep_ = 1.0;
  std::string loopVariable_;
  bool ignoreMyAudio_ = false;
  std::atomic<EntityState> state_{EntityState::EMPTY};
  EntitySubState subState_{};
  CodeRefPtr lpc_ = std::make_shared<CodeRef>();
  CodeRefPtr breakpoint_ = std::make_shared<CodeRef>(CodeRef{.Line = -1});
  CodeRefPtr errorTrap_ = std::make_shared<CodeRef>(CodeRef{.Line = -1});
  bool outerVars_ = false;
  std::shared_ptr<types::TokenMap> dataMap_ = std::make_shared<types::TokenMap>();
  CallerNames callerNames_;
  // A returning call's own names, pending commands and token stack, emptied, for the next call to take instead of
  // new ones.
  std::vector<std::shared_ptr<types::TokenMap>> spareMaps_;
  std::vector<types::PendingCommandsPtr> sparePending_;
  std::vector<types::TokenListPtr> spareStacks_;
  CodeRefPtr data_ = std::make_shared<CodeRef>();
  types::LoopStateMap loopStates_;
  types::TokenListPtr tokenStack_ = std::make_shared<types::TokenList>();
  int64_t lastExecuted_ = 0;
  int64_t statementsRun_ = 0;
  std::string outChannel_, inChannel_;
  std::string firstString_;
  memory::MemoryMap& memory_;
  std::weak_ptr<interfaces::Interpretable> parent_;
  InterpretablePtr children_;
  InterpretablePtr retired_;
  TimePoint startTime_{};
  int64_t memIndex_;
  types::TokenListPtr params_ = std::make_shared<types::TokenList>();
  bool exitOnEnd_ = false;
  bool debugMe_ = false;
  bool silent_ = false;
  int64_t runStart_ = 0;
  hardware::LayerList hudLayers_{}, gfxLayers_{};
  std::string prompt_;
  int64_t tabWidth_ = 0;
  std::string feedBuffer_;
  std::string specFile_;
  std::string displayPage_ = "HGR1", currentPage_ = "HGR1";
  bool breakable_ = true;
  std::string dosBuffer_;
  bool dosCommand_ = false;
  bool nextBytecolor_ = false;
  std::string characterCapture_;
  char32_t lastChar_ = 0;
  bool suppressFormat_ = false;
  int64_t remoteIndex_ = 0, remIntIndex_ = 0;
  InputMatrix inputMapper_;
  filerecord::FileRecord metaData_;
  bool ignoreSpecial_ = false;
  std::shared_ptr<types::VarManager> local_;
  types::TokenPtr callReturnToken_;
  std::atomic<bool> paused_{false};
  EditorSide editorSide_{*this};
  // The line at the prompt, its cursor, completions and history.
  LineEditor editor_{editorSide_, editorSide_};
  EntityState preCPUState_{};
  std::shared_ptr<interfaces::CommandState> currentCommandState_;
  std::string diskImage_;
  std::string statusText_, videoStatusText_;
  bool saveRestoreText_ = false;
  std::map<std::string, int64_t> labels_;
  Clock& clock_;
  hardware::SlotSoundOutput sound_;

  // The remote session: the client is shared with the receiver task, which
  // alone steps it once the session runs.
  void remoteReceiver(std::stop_token stop);
  void sendRemote(std::vector<uint8_t> message);
  std::mutex remoteMutex_;
  std::shared_ptr<fsclient::FSClient> remote_;
  std::atomic<bool> needRemoteKill_{false};
  std::atomic<bool> receiverRunning_{false};
  std::mutex chatMutex_;
  std::deque<ChatMessage> chatMessages_;
  int64_t remoteMessages_ = 0, remoteBytes_ = 0;
  TimePoint remoteStart_{};
  std::array<int64_t, 256> remotePages_{};
  TriggerTable triggers_{*this};
  // Last: stopped and joined before anything it uses goes.
  std::jthread receiver_;
};

}  // namespace kestrodyn::interpreter
