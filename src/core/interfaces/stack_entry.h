// StackEntry: one saved call frame, what the caller had in force when it was pushed, and its save-state form.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/error.h"
#include "core/types/algorithm.h"
#include "core/types/bregisters.h"
#include "core/types/code_ref.h"
#include "core/types/entity_state.h"
#include "core/types/pending_commands.h"
#include "core/types/token_list.h"
#include "core/types/token_map.h"

namespace kestrodyn::types {
class VarManager;
}

namespace kestrodyn::interfaces {

class Dialecter;

// One saved call frame: what the caller had in force when the frame was
// pushed, restored when it is popped.
struct StackEntry {
  std::shared_ptr<types::CodeRef> PC;  // where execution resumes
  std::shared_ptr<types::Algorithm> Code;
  types::EntityState State{};
  std::shared_ptr<types::VarManager> Locals;
  bool IsolateVars = false;
  std::string VarPrefix;
  types::TokenListPtr TokenStack;
  std::shared_ptr<types::CodeRef> ErrorTrap;
  std::shared_ptr<Dialecter> CurrentDialect;
  std::shared_ptr<types::TokenMap> DataMap;
  types::PendingCommandsPtr CreatedTokens;
  std::string LoopVariable;
  float LoopStep = 0;
  int64_t LoopStackSize = 0;
  types::BRegisters Registers;
  // Set by the call that made the frame when the registers were as a new set has them, buffer aside.
  bool RegistersClear = false;

  static constexpr std::size_t kWords = 8;

  // The save-state form: the loop variable blank-padded in four words, the
  // step's bytes reversed, the loop stack size, and the line and statement
  // to resume at.
  std::vector<uint64_t> MarshalBinary() const;
  // Fields outside the form come back empty.
  Error UnmarshalBinary(std::span<const uint64_t> words);
};

}  // namespace kestrodyn::interfaces
