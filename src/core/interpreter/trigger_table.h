// Triggers: conditions a running program has watched before each statement; the first that holds calls its line
// as a GOSUB would, and RETURN comes back to the statement that was about to run.
//
//   table.Add(-1, condition, 1000);   // evaluated by the interpreters of slots 0 to 7
//   if (table.Test()) return;         // fired: the next turn runs line 1000
//
// A trigger fires once and is removed; none is tested while a trigger's subroutine runs.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/types/code_ref.h"
#include "core/types/token_list.h"

namespace kestrodyn::interfaces {
class Interpretable;
}

namespace kestrodyn::interpreter {

class Interpreter;

struct Trigger {
  int64_t Slot = 0;  // 0 to 9; -1 is each of the slots 0 to 7
  types::TokenListPtr Condition;
  bool Repeat = false;
  bool Done = false;
  std::shared_ptr<types::CodeRef> TargetLine;

  bool IsTrue(interfaces::Interpretable& ent);
  void Reset() { Done = false; }
  void Disable() { Done = true; }
};

class TriggerTable {
 public:
  explicit TriggerTable(Interpreter& owner) : Int(owner) {}

  void Add(int64_t target, types::TokenListPtr condition, int64_t line);
  // True when a trigger fired (the owner has jumped to its line).
  bool Test();
  // A return or pop that brings the call stack back to the trigger's level ends the trigger.
  void Pop();
  void Return();
  void Empty();

  std::vector<std::shared_ptr<Trigger>> List;
  bool InTrigger = false;
  int64_t TriggerLevel = -1;
  Interpreter& Int;
};

}  // namespace kestrodyn::interpreter
