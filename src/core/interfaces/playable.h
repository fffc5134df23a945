// Playable: the interface of a session player, played forwards or backwards.
#pragma once

#include <cstdint>

namespace kestrodyn::interfaces {

// How a playback ended; the codes are the player's.
using PlayerExitMode = int32_t;

// A session player.
class Playable {
 public:
  virtual ~Playable() = default;

  virtual bool IsBackwards() = 0;
  virtual PlayerExitMode Playback() = 0;
  virtual void SetBackwards(bool backwards) = 0;
};

}  // namespace kestrodyn::interfaces
