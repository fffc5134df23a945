// NewAudio: a clip's bytes told apart by their magic, WAV or Ogg Vorbis, behind the one AudioDecoder interface.
#include "decoding/audio_decoder.h"

#include <algorithm>
#include <cstring>

#include "decoding/ogg/vorbis.h"
#include "decoding/wav/wav_reader.h"

namespace kestrodyn::decoding {

namespace {

// WAV clips share the Vorbis cap of 2^25 samples, counted over all channels together, so one clip
// gives at most 128 MiB of floats.
constexpr size_t kMaxSamples = ogg::VorbisBlob::kMaxSamples;

class VorbisClip final : public AudioDecoder {
 public:
  explicit VorbisClip(std::unique_ptr<ogg::VorbisBlob> b) : b_(std::move(b)) {}
  int Channels() const override { return b_->Channels(); }
  std::chrono::nanoseconds Length() const override { return b_->Length(); }
  int SampleRate() const override { return b_->SampleRate(); }
  std::vector<float> Samples(Error& err) override { return b_->Samples(err); }

 private:
  std::unique_ptr<ogg::VorbisBlob> b_;
};

// The WAV reader reads over the bytes, which the clip keeps.
class WaveBlob final : public AudioDecoder {
 public:
  WaveBlob(std::vector<uint8_t> bytes, std::unique_ptr<wav::Reader> w) : bytes_(std::move(bytes)), w_(std::move(w)) {}
  int Channels() const override { return w_->Channels(); }
  std::chrono::nanoseconds Length() const override { return w_->Duration(); }
  int SampleRate() const override { return w_->SampleRate(); }
  // A WAV past the cap still yields its first kMaxSamples samples, with err set beside them. Read
  // moves the reader on, so a call after a full read returns an empty vector.
  std::vector<float> Samples(Error& err) override {
    const size_t n = static_cast<size_t>(w_->Samples());
    if (n > kMaxSamples) err = Error("Decoded audio is too long");
    return w_->Read(std::min(n, kMaxSamples));
  }

 private:
  // Declared ahead of w_ so that it is destroyed after it: the reader's span points into these
  // bytes.
  std::vector<uint8_t> bytes_;
  std::unique_ptr<wav::Reader> w_;
};

}  // namespace

Result<std::unique_ptr<AudioDecoder>> NewAudio(std::vector<uint8_t> bytes) {
  if (bytes.size() > kMaxInput) return Error("File is too large");
  // Both memcmp calls and the message at the end read four bytes, so shorter input has to leave
  // here.
  if (bytes.size() < 4) return Error("File is corrupt");
  if (std::memcmp(bytes.data(), "RIFF", 4) == 0) {
    auto w = wav::Reader::Open(bytes);
    if (!w.Ok()) return w.Err();
    // The reader points into the vector's heap block, which moving keeps.
    auto r = std::move(*w);
    return std::unique_ptr<AudioDecoder>(std::make_unique<WaveBlob>(std::move(bytes), std::move(r)));
  }
  if (std::memcmp(bytes.data(), "OggS", 4) == 0) {
    auto b = ogg::VorbisBlob::New(std::move(bytes));
    if (!b.Ok()) return b.Err();
    return std::unique_ptr<AudioDecoder>(std::make_unique<VorbisClip>(std::move(*b)));
  }
  return Error("Unsupported audio type (unrecognized magic " + std::string(bytes.begin(), bytes.begin() + 4) + ")");
}

Result<std::unique_ptr<AudioDecoder>> NewAudio(std::istream& r) {
  std::vector<uint8_t> bytes;
  char buf[65536];
  // The last read usually comes up short and fails the stream, but gcount still counts its bytes;
  // they are appended before the loop tests the stream again.
  while (r) {
    r.read(buf, sizeof buf);
    const auto n = static_cast<size_t>(r.gcount());
    // Tested before the insert, so the vector never holds more than kMaxInput bytes.
    if (bytes.size() + n > kMaxInput) return Error("File is too large");
    bytes.insert(bytes.end(), buf, buf + n);
  }
  // Reaching the end sets eofbit and failbit too; badbit alone tells a broken source from a
  // finished one.
  if (r.bad()) return Error("read error");
  return NewAudio(std::move(bytes));
}

}  // namespace kestrodyn::decoding
