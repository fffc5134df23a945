#include "decoding/ogg/vorbis.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include <algorithm>

#include "base/str_printf.h"
#include "fmt/kfmt.h"

namespace kestrodyn::ogg {

namespace {

constexpr int kChunk = 2048;

}  // namespace

Result<std::unique_ptr<Vorbis>> Vorbis::New(std::vector<uint8_t> bytes) {
  std::unique_ptr<Vorbis> s(new Vorbis());
  s->buf_ = std::move(bytes);
  size_t chunk = kChunk;
  while (true) {
    const size_t n = std::min(chunk, s->buf_.size());
    int used = 0, error = 0;
    s->v_ = stb_vorbis_open_pushdata(s->buf_.data(), static_cast<int>(n), &used, &error, nullptr);
    if (s->v_ != nullptr) {
      s->pos_ = static_cast<size_t>(used);
      break;
    }
    if (error != VORBIS_need_more_data || n == s->buf_.size())
      return Error(StrPrintf("vorbis: stb_vorbis_open_pushdata: %d", error));
    chunk *= 2;
  }
  const stb_vorbis_info info = stb_vorbis_get_info(s->v_);
  s->Channels = info.channels;
  s->SampleRate = static_cast<int>(info.sample_rate);
  if (Error err = s->Err()) return err;
  return s;
}

Vorbis::~Vorbis() { Close(); }

void Vorbis::Close() {
  if (v_ != nullptr) stb_vorbis_close(v_);
  v_ = nullptr;
}

Error Vorbis::Err() const {
  const int e = v_ != nullptr ? stb_vorbis_get_error(v_) : 0;
  if (e == 0 || e == VORBIS_need_more_data) return Error();
  return Error(StrPrintf("vorbis error: %d", e));
}

Vorbis::Frame Vorbis::Decode() {
  Frame f;
  if (v_ == nullptr) {
    f.end = true;
    return f;
  }
  size_t chunk = kChunk;
  while (true) {
    const size_t left = buf_.size() - pos_;
    if (left == 0) {
      f.end = true;
      return f;
    }
    const size_t n = std::min(chunk, left);
    int channels = 0, samples = 0;
    float** out = nullptr;
    const int used = stb_vorbis_decode_frame_pushdata(v_, buf_.data() + pos_, static_cast<int>(n), &channels, &out,
                                                       &samples);
    if (used > 0) {
      pos_ += static_cast<size_t>(used);
      if (samples > 0 && channels > 0 && out != nullptr) {
        f.samples.resize(static_cast<size_t>(samples) * static_cast<size_t>(channels));
        for (int i = 0; i < samples; i++)
          for (int c = 0; c < channels; c++)
            f.samples[static_cast<size_t>(i * channels + c)] = out[c][i];
      }
      f.err = Err();
      return f;
    }
    // Nothing used even with all that is left: the clip has ended.
    if (n == left) {
      f.end = true;
      f.err = Err();
      return f;
    }
    chunk *= 2;
  }
}

Result<std::chrono::nanoseconds> Length(std::span<const uint8_t> bytes) {
  int error = 0;
  stb_vorbis* v = stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &error, nullptr);
  if (v == nullptr) return Error(StrPrintf("vorbis: stb_vorbis_open_memory: %d", error));
  const uint64_t samples = stb_vorbis_stream_length_in_samples(v);
  const uint64_t rate = stb_vorbis_get_info(v).sample_rate;
  stb_vorbis_close(v);
  if (rate == 0) return std::chrono::nanoseconds(0);
  return std::chrono::nanoseconds(static_cast<int64_t>(samples / rate * 1'000'000'000 +
                                                       samples % rate * 1'000'000'000 / rate));
}

Result<std::unique_ptr<VorbisBlob>> VorbisBlob::New(std::vector<uint8_t> bytes) {
  auto length = ogg::Length(bytes);
  if (!length.Ok()) return length.Err();
  auto v = Vorbis::New(std::move(bytes));
  if (!v.Ok()) return v.Err();
  kfmt::Printf("Length is %v\n", DurationText(*length));
  std::unique_ptr<VorbisBlob> b(new VorbisBlob());
  b->v_ = std::move(*v);
  b->d_ = *length;
  return b;
}

std::vector<float> VorbisBlob::Samples(Error& err) {
  std::vector<float> all;
  all.reserve(16384);
  while (true) {
    Vorbis::Frame f = v_->Decode();
    if (all.size() + f.samples.size() > kMaxSamples) {
      err = Error("Decoded audio is too long");
      return all;
    }
    all.insert(all.end(), f.samples.begin(), f.samples.end());
    if (f.err) {
      err = f.err;
      return all;
    }
    if (f.end) return all;
  }
}

std::string DurationText(std::chrono::nanoseconds d) {
  int64_t ns = d.count();
  if (ns == 0) return "0s";
  std::string sign = ns < 0 ? "-" : "";
  if (ns < 0) ns = -ns;
  auto fraction = [](int64_t whole, int64_t rest, int digits) {
    std::string s = std::to_string(whole);
    if (rest == 0) return s;
    std::string r = std::to_string(rest);
    r.insert(0, static_cast<size_t>(digits) - r.size(), '0');
    while (!r.empty() && r.back() == '0') r.pop_back();
    return s + "." + r;
  };
  if (ns < 1000) return sign + std::to_string(ns) + "ns";
  if (ns < 1'000'000) return sign + fraction(ns / 1000, ns % 1000, 3) + "\u00b5s";
  if (ns < 1'000'000'000) return sign + fraction(ns / 1'000'000, ns % 1'000'000, 6) + "ms";
  const int64_t s = ns / 1'000'000'000, rest = ns % 1'000'000'000;
  std::string out = sign;
  if (s >= 3600) out += std::to_string(s / 3600) + "h";
  if (s >= 60) out += std::to_string(s / 60 % 60) + "m";
  return out + fraction(s % 60, rest, 9) + "s";
}

}  // namespace kestrodyn::ogg
