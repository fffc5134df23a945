// Child interpreters: a language switch, a spawned interpreter or a program file run by name hands the slot to a
// child that shares the parent's machine; the two links between them.
#include "core/interfaces/command_list.h"
#include "core/interfaces/commander.h"
#include "core/interfaces/dialecter.h"
#include "core/interpreter/interpreter.h"
#include "core/memory/memory_management_unit.h"
#include "core/memory/memory_map.h"
#include "core/types/var_manager.h"

namespace kestrodyn::interpreter {

void Interpreter::KeepForChild() {
  keptForChild_.clear();
  if (!local_) return;
  const int slot = static_cast<int>(memIndex_);
  for (const auto& [from, to] : local_->Footprint()) {
    KeptSpan& kept = keptForChild_.emplace_back(KeptSpan{.from = from, .words = {}});
    kept.words.reserve(static_cast<size_t>(to - from));
    for (int64_t a = from; a < to; a++) kept.words.push_back(memory_.ReadInterpreterMemory(slot, static_cast<int>(a)));
  }
}

void Interpreter::PutBackKept() {
  if (keptForChild_.empty()) return;
  const int slot = static_cast<int>(memIndex_);
  for (const KeptSpan& kept : keptForChild_)
    memory_.WriteInterpreterWords(slot, static_cast<int>(kept.from), kept.words.data(),
                                  static_cast<int>(kept.words.size()));
  keptForChild_.clear();
}

// The child knows its parent at once; the parent learns of the child only when the caller links it (SetChild).
InterpretablePtr Interpreter::NewChild(const std::string& name) {
  KeepForChild();
  auto made = NewInterpreter(name, dialect_, shared_from_this(), memory_, memIndex_, specFile_, &clock_);
  // Only a bad slot or a missing dialect fail, and a running interpreter has neither.
  if (!made) {
    keptForChild_.clear();
    return nullptr;
  }
  (*made)->SetProducer(GetProducer());
  return *made;
}

InterpretablePtr Interpreter::NewChildWithParamsAndTask(const std::string& name, const std::string& dialectname,
                                                        types::TokenListPtr params, const std::string& task) {
  KeepForChild();
  auto made = NewInterpreter(name, dialect_, shared_from_this(), memory_, memIndex_, specFile_, &clock_);
  if (!made) {
    keptForChild_.clear();
    return nullptr;
  }
  std::shared_ptr<Interpreter> child = *made;
  child->SetProducer(GetProducer());
  auto own = std::make_shared<types::TokenList>();
  own->Open = true;
  if (params) own->Content = params->Content;
  child->SetParams(own);
  memory_.BlockMapper(memIndex_).Reset(true);
  // A language that cannot be had leaves the child in the parent's.
  (void)child->Bootstrap(dialectname, true);
  types::TokenList tl;
  tl.Open = true;
  tl.Push(types::NewToken(types::TokenType::STRING, task));
  auto scope = std::make_shared<types::Algorithm>(*child->directAlgorithm_);
  // The load runs as a line typed at the child's prompt runs: a Logo file's lines call the procedures they define,
  // reporters included, and what they leave pending runs after them. The other languages' loads store the program
  // that Run starts.
  child->workDir_ = workDir_;
  child->SetOwnState(EntityState::RUNNING_INTERACTIVE);
  Error err;
  if (auto load = child->dialect_->GetCommands().Get("load"))
    err = load->Execute(nullptr, *child, tl, scope, *child->lpc_).second;
  else
    err = Error("I DON'T KNOW HOW TO LOAD");
  child->FinishDirectLine();
  if (err) child->EndProgram();
  child->workDir_ = workDir_;
  child->exitOnEnd_ = true;
  return child;
}

void Interpreter::RegisterWithParent() {
  if (auto p = parent_.lock()) p->SetChild(shared_from_this());
}

void Interpreter::DeregisterWithParent() {
  auto p = parent_.lock();
  if (!p) return;
  p->SetChild(nullptr);
  parent_.reset();
}

}  // namespace kestrodyn::interpreter
