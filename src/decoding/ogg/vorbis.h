// Ogg Vorbis clips through stb_vorbis, read from bytes held in memory.
//
// The bytes come from programs and are hostile: a clip past kMaxBytes, or one whose stated length would decode
// past VorbisBlob::kMaxSamples, is refused before any audio is decoded, and every stream the decoder rejects, that
// changes its channels or rate between its links, or whose headers ask for more than the decoder's arena, is the
// one error kUnreadable. The decoder takes all its memory from one arena of kArenaBytes that the stream owns, so
// nothing it does can leak or free twice, and kMaxPackets bounds the work a clip can ask for.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/error.h"
#include "decoding/ogg/vorbis_links.h"

struct stb_vorbis;

namespace kestrodyn::ogg {

inline constexpr const char* kUnreadable = "unreadable sound file";
// As much as the audio decoder takes from a file.
inline constexpr size_t kMaxBytes = size_t{64} << 20;
// All the decoder's memory for one link of a clip: the most a real clip was measured to need is 760 KiB (six
// channels at 48 kHz).
inline constexpr size_t kArenaBytes = size_t{4} << 20;
// Audio packets decoded from one clip: six minutes of 48 kHz audio in short blocks alone take 135,000.
inline constexpr int64_t kMaxPackets = int64_t{1} << 18;

// The decoder reads from the clip's bytes, which the stream keeps, one chained
// link after another. Decode hands out one frame at a time until the end.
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

 private:
  Vorbis();
  bool OpenLink();

  std::vector<uint8_t> bytes_;
  std::vector<VorbisLink> links_;
  size_t link_ = 0;  // the link being decoded
  std::unique_ptr<char[]> arena_;
  stb_vorbis* v_ = nullptr;  // lives in arena_
  int64_t packets_ = 0;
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
