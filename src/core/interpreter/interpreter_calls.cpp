// Calls and returns through the call stack, and loop lookups on the loop stack.
#include <cstring>
#include <type_traits>

#include "core/interfaces/stack_entry.h"
#include "core/interpreter/interpreter.h"

namespace kestrodyn::interpreter {

namespace {

// Enough for a call inside a call inside a call, the usual depth of what returns at once.
constexpr size_t kSpares = 16;

template <class T>
std::shared_ptr<T> takeSpare(std::vector<std::shared_ptr<T>>& spares) {
  if (spares.empty()) return std::make_shared<T>();
  std::shared_ptr<T> t = std::move(spares.back());
  spares.pop_back();
  return t;
}

void emptySpare(types::TokenMap& m) {
  if (!m.Content.empty()) m.Recycle();
}
void emptySpare(types::PendingCommands& p) { p.Clear(); }
void emptySpare(types::TokenList& l) {
  l.Content.clear();
  l.Prepared.reset();
}

// Kept only when nothing else holds it.
template <class T>
void keepSpare(std::shared_ptr<T>& held, std::vector<std::shared_ptr<T>>& spares) {
  if (!held || held.use_count() != 1 || spares.size() >= kSpares) return;
  emptySpare(*held);
  spares.push_back(std::move(held));
}

// A callee's own object left in a frame about to be kept: it stays there, emptied, for the next call that takes
// the frame, when nothing else holds it.
template <class T>
void keepInFrame(std::shared_ptr<T>& held) {
  if (!held) return;
  if (held.use_count() == 1)
    emptySpare(*held);
  else
    held.reset();
}

// The caller's object into the frame, and the frame's kept one, or a spare, to the callee.
template <class T>
void handOver(std::shared_ptr<T>& field, std::shared_ptr<T>& now, std::vector<std::shared_ptr<T>>& spares) {
  field.swap(now);
  if (!now) now = takeSpare(spares);
}

// As to = from, with nothing done for what is the same already (most often two empty lists).
void copyList(types::TokenList& to, const types::TokenList& from) {
  if (!to.Content.empty() || !from.Content.empty()) to.Content = from.Content;
  to.Open = from.Open;
  if (to.Prepared != from.Prepared) to.Prepared = from.Prepared;
}

// Into a frame's field, empty while the frame is spare: a copy made and moved in costs less than an assignment.
template <class T>
[[gnu::always_inline]] inline void hold(std::shared_ptr<T>& field, const std::shared_ptr<T>& value) {
  field = std::shared_ptr<T>(value);
}

// The names compared here are a few characters: a loop over them costs less than a call to compare them.
[[gnu::always_inline]] inline void copyText(std::string& to, const std::string& from) {
  const size_t n = from.size();
  if (to.size() == n) {
    size_t i = 0;
    while (i < n && to[i] == from[i]) ++i;
    if (i == n) return;
  }
  to = from;
}

// A variable prefix is empty outside procedures, and in a recursion as long as the names of its frames: compared a
// block at a time.
[[gnu::always_inline]] inline void copyPrefix(std::string& to, const std::string& from) {
  const size_t n = from.size();
  if (to.size() == n && (n == 0 || std::memcmp(to.data(), from.data(), n) == 0)) return;
  to = from;
}

}  // namespace

bool Interpreter::CallReturnsTo(types::CodeRef& back) {
  const EntityState s = OwnState();
  if (s != EntityState::RUNNING && s != EntityState::RUNNING_INTERACTIVE) return false;
  const CodeRef here = s == EntityState::RUNNING ? *pc_ : *lpc_;
  back = runningBuffered_ ? here : GetNextStatement(here);
  return true;
}

void Interpreter::Call(types::CodeRef target, std::shared_ptr<types::Algorithm> code, types::EntityState state,
                       bool iso, const std::string& prefix, const types::TokenList& stackstate,
                       std::shared_ptr<interfaces::Dialecter> dia) {
  CodeRef back;
  if (CallReturnsTo(back)) PushFrame(back, target, std::move(code), state, iso, &prefix, &stackstate, std::move(dia));
}

void Interpreter::CallWithin(types::CodeRef target, std::shared_ptr<types::Algorithm> code, types::EntityState state) {
  CodeRef back;
  if (CallReturnsTo(back)) PushFrame(back, target, std::move(code), state, false, nullptr, nullptr, nullptr);
}

void Interpreter::CallTrigger(types::CodeRef target, std::shared_ptr<types::Algorithm> code, types::EntityState state,
                              bool iso, const std::string& prefix, const types::TokenList& stackstate,
                              std::shared_ptr<interfaces::Dialecter> dia) {
  const EntityState s = OwnState();
  if (s != EntityState::RUNNING && s != EntityState::RUNNING_INTERACTIVE) return;
  PushFrame(s == EntityState::RUNNING ? *pc_ : *lpc_, target, std::move(code), state, iso, &prefix, &stackstate,
            std::move(dia));
}

void Interpreter::PushFrame(types::CodeRef back, types::CodeRef target, std::shared_ptr<types::Algorithm> code,
                            types::EntityState state, bool iso, const std::string* prefix,
                            const types::TokenList* stackstate, std::shared_ptr<interfaces::Dialecter> dia) {
  const bool running = OwnState() == EntityState::RUNNING;
  std::shared_ptr<interfaces::StackEntry> e = spareFrameCount_ > 0 ? std::move(spareFrames_[--spareFrameCount_])
                                                                    : std::make_shared<interfaces::StackEntry>();
  if (e->PC && e->PC.use_count() == 1)
    *e->PC = back;
  else
    e->PC = std::make_shared<CodeRef>(back);
  hold(e->Code, running ? code_ : directAlgorithm_);
  e->State = OwnState();
  hold(e->Locals, local_);
  e->IsolateVars = isolateVars_;
  copyPrefix(e->VarPrefix, varPrefix_);
  // What the callee is given afresh moves into the frame instead of being copied.
  handOver(e->TokenStack, tokenStack_, spareStacks_);
  hold(e->CurrentDialect, static_cast<const std::shared_ptr<interfaces::Dialecter>&>(dialect_));
  handOver(e->DataMap, dataMap_, spareMaps_);
  handOver(e->CreatedTokens, createdTokens_, sparePending_);
  copyText(e->LoopVariable, loopVariable_);
  e->LoopStep = static_cast<float>(loopStep_);
  e->LoopStackSize = loopStack_->Size();
  hold(e->Registers, registers_);
  const interfaces::StackEntry& saved = *e;
  stack_->Push(std::move(e));

  const CodeRef at{.Line = target.Line, .Statement = target.Statement, .Token = target.Token, .SubIndex = -66};
  if (running) {
    *pc_ = at;
    if (code) code_ = std::move(code);
  } else {
    *lpc_ = at;
    if (code) directAlgorithm_ = std::move(code);
  }
  SetOwnState(state);
  isolateVars_ = false;
  if (prefix) copyPrefix(varPrefix_, *prefix);
  if (!stackstate) stackstate = saved.TokenStack.get();
  if (stackstate)
    copyList(*tokenStack_, *stackstate);
  else
    copyList(*tokenStack_, types::TokenList{});
  if (!iso) registers_ = nullptr;
  if (dia) dialect_ = std::move(dia);
  loopStep_ = 0;
}

namespace {
void TrimLoops(types::LoopStack& loops, int64_t keep) {
  while (loops.Size() > keep && loops.Size() > 0) loops.Remove(loops.Size() - 1);
}
}  // namespace

void Interpreter::RestoreFrame(interfaces::StackEntry& e, bool owned, bool trimloops, bool position) {
  if (trimloops) TrimLoops(*loopStack_, e.LoopStackSize);
  // A frame no one else holds gives its fields up instead of copying them; what is already in place stays.
  const auto take = [owned](auto& to, auto& field) {
    if (owned)
      to = std::move(field);
    else
      to = field;
  };
  const auto share = [&take](auto& to, auto& field) {
    if (to != field) take(to, field);
  };
  if (position) {
    if (OwnState() == EntityState::RUNNING) {
      if (e.PC) *pc_ = *e.PC;
      if (e.Code) share(code_, e.Code);
    } else {
      if (e.PC) *lpc_ = *e.PC;
      if (e.Code) share(directAlgorithm_, e.Code);
    }
  }
  SetOwnState(e.State);
  share(local_, e.Locals);
  // An owned frame takes the callee's names and pending commands in exchange, to keep for the next call.
  const auto exchange = [owned](auto& now, auto& field, auto& spares) {
    if (owned) {
      now.swap(field);
    } else {
      keepSpare(now, spares);
      now = field;
    }
    if (!now) now = std::make_shared<typename std::remove_reference_t<decltype(now)>::element_type>();
  };
  exchange(dataMap_, e.DataMap, spareMaps_);
  isolateVars_ = e.IsolateVars;
  copyPrefix(varPrefix_, e.VarPrefix);
  if (e.CurrentDialect) take(dialect_, e.CurrentDialect);
  share(registers_, e.Registers);
  exchange(createdTokens_, e.CreatedTokens, sparePending_);
  copyText(loopVariable_, e.LoopVariable);
  loopStep_ = e.LoopStep;
  // What the callee left on the token stack survives the return, in a list of the caller's own.
  if (tokenStack_ && tokenStack_.use_count() == 1) {
    tokenStack_->Open = true;
  } else {
    auto kept = std::make_shared<types::TokenList>();
    if (tokenStack_) kept->Content = tokenStack_->Content;
    kept->Open = true;
    tokenStack_ = std::move(kept);
  }
}

Error Interpreter::PopFrame(bool trimloops, bool position, const char* none) {
  std::vector<std::shared_ptr<interfaces::StackEntry>>& frames = stack_->Content;
  if (frames.empty()) return Error(none);
  std::shared_ptr<interfaces::StackEntry> e = std::move(frames.back());
  frames.pop_back();
  const bool owned = e.use_count() == 1;
  RestoreFrame(*e, owned, trimloops, position);
  if (owned) {
    // What the frame refers to goes now, as it went when the frame was dropped; what only it holds stays.
    e->Code.reset();
    e->Locals.reset();
    keepInFrame(e->TokenStack);
    e->ErrorTrap.reset();
    e->CurrentDialect.reset();
    keepInFrame(e->DataMap);
    keepInFrame(e->CreatedTokens);
    e->Registers.reset();
    if (spareFrameCount_ < kSpareFrames) {
      spareFrames_[spareFrameCount_++] = std::move(e);
    } else {
      // A frame not kept gives its objects to the spares.
      keepSpare(e->TokenStack, spareStacks_);
      keepSpare(e->DataMap, spareMaps_);
      keepSpare(e->CreatedTokens, sparePending_);
    }
  }
  return {};
}

Error Interpreter::Return(bool trimloops) {
  // Iterates instead of recursing: a chain of direct frames unwinds in one call.
  for (;;) {
    if (Error err = PopFrame(trimloops, true, "Attempt to return when not in subroutine/function")) return err;
    lpc_->SubIndex = stack_->Size();
    // A typed line's call never unwinds on into the frames a stopped program keeps below it.
    const bool intoStopped = OwnState() != EntityState::RUNNING && stack_->Size() > 0 &&
                             stack_->Content.back()->State == EntityState::RUNNING;
    if (createdTokens_->Empty() && lpc_->Line == -1 && stack_->Size() > 0 && !intoStopped) continue;
    triggers_.Return();
    return {};
  }
}

Error Interpreter::ReturnFromProc(types::TokenPtr value) {
  Error err = Return(true);
  callReturnToken_ = std::move(value);
  return err;
}

Error Interpreter::Pop(bool trimloops) {
  if (Error err = PopFrame(trimloops, false, "RETURN WITHOUT GOSUB ERROR")) return err;
  triggers_.Pop();
  return {};
}

Error Interpreter::CallUserFunction(const std::string&, const types::TokenList&) {
  if (OwnState() == EntityState::RUNNING_FUNCTION) return Error("Function in Function Error");
  return {};
}

int64_t Interpreter::IndexOfLoop(const std::string& forvarname) {
  for (int i = loopStack_->Size() - 1; i >= 0; i--)
    if (loopStack_->At(i)->VarName == forvarname) return i;
  return -1;
}

int64_t Interpreter::LoopBase() {
  if (stack_->Size() == 0) return -1;
  return stack_->Get(stack_->Size() - 1)->LoopStackSize - 1;
}

int64_t Interpreter::IndexOfLoopFromBase(const std::string& forvarname) {
  const int64_t base = LoopBase();
  for (int i = loopStack_->Size() - 1; i >= 0 && i > base; i--)
    if (loopStack_->At(i)->VarName == forvarname) return i;
  return -1;
}

void Interpreter::ReturnAll(bool trimloops) {
  while (stack_->Size() > 0) (void)Return(trimloops);
}

// A stopped program keeps its subroutine frames, so that CONT goes on inside the subroutine and its RETURN comes
// back. Frames of a typed line, or of other code the program called into, are returned from: nothing continues
// them, and the stop position must lie in the program the kept frames return into.
void Interpreter::ReturnForStop() {
  const auto ofProgram = [this](const interfaces::StackEntry& e) {
    return e.State == EntityState::RUNNING && e.Code && code_ && e.Code->C == code_->C;
  };
  while (stack_->Size() > 0 && !ofProgram(*stack_->Content.back())) (void)Return(false);
  for (const auto& e : stack_->Content) {
    if (!ofProgram(*e)) {
      ReturnAll(false);
      return;
    }
  }
}

}  // namespace kestrodyn::interpreter
