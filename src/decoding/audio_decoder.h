// Audio clips from files: the kind is told by the first four bytes, WAV and Ogg Vorbis are decoded to floats.
//
// Usage: auto clip = NewAudio(bytes); then clip->Channels(), SampleRate(),
// Length() and Samples(err) (channels interleaved). Input bytes are hostile:
// more than kMaxInput bytes are refused, and the decoded length is capped.
#pragma once

#include <chrono>
#include <cstdint>
#include <istream>
#include <memory>
#include <span>
#include <vector>

#include "base/error.h"

namespace kestrodyn::decoding {

constexpr size_t kMaxInput = size_t{64} << 20;

class AudioDecoder {
 public:
  virtual ~AudioDecoder() = default;
  virtual int Channels() const = 0;
  virtual std::chrono::nanoseconds Length() const = 0;
  virtual int SampleRate() const = 0;
  // Every sample; on an error, those decoded before it, and err set.
  virtual std::vector<float> Samples(Error& err) = 0;
};

Result<std::unique_ptr<AudioDecoder>> NewAudio(std::vector<uint8_t> bytes);
// Reads the stream to its end first (at most kMaxInput bytes).
Result<std::unique_ptr<AudioDecoder>> NewAudio(std::istream& r);

}  // namespace kestrodyn::decoding
