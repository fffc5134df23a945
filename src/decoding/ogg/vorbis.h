// Ogg Vorbis clips through libvorbisfile, read from bytes held in memory.
//
// The bytes come from programs and are hostile: a clip past kMaxBytes, or one whose stated length would decode
// past VorbisBlob::kMaxSamples, is refused before any audio is decoded, and every stream the library rejects, or
// that changes its channels or rate between its links, is the one error kUnreadable.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/error.h"

struct OggVorbis_File;

namespace kestrodyn::ogg {

inline constexpr const char* kUnreadable = "unreadable sound file";
// As much as the audio decoder takes from a file.
inline constexpr size_t kMaxBytes = size_t{64} << 20;

// The decoder reads from the clip's bytes, which the stream keeps. Decode
// hands out one block of samples at a time until the end of the clip.
class Vorbis {
 public:
  static Result<std::unique_ptr<Vorbis>> New(std::vector<uint8_t> bytes);
  ~Vorbis();
  Vorbis(const Vorbis&) = delete;
  Vorbis& operator=(const Vorbis&) = delete;

  struct Frame {
    std::vector<float> samples;  // interleaved, channel 0 first
    bool end = false;            // no more frames
    Error err;                   // the stream broke off here
  };
  Frame Decode();
  void Close();

  int Channels = 0;
  int SampleRate = 0;
  // Sample frames (one value per channel) in the whole clip, as its pages state them.
  int64_t Frames = 0;

  // Where the library's reading callbacks stand in the bytes.
  struct Source {
    std::vector<uint8_t> bytes;
    size_t pos = 0;
  };

 private:
  Vorbis();

  Source src_;
  std::unique_ptr<OggVorbis_File> vf_;
  bool open_ = false;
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
