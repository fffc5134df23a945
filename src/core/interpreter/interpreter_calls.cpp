// Calls and returns through the call stack, and loop lookups on the loop stack.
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

void emptySpare(types::TokenMap& m) { m.Recycle(); }
void emptySpare(types::PendingCommands& p) { p.Clear(); }
void emptySpare(types::TokenList& l) {
  l.Clear();
  l.Prepared = nullptr;
}

// Kept only when nothing else holds it.
template <class T>
void keepSpare(std::shared_ptr<T>& held, std::vector<std::shared_ptr<T>>& spares) {
  if (!held || held.use_count() != 1 || spares.size() >= kSpares) return;
  emptySpare(*held);
  spares.push_back(std::move(held));
}

}  // namespace

void Interpreter::Call(types::CodeRef target, std::shared_ptr<types::Algorithm> code, types::EntityState state,
                       bool iso, const std::string& prefix, const types::TokenList& stackstate,
                       std::shared_ptr<interfaces::Dialecter> dia) {
  const EntityState s = OwnState();
  if (s != EntityState::RUNNING && s != EntityState::RUNNING_INTERACTIVE) return;
  const CodeRef here = s == EntityState::RUNNING ? *pc_ : *lpc_;
  const CodeRef back = runningBuffered_ ? here : GetNextStatement(here);
  PushFrame(back, target, std::move(code), state, iso, prefix, stackstate, std::move(dia));
}

void Interpreter::CallTrigger(types::CodeRef target, std::shared_ptr<types::Algorithm> code, types::EntityState state,
                              bool iso, const std::string& prefix, const types::TokenList& stackstate,
                              std::shared_ptr<interfaces::Dialecter> dia) {
  const EntityState s = OwnState();
  if (s != EntityState::RUNNING && s != EntityState::RUNNING_INTERACTIVE) return;
  PushFrame(s == EntityState::RUNNING ? *pc_ : *lpc_, target, std::move(code), state, iso, prefix, stackstate,
              std::move(dia));
}

void Interpreter::PushFrame(types::CodeRef back, types::CodeRef target, std::shared_ptr<types::Algorithm> code,
                              types::EntityState state, bool iso, const std::string& prefix,
                              const types::TokenList& stackstate, std::shared_ptr<interfaces::Dialecter> dia) {
  const bool running = OwnState() == EntityState::RUNNING;
  std::shared_ptr<interfaces::StackEntry> e =
      spareFrame_ ? std::move(spareFrame_) : std::make_shared<interfaces::StackEntry>();
  if (e->PC && e->PC.use_count() == 1)
    *e->PC = back;
  else
    e->PC = std::make_shared<CodeRef>(back);
  e->Code = running ? code_ : directAlgorithm_;
  e->State = OwnState();
  e->Locals = local_;
  e->IsolateVars = isolateVars_;
  e->VarPrefix = std::move(varPrefix_);
  // What the callee is given afresh below moves into the frame instead of being copied.
  e->TokenStack = std::move(tokenStack_);
  e->CurrentDialect = dialect_;
  e->DataMap = std::move(dataMap_);
  e->CreatedTokens = std::move(createdTokens_);
  e->LoopVariable = loopVariable_;
  e->LoopStep = static_cast<float>(loopStep_);
  e->LoopStackSize = loopStack_->Size();
  e->Registers = registers_;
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
  varPrefix_ = prefix;
  tokenStack_ = takeSpare(spareStacks_);
  *tokenStack_ = stackstate;
  if (!iso) registers_ = nullptr;
  dataMap_ = takeSpare(spareMaps_);
  createdTokens_ = takeSpare(sparePending_);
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
  // A frame no one else holds gives its fields up instead of copying them.
  const auto take = [owned](auto& field) { return owned ? std::move(field) : field; };
  if (position) {
    if (OwnState() == EntityState::RUNNING) {
      if (e.PC) *pc_ = *e.PC;
      if (e.Code) code_ = take(e.Code);
    } else {
      if (e.PC) *lpc_ = *e.PC;
      if (e.Code) directAlgorithm_ = take(e.Code);
    }
  }
  SetOwnState(e.State);
  local_ = take(e.Locals);
  keepSpare(dataMap_, spareMaps_);
  dataMap_ = e.DataMap ? take(e.DataMap) : std::make_shared<types::TokenMap>();
  isolateVars_ = e.IsolateVars;
  varPrefix_ = take(e.VarPrefix);
  if (e.CurrentDialect) dialect_ = take(e.CurrentDialect);
  registers_ = take(e.Registers);
  keepSpare(createdTokens_, sparePending_);
  createdTokens_ = e.CreatedTokens ? take(e.CreatedTokens) : std::make_shared<types::PendingCommands>();
  loopVariable_ = take(e.LoopVariable);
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
  auto popped = stack_->Pop();
  if (!popped) return Error(none);
  std::shared_ptr<interfaces::StackEntry>& e = *popped;
  const bool owned = e.use_count() == 1;
  RestoreFrame(*e, owned, trimloops, position);
  if (owned) {
    // What the frame refers to goes now, as it went when the frame was dropped.
    e->Code.reset();
    e->Locals.reset();
    keepSpare(e->TokenStack, spareStacks_);
    e->TokenStack.reset();
    e->ErrorTrap.reset();
    e->CurrentDialect.reset();
    e->DataMap.reset();
    e->CreatedTokens.reset();
    e->Registers.reset();
    spareFrame_ = std::move(e);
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
    if (loopStack_->Get(i)->VarName == forvarname) return i;
  return -1;
}

int64_t Interpreter::LoopBase() {
  if (stack_->Size() == 0) return -1;
  return stack_->Get(stack_->Size() - 1)->LoopStackSize - 1;
}

int64_t Interpreter::IndexOfLoopFromBase(const std::string& forvarname) {
  const int64_t base = LoopBase();
  for (int i = loopStack_->Size() - 1; i >= 0 && i > base; i--)
    if (loopStack_->Get(i)->VarName == forvarname) return i;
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
