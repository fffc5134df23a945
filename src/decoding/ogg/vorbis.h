// Ogg Vorbis clips through stb_vorbis's push interface, fed in growing chunks from bytes held in memory.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/error.h"

struct stb_vorbis;

namespace kestrodyn::ogg {

// The decoder's source is the clip's bytes, which the stream keeps. Decode
// hands out one frame at a time; at the end of the data the rest is fed
// whole until no frame comes out, so the last frames of a clip are kept.
class Vorbis {
 public:
  static Result<std::unique_ptr<Vorbis>> New(std::vector<uint8_t> bytes);
  ~Vorbis();
  Vorbis(const Vorbis&) = delete;
  Vorbis& operator=(const Vorbis&) = delete;

  struct Frame {
    std::vector<float> samples;  // interleaved, channel 0 first
    bool end = false;            // no more frames
    Error err;                   // the decoder's error state
  };
  Frame Decode();
  void Close();

  int Channels = 0;
  int SampleRate = 0;

 private:
  Vorbis() = default;
  Error Err() const;

  std::vector<uint8_t> buf_;
  size_t pos_ = 0;
  stb_vorbis* v_ = nullptr;
};

// The exact play time of a clip.
Result<std::chrono::nanoseconds> Length(std::span<const uint8_t> bytes);

// A decoded Ogg Vorbis clip.
class VorbisBlob {
 public:
  // Caps what Samples decodes: about six minutes of 48 kHz stereo.
  static constexpr size_t kMaxSamples = size_t{1} << 25;

  static Result<std::unique_ptr<VorbisBlob>> New(std::vector<uint8_t> bytes);
  int Channels() const { return v_->Channels; }
  int SampleRate() const { return v_->SampleRate; }
  std::chrono::nanoseconds Length() const { return d_; }
  // Every sample; on an error, those decoded before it.
  std::vector<float> Samples(Error& err);

 private:
  std::unique_ptr<Vorbis> v_;
  std::chrono::nanoseconds d_{0};
};

// A duration as "1m30s", "2.7s", "450ms".
std::string DurationText(std::chrono::nanoseconds d);

}  // namespace kestrodyn::ogg
