// The names of an interpreter's run states.
#include "core/types/entity_state.h"

namespace kestrodyn::types {

// Turns a run state into display text through a switch with no default label, so a compiler that
// checks enum switches can point out a state added without a name.
std::string String(EntityState state) {
  switch (state) {
    case EntityState::RUNNING:
      return "running";
    case EntityState::RUNNING_INTERACTIVE:
      return "running interactive";
    case EntityState::STOPPED:
      return "stopped";
    case EntityState::EMPTY:
      return "empty";
    case EntityState::RUNNING_FUNCTION:
      return "running function";
    case EntityState::PAUSED:
      return "paused";
    case EntityState::INPUT:
      return "input";
    case EntityState::BREAK:
      return "break";
    case EntityState::EXEC6502:
      return "exec 6502";
    case EntityState::EXEC6502_INTERACTIVE:
      return "exec 6502 interactive";
    case EntityState::REMOTE:
      return "remote";
    case EntityState::PLAYER_STARTING:
      return "player starting";
    case EntityState::PLAYING:
      return "playing";
  }
  // Reached by values outside the enumerators, such as 0 or 1, which the enum's fixed int32_t base
  // allows a variable to hold.
  return "unknown";
}

}  // namespace kestrodyn::types
