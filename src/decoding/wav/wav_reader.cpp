// The WAV reader's parse of a RIFF file's format and data chunks, checked against the bytes there, and its
// samples read out as floats.
#include "decoding/wav/wav_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kestrodyn::wav {

namespace {

// Low byte first. The top byte is cast before its shift, since 0x80 or more moved up 24 bits would
// not fit an int.
uint32_t U32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

const Error kCorrupt("File is corrupt");

}  // namespace

// Walks the chunks until the first data chunk and ignores what follows it. The reader keeps a span
// into b, so the caller must keep those bytes alive and in place.
Result<std::unique_ptr<Reader>> Reader::Open(std::span<const uint8_t> b) {
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
    return kCorrupt;
  std::unique_ptr<Reader> r(new Reader());
  bool haveFormat = false;
  size_t pos = 12;
  while (pos + 8 <= b.size()) {
    const uint8_t* h = b.data() + pos;
    // Held in 64 bits so that adding the pad byte to a size of 0xFFFFFFFF cannot wrap.
    const uint64_t size = U32(h + 4);
    const size_t body = pos + 8;
    // A chunk may claim more than the file holds; a cut-off data chunk plays as far as it goes.
    const size_t present = static_cast<size_t>(std::min<uint64_t>(size, b.size() - body));
    if (std::memcmp(h, "fmt ", 4) == 0) {
      // The fields read below end at byte 16, the bit depth being the last two.
      if (present < 16) return kCorrupt;
      const uint8_t* f = b.data() + body;
      uint16_t tag = U16(f);
      r->channels_ = U16(f + 2);
      // Clamped so that the rate stays positive as an int.
      r->rate_ = static_cast<int>(std::min<uint32_t>(U32(f + 4), 0x7FFFFFFF));
      r->bits_ = U16(f + 14);
      // WAVE_FORMAT_EXTENSIBLE names the real format in its sub-format.
      if (tag == 0xFFFE && present >= 26) tag = U16(f + 24);
      if (tag == 3 && r->bits_ == 32) {
        r->float_ = true;
      } else if (tag != 1 || (r->bits_ != 8 && r->bits_ != 16 && r->bits_ != 24 && r->bits_ != 32)) {
        return Error("Unsupported WAV encoding");
      }
      // Duration divides by both, and the frame size below must not be zero.
      if (r->channels_ == 0 || r->rate_ == 0) return kCorrupt;
      haveFormat = true;
    } else if (std::memcmp(h, "data", 4) == 0) {
      // The frame size comes from the format, so the format chunk has to come first.
      if (!haveFormat) return kCorrupt;
      const size_t frame = static_cast<size_t>(r->channels_) * static_cast<size_t>(r->bits_ / 8);
      // Drops a partial last frame: in 16-bit stereo a frame is 4 bytes, so 10 bytes present keep
      // 8, which count_ records as 4 samples.
      r->data_ = b.subspan(body, present / frame * frame);
      r->count_ = static_cast<int64_t>(r->data_.size() / static_cast<size_t>(r->bits_ / 8));
      return r;
    }
    // Chunks are padded to an even length.
    pos = body + static_cast<size_t>(std::min<uint64_t>(size + (size & 1), b.size() - body));
  }
  return kCorrupt;
}

// Length of the whole clip, however much has been read. For 66,150 frames at 44,100 Hz: 1 s plus
// 22,050 * 10^9 / 44,100 = 500,000,000 ns.
std::chrono::nanoseconds Reader::Duration() const {
  const int64_t frames = count_ / channels_;
  return std::chrono::nanoseconds(frames / rate_ * 1'000'000'000 + frames % rate_ * 1'000'000'000 / rate_);
}

float Reader::Value(const uint8_t* p) const {
  switch (bits_) {
    // 8-bit samples are unsigned with silence at 128: 0 gives -1 and 255 gives 0.9921875.
    case 8: return (static_cast<float>(p[0]) - 128.0f) / 128.0f;
    case 16: return static_cast<float>(static_cast<int16_t>(U16(p))) / 32768.0f;
    case 24: {
      // The three bytes go into the top of the word so that the shift back down carries the sign:
      // FF FF FF becomes 0xFFFFFF00, then -1.
      const int32_t v = static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 8 | static_cast<uint32_t>(p[1]) << 16 |
                                             static_cast<uint32_t>(p[2]) << 24) >> 8;
      return static_cast<float>(v) / 8388608.0f;
    }
    // Open admits no other depth than 32 bits here, either float or integer.
    default: {
      const uint32_t u = U32(p);
      if (float_) {
        float f;
        std::memcpy(&f, &u, 4);
        // A file can hold any float: NaN, infinities and loud values stay out of the mix.
        return std::isfinite(f) ? std::clamp(f, -1.0f, 1.0f) : 0.0f;
      }
      return static_cast<float>(static_cast<double>(static_cast<int32_t>(u)) / 2147483648.0);
    }
  }
}

// Counts samples, not frames, so n should be a multiple of the channels to stop on a frame
// boundary. Past the end it returns an empty vector.
std::vector<float> Reader::Read(size_t n) {
  const size_t left = static_cast<size_t>(count_ - next_);
  n = std::min(n, left);
  std::vector<float> out(n);
  const size_t width = static_cast<size_t>(bits_ / 8);
  for (size_t i = 0; i < n; i++) out[i] = Value(data_.data() + (static_cast<size_t>(next_) + i) * width);
  next_ += static_cast<int64_t>(n);
  return out;
}

}  // namespace kestrodyn::wav
