// SpeakerOutput: where a slot's speaker hands its samples, waiting or not, and its packed packets.
#pragma once

#include <cstdint>
#include <span>

namespace kestrodyn::hardware {

// Where a slot's speaker hands its samples: the slot's sound output and, for
// packed packets, its recorder. Receivers copy what they keep.
class SpeakerOutput {
 public:
  virtual ~SpeakerOutput() = default;
  // Hands the samples over and returns once the sound output has taken them,
  // or has not within a bounded wait.
  virtual void PassWaveBuffer(std::span<const float> samples, int rate) = 0;
  // Hands the samples over without waiting.
  virtual void PassWaveBufferNB(std::span<const float> samples, int rate) = 0;
  // A packed speaker packet for a running recording.
  virtual void PassWaveBufferCompressed(std::span<const uint64_t> words, int rate, bool raw) = 0;
};

}  // namespace kestrodyn::hardware
