// EntityState and EntitySubState: an interpreter's run state, and the phase of a statement that runs over turns.
#pragma once

#include <cstdint>
#include <string>

namespace kestrodyn::types {

// The run state of an interpreter. Other codes are kept as they are.
enum class EntityState : int32_t {
  RUNNING = 2,
  RUNNING_INTERACTIVE = 3,
  STOPPED = 4,
  EMPTY = 5,
  RUNNING_FUNCTION = 6,
  PAUSED = 7,
  INPUT = 8,
  BREAK = 9,
  EXEC6502 = 10,
  EXEC6502_INTERACTIVE = 11,
  REMOTE = 12,
  PLAYER_STARTING = 13,
  PLAYING = 14,
};

// "running", "stopped", ...; "unknown" for a code without a name.
std::string String(EntityState state);

// The phase of a command that runs over several interpreter turns.
enum class EntitySubState : int32_t {
  INIT = 0,      // StateInit is due
  SLEEPING = 1,  // counting SleepCounter down
  EXEC = 2,      // StateExec is due each turn
  DONE = 3,      // StateDone is due
};

}  // namespace kestrodyn::types
