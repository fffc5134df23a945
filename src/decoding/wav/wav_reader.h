// Our own WAV reader: RIFF/WAVE files of PCM 8, 16, 24 and 32 bits and 32-bit floats, read as floats in -1..1.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "base/error.h"

namespace kestrodyn::wav {

// Reads over bytes the caller keeps alive. Every header count and chunk
// length is checked against the bytes there; a data chunk that claims more
// than the file holds is cut to the whole frames present.
class Reader {
 public:
  static Result<std::unique_ptr<Reader>> Open(std::span<const uint8_t> bytes);

  int Channels() const { return channels_; }
  int SampleRate() const { return rate_; }
  int BitsPerSample() const { return bits_; }
  // Sample values in the file (frames x channels).
  int64_t Samples() const { return count_; }
  std::chrono::nanoseconds Duration() const;
  // The next n values (fewer at the end, none after it).
  std::vector<float> Read(size_t n);

 private:
  Reader() = default;
  float Value(const uint8_t* p) const;

  std::span<const uint8_t> data_;
  int channels_ = 0;
  int rate_ = 0;
  int bits_ = 0;
  bool float_ = false;
  int64_t count_ = 0;
  int64_t next_ = 0;
};

}  // namespace kestrodyn::wav
