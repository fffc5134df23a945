// Running statements: Run, one turn of the stored and the direct program, state-based commands, entering lines,
// the direct token buffer, error traps and events; resets and dialect switching.
#include "base/clock.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/hardware/apple2helpers/cpu.h"
#include "core/hardware/apple2helpers/dos_files.h"
#include "core/hardware/apple2_io_chip.h"
#include "core/debug/debug_log.h"
#include "core/interfaces/command_list.h"
#include "core/interfaces/commander.h"
#include "core/interfaces/dialecter.h"
#include "core/interpreter/dialect_registry.h"
#include "core/interpreter/interpreter.h"
#include "api/client.h"
#include "core/memory/memory_map.h"
#include "core/settings/settings.h"
#include "core/syncmanager/variable_syncher.h"
#include "files/file_layer.h"
#include "files/path.h"
#include "fmt/kfmt.h"

namespace kestrodyn::interpreter {

void Interpreter::Run(bool keepvars) {
  if (!keepvars) {
    Zero(false);
    PurgeOwnedVariables();
  }
  Reset();
  for (auto& [name, cmd] : dialect_->GetCommands().Content)
    if (cmd) cmd->BeforeRun(*this);
  if (pc_->Line >= 0) SetOwnState(EntityState::RUNNING);
  if (auto conn = api::CONN(); conn && !conn->Session().empty())
    (void)syncmanager::Sync()->SetSyncKey(settings::SharedVariableKey.Get());
  for (int n = 0; n < 4; n++) memory_.IntSetPaddleValue(memIndex_, n, 127);
  PreOptimizer();
  runStart_ = clock_.NowNanos();
  if (debugMe_) debug::SetDebug(true);
  // The chip's own hooks, which hold it weakly: the processor outlives the chips of the slot's rebuilds.
  if (auto chip = hardware::FindIOChip(memory_, static_cast<int>(memIndex_))) chip->InstallHooks();
}

[[gnu::always_inline]] inline bool Interpreter::BreakRequested() {
  // A break comes as a key: while the ring the slot's input reaches holds none, there is none to look for.
  const int keys = memory_.GetKeyIndex(memIndex_);
  const int target = keys < 0 ? static_cast<int>(memIndex_) : keys;
  const memory::WordCell* ring = memory_.Data.get() + int64_t{target} * memory::kSlotWords;
  if (static_cast<unsigned>(target) < memory::kSlots &&
      memory::Load(ring[memory::cell::KeyHead]) == memory::Load(ring[memory::cell::KeyTail]))
    return false;
  return BreakRequestedSlow();
}

bool Interpreter::BreakRequestedSlow() {
  if (!dialect_->HasCBreak(*this) || !breakable_) return false;
  editor_.SetNeedsPrompt(true);
  editor_.SetBuffer({});
  if (Error err = HaltForBreak()) dialect_->HandleException(*this, err);
  return true;
}

const types::Line* Interpreter::LineOf(const types::Algorithm& prog, int64_t line) {
  if (!codeOptimizations_.C->empty()) {
    if (auto it = codeOptimizations_.C->find(line); it != codeOptimizations_.C->end()) return &it->second;
  }
  return FindLine(prog, line);
}

void Interpreter::CloseDosFiles() {
  EndOutput();
  if (auto fl = files::Layer()) (void)fl->DOSCLOSEALL();
}

void Interpreter::EndOutput() {
  if (outChannel_.empty()) return;
  if (auto sink = apple2helpers::GetDOSFiles()) sink->DOSCLOSE(files::GetPath(outChannel_), files::GetFilename(outChannel_));
  outChannel_.clear();
}

void Interpreter::RunOne(types::CodeRef& pc, const std::shared_ptr<types::Algorithm>& code, bool direct,
                         const types::Line* checked) {
  const int64_t line = pc.Line, statement = pc.Statement;
  // Languages replaced by the statements before have ended their statements, unless this one runs inside one.
  if (runningStatements_ == 0) dialect_.ReleaseRetired();
  // A statement that switches the language changes the title; a language keeps the title it was made with.
  interfaces::Dialecter* const dialect = dialect_.get();
  // An optimized form of the line, when there is one, runs in its place.
  const types::Line* l = checked != nullptr && codeOptimizations_.C->empty() ? checked : LineOf(*code, line);
  if (!l || statement < 0 || statement >= static_cast<int64_t>(l->size())) {
    SetOwnState(EntityState::STOPPED);
    return;
  }
  const types::Statement& stored = (*l)[static_cast<size_t>(statement)];
  // While the program stays as it is, the line found here still holds the statement after this one.
  const types::AlgorithmHolder* const holder = checked ? code->C.get() : nullptr;
  const uint64_t generation = holder ? holder->Generation() : 0;
  pc.SubIndex = 0;
  ++statementsRun_;
  struct Running {
    int& count;
    ~Running() { --count; }
  } running{++runningStatements_};
  const Error err = dialect->RunStored(stored, *this, code, direct ? lpc_ : pc_);
  if (err) {
    dialect_->HandleException(*this, err);
    if (direct) SetOwnState(EntityState::STOPPED);
  }
  if (currentCommandState_) return;
  const EntityState now = OwnState();
  const EntityState cpuState = direct ? EntityState::EXEC6502_INTERACTIVE : EntityState::EXEC6502;
  const EntityState runState = direct ? EntityState::RUNNING_INTERACTIVE : EntityState::RUNNING;
  if (now == cpuState) {
    const CodeRef next = GetNextStatement(pc);
    pc = CodeRef{.Line = next.Line, .Statement = next.Statement, .Token = next.Token};
    if (next.Line < 0 && !direct) preCPUState_ = EntityState::STOPPED;
  } else if (now == runState) {
    const bool sameTitle = dialect_.get() == dialect || dialect_->GetTitle() == dialect->GetTitle();
    if (sameTitle && pc.Line == line && pc.Statement == statement && pc.SubIndex == 0) {
      const bool unchanged = holder && code->C.get() == holder && holder->Generation() == generation &&
                             &Walked() == code.get() && codeOptimizations_.C->empty() &&
                             pc.Token < stored.Size();
      // l is read only while the program is as it was: a statement may have deleted its own line.
      const CodeRef next = !unchanged ? GetNextStatement(pc)
                           : statement + 1 < static_cast<int64_t>(l->size())
                               ? CodeRef{.Line = line, .Statement = statement + 1}
                               : CodeRef{.Line = LineAfter(*code, line)};
      if (next.Line < 0) {
        if (!direct) {
          SetOwnState(EntityState::STOPPED);
          CloseDosFiles();
          return;
        }
        if (createdTokens_->Empty()) {
          SetOwnState(EntityState::STOPPED);
          return;
        }
      }
      pc = CodeRef{.Line = next.Line, .Statement = next.Statement};
    } else if (pc.Line < 0 && !direct) {
      // A statement that moved past the last one itself (a finished NEXT there) ends the program as running off
      // its end does: no break, so the screen stays as the program left it.
      SetOwnState(EntityState::STOPPED);
      CloseDosFiles();
      return;
    } else {
      pc.Token = 0;
    }
    if (hudLookups_.load(std::memory_order_relaxed) != savedAtLookup_) SaveCPOS();
  } else if (!direct) {
    CloseDosFiles();
  }
}

void Interpreter::RunCommandState(types::CodeRef& pc, bool direct) {
  auto cs = currentCommandState_;
  auto& cmd = *cs->CurrentCommand;
  Error err;
  switch (subState_) {
    case EntitySubState::INIT:
      err = cmd.StateInit(nullptr, *this, cs->Params, cs->Scope, cs->PC).second;
      if (subState_ == EntitySubState::INIT) subState_ = EntitySubState::EXEC;
      break;
    case EntitySubState::SLEEPING:
      if (cs->SleepCounter < 1) {
        subState_ = cs->PostSleepState;
      } else {
        cs->SleepCounter--;
        Wait(1'000'000);
      }
      return;
    case EntitySubState::EXEC:
      err = cmd.StateExec(nullptr, *this, cs->Params, cs->Scope, cs->PC).second;
      break;
    case EntitySubState::DONE: {
      err = cmd.StateDone(nullptr, *this, cs->Params, cs->Scope, cs->PC).second;
      currentCommandState_.reset();
      const CodeRef next = GetNextStatement(pc);
      if (next.Line >= 0 || !createdTokens_->Empty()) {
        pc = CodeRef{.Line = next.Line, .Statement = next.Statement};
      } else {
        SetOwnState(EntityState::STOPPED);
        if (!direct) CloseDosFiles();
        return;
      }
      break;
    }
    default:
      if (subState_ == kSubStateHalt && direct)
        if (Error h = Halt()) dialect_->HandleException(*this, h);
      return;
  }
  if (err) dialect_->HandleException(*this, err);
}

void Interpreter::RunStatement() {
  (void)WaitForWorld();
  if (children_) {
    if (children_->IsRunningDirect())
      children_->RunStatementDirect();
    else if (children_->IsRunning())
      children_->RunStatement();
    return;
  }
  if (BreakRequested()) return;
  if (OwnState() != EntityState::RUNNING) {
    DebugOff();
    return;
  }
  if (!triggers_.List.empty() && !triggers_.InTrigger && triggers_.Test()) return;
  if (IsWaiting()) return;
  if (currentCommandState_) {
    RunCommandState(*pc_, false);
    return;
  }
  if (!createdTokens_->Empty() && RunBuffered(code_, pc_, false)) return;
  const types::Line* valid = ValidLine(*pc_);
  if (!valid) {
    DebugOff();
    SetOwnState(EntityState::STOPPED);
    (void)Halt();
    return;
  }
  RunOne(*pc_, code_, false, &Walked() == code_.get() ? valid : nullptr);
}

bool Interpreter::RunBuffered(const std::shared_ptr<types::Algorithm>& code, const CodeRefPtr& pc, bool direct) {
  const std::shared_ptr<const types::TokenList> tl = createdTokens_->Take();
  if (!tl) return false;
  ++statementsRun_;
  Error err;
  {
    // Restored, not lowered: a reporter's body may run buffered commands of its own inside this one.
    struct Restored {
      bool& flag;
      bool was;
      ~Restored() { flag = was; }
    } restored{runningBuffered_, runningBuffered_};
    runningBuffered_ = true;
    err = dialect_->ExecuteDirectCommand(*tl, *this, code, pc);
  }
  if (err) {
    dialect_->HandleException(*this, err);
    if (direct) SetOwnState(EntityState::STOPPED);
    createdTokens_->Clear();
  }
  return true;
}

void Interpreter::RunStatementDirect() {
  (void)WaitForWorld();
  if (children_) {
    if (children_->IsRunningDirect())
      children_->RunStatementDirect();
    else if (children_->IsRunning())
      children_->RunStatement();
    return;
  }
  if (BreakRequested()) return;
  if (OwnState() != EntityState::RUNNING_INTERACTIVE) return;
  if (IsWaiting()) return;
  if (currentCommandState_) {
    RunCommandState(*lpc_, true);
    return;
  }
  if (RunBuffered(directAlgorithm_, lpc_, true)) return;
  const types::Line* valid = ValidLine(*lpc_);
  if (!valid) {
    SetOwnState(EntityState::STOPPED);
    return;
  }
  RunOne(*lpc_, directAlgorithm_, true, &Walked() == directAlgorithm_.get() ? valid : nullptr);
}

void Interpreter::PreOptimizer() {
  codeOptimizations_ = types::Algorithm();
  codeOptimizations_.Changed = true;
  std::shared_ptr<types::Algorithm> prog;
  if (IsRunning())
    prog = code_;
  else if (IsRunningDirect())
    prog = directAlgorithm_;
  else
    return;
  for (const auto& [number, line] : *prog->C) dialect_->CheckOptimize(number, line.String(), codeOptimizations_);
}

void Interpreter::Parse(const std::string& text) {
  if (children_) {
    children_->Parse(text);
    return;
  }
  createdTokens_ = std::make_shared<types::PendingCommands>();
  (void)dialect_->Parse(*this, text);
  if (GetHUDLayerByID("TEXT").second) apple2helpers::TextHideCursor(*this);
}

void Interpreter::ParseImm(const std::string& text) {
  SetDisabled(false);
  Parse(text);
  FinishDirectLine();
}

void Interpreter::FinishDirectLine() {
  while (IsRunningDirect()) {
    // Sleep out a pending wait rather than spin through it.
    const TimePoint until = GetWaitUntil();
    const TimePoint now = Now();
    if (now < until) clock_.Sleep(std::chrono::duration_cast<std::chrono::nanoseconds>(until - now));
    RunStatementDirect();
  }
}

Error Interpreter::ParseInStatement(const std::string& text) {
  if (children_) return children_->ParseInStatement(text);
  constexpr int kDeepest = 16;
  if (linesInStatements_ >= kDeepest) return Error("OUT OF MEMORY");
  struct Nested {
    int& depth;
    ~Nested() { --depth; }
  } nested{++linesInStatements_};
  // What the calling statement runs in comes back after the line: its direct line and place, the commands
  // waiting behind it, its calls, and the program's state, unless the line itself chose another (RUN, a GOTO).
  // The line's own calls return into the line, not on into the caller's frames.
  const auto direct = directAlgorithm_;
  const auto place = lpc_;
  const CodeRef at = *lpc_;  // the line's own place is written into the same record
  const auto pending = createdTokens_;
  const auto calls = stack_;
  const EntityState state = OwnState();
  stack_ = std::make_shared<interfaces::CallStack>();
  Parse(text);
  // A stored line, an empty one or one refused starts no direct line of its own.
  const bool started = directAlgorithm_ != direct;
  bool broke = false;
  while (started && IsRunningDirect()) {
    if (BreakRequested()) {
      broke = true;
      break;
    }
    const TimePoint until = GetWaitUntil();
    const TimePoint now = Now();
    if (now < until) clock_.Sleep(std::chrono::duration_cast<std::chrono::nanoseconds>(until - now));
    RunStatementDirect();
  }
  directAlgorithm_ = direct;
  lpc_ = place;
  *lpc_ = at;
  createdTokens_ = pending;
  stack_ = calls;
  if (OwnState() == EntityState::STOPPED) SetOwnState(state);
  // The break that ended the line ends what typed it too.
  if (broke)
    if (Error err = Halt()) dialect_->HandleException(*this, err);
  return {};
}

types::TokenPtr Interpreter::ParseTokensForResult(const types::TokenList& tokens) {
  if (children_) return children_->ParseTokensForResult(tokens);
  auto [t, err] = dialect_->ParseTokensForResult(*this, tokens);
  if (!t) return nullptr;
  return types::MakeToken(*t);
}

void Interpreter::BufferCommands(types::TokenListPtr commands, int64_t times) {
  createdTokens_->PushFront(commands, times);
}

void Interpreter::BufferEmpty() {
  createdTokens_->Clear();
  kfmt::Println("CLEAR");
}

bool Interpreter::HandleError() {
  if (OwnState() != EntityState::RUNNING) return false;
  if (errorTrap_->Line == -1 || !code_->ContainsKey(errorTrap_->Line)) return false;
  *breakpoint_ = CodeRef{.Line = pc_->Line, .Statement = pc_->Statement};
  *pc_ = *errorTrap_;
  return true;
}

void Interpreter::HandleEvent(const interfaces::Event& e) {
  if (e.Name != "VARCHANGE") return;
  if (e.Target == "SPEED")
    SetSpeed(e.IntParam % 256);
  else if (e.Target == "HCOLOR")
    apple2helpers::SetHCOLOR(*this, static_cast<int>(e.IntParam));
}

// Resets and dialect switching.

void Interpreter::Zero(bool) {
  refList_.clear();
  dialect_->InitVarmap(*this, local_);
  isolateVars_ = false;
  outerVars_ = false;
  labels_.clear();
  registers_ = nullptr;
  SetOwnState(EntityState::EMPTY);
  stack_->Clear();
  tokenStack_ = std::make_shared<types::TokenList>();
  tokenStack_->Open = true;
  dataMap_ = std::make_shared<types::TokenMap>();
  *pc_ = CodeRef{};
  *data_ = CodeRef{};
  *errorTrap_ = CodeRef{};
  *breakpoint_ = CodeRef{};
  varPrefix_.clear();
  loopStates_ = types::LoopStateMap{};
  multiArgFunc_ = interfaces::MafMap{};
  lastExecuted_ = 0;
  createdTokens_ = std::make_shared<types::PendingCommands>();
  SetMemory(int64_t{0x20}, 0);
  SetMemory(int64_t{0x21}, 40);
  SetMemory(int64_t{0x22}, 0);
  SetMemory(int64_t{0x23}, 24);
  loopStep_ = 1.0;
  loopVariable_.clear();
  loopStack_->Clear();
  firstString_.clear();
}

void Interpreter::Clear() {
  SetOwnState(EntityState::EMPTY);
  stack_->Clear();
  code_ = std::make_shared<types::Algorithm>();
  code_->Changed = true;
  codeOptimizations_ = types::Algorithm();
  codeOptimizations_.Changed = true;
  // An empty program's digest never changes: worked out once, not at every NEW.
  static const std::string kEmptyChecksum = types::Algorithm().Checksum();
  (void)syncmanager::Sync()->SetSyncKey(kEmptyChecksum);
}

void Interpreter::Reset() {
  const int64_t low = code_->GetLowIndex();
  pc_->Line = low;
  pc_->Statement = 0;
  pc_->Token = 0;
  errorTrap_->Line = -1;
  // No error has been taken in this run yet.
  breakpoint_->Line = -1;
  kfmt::Printf("After reset, first line is %d\n", low);
}

Error Interpreter::Bootstrap(const std::string& dialectShortName, bool silent) {
  std::string name = dialectShortName;
  bool keep = false;
  const std::string title = dialect_->GetTitle();
  if (name == "classic") {
    if (title == "INTEGER+") name = "int", keep = true;
    if (title == "Applesoft+") name = "fp", keep = true;
  } else if (name == "plus") {
    if (title == "INTEGER") name = "int +", keep = true;
    if (title == "Applesoft") name = "fp +", keep = true;
  }
  auto dia = MakeDialect(name);
  if (!dia) return Error("INVALID DIALECT [" + name + "]");
  SetDialect(std::move(dia), keep, silent);
  SaveCPOS();
  return {};
}

void Interpreter::SetDialect(std::shared_ptr<interfaces::Dialecter> dialect, bool preserve, bool silent) {
  dialect_ = std::move(dialect);
  dialect_->InitVDU(*this, silent);
  if (!preserve) {
    Clear();
    // The new language lays its variables out its own way: the old store goes, and it builds its own.
    local_.reset();
    PurgeOwnedVariables();
  }
  // A kept frame would bring the old dialect back on its return.
  stack_->Clear();
  (void)Halt();
}

}  // namespace kestrodyn::interpreter
