#include "decoding/ogg/vorbis.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "fmt/kfmt.h"

namespace kestrodyn::ogg {

namespace {

// Sample frames asked of the library per Decode.
constexpr int kBlock = 4096;

size_t ReadBytes(void* ptr, size_t size, size_t count, void* source) {
  auto& s = *static_cast<Vorbis::Source*>(source);
  if (size == 0) return 0;
  const size_t items = std::min(count, (s.bytes.size() - s.pos) / size);
  if (items == 0) return 0;
  std::memcpy(ptr, s.bytes.data() + s.pos, items * size);
  s.pos += items * size;
  return items;
}

int SeekBytes(void* source, ogg_int64_t offset, int whence) {
  auto& s = *static_cast<Vorbis::Source*>(source);
  const auto size = static_cast<ogg_int64_t>(s.bytes.size());
  ogg_int64_t base = 0;
  if (whence == SEEK_CUR) base = static_cast<ogg_int64_t>(s.pos);
  if (whence == SEEK_END) base = size;
  if (offset < -base || offset > size - base) return -1;
  s.pos = static_cast<size_t>(base + offset);
  return 0;
}

long TellBytes(void* source) { return static_cast<long>(static_cast<Vorbis::Source*>(source)->pos); }

std::chrono::nanoseconds Duration(int64_t frames, int rate) {
  if (rate <= 0) return std::chrono::nanoseconds(0);
  return std::chrono::nanoseconds(frames / rate * 1'000'000'000 + frames % rate * 1'000'000'000 / rate);
}

}  // namespace

Vorbis::Vorbis() : vf_(std::make_unique<OggVorbis_File>()) {}

Result<std::unique_ptr<Vorbis>> Vorbis::New(std::vector<uint8_t> bytes) {
  if (bytes.size() > kMaxBytes) return Error("File is too large");
  std::unique_ptr<Vorbis> s(new Vorbis());
  s->src_.bytes = std::move(bytes);
  const ov_callbacks callbacks{ReadBytes, SeekBytes, nullptr, TellBytes};
  // A failed open has already freed what the library took.
  if (ov_open_callbacks(&s->src_, s->vf_.get(), nullptr, 0, callbacks) != 0) return Error(kUnreadable);
  s->open_ = true;
  const vorbis_info* first = ov_info(s->vf_.get(), 0);
  if (first == nullptr || first->channels < 1 || first->rate < 1) return Error(kUnreadable);
  // One clip, one layout: a chained stream may not change it between links.
  for (long link = 1; link < ov_streams(s->vf_.get()); link++) {
    const vorbis_info* i = ov_info(s->vf_.get(), static_cast<int>(link));
    if (i == nullptr || i->channels != first->channels || i->rate != first->rate) return Error(kUnreadable);
  }
  const ogg_int64_t frames = ov_pcm_total(s->vf_.get(), -1);
  if (frames < 0) return Error(kUnreadable);
  if (static_cast<uint64_t>(frames) > VorbisBlob::kMaxSamples / static_cast<uint64_t>(first->channels))
    return Error("Decoded audio is too long");
  s->Channels = first->channels;
  s->SampleRate = static_cast<int>(first->rate);
  s->Frames = frames;
  return s;
}

Vorbis::~Vorbis() { Close(); }

void Vorbis::Close() {
  if (open_) ov_clear(vf_.get());
  open_ = false;
}

Vorbis::Frame Vorbis::Decode() {
  Frame f;
  while (open_) {
    float** pcm = nullptr;
    int link = 0;
    const long n = ov_read_float(vf_.get(), &pcm, kBlock, &link);
    // A gap in the pages loses what it held; the samples after it still play.
    if (n == OV_HOLE) continue;
    if (n < 0) {
      f.err = Error(kUnreadable);
      break;
    }
    if (n == 0) break;
    const vorbis_info* i = ov_info(vf_.get(), link);
    if (i == nullptr || i->channels != Channels) {
      f.err = Error(kUnreadable);
      break;
    }
    f.samples.resize(static_cast<size_t>(n) * static_cast<size_t>(Channels));
    for (long k = 0; k < n; k++)
      for (int c = 0; c < Channels; c++) f.samples[static_cast<size_t>(k * Channels + c)] = pcm[c][k];
    return f;
  }
  f.end = true;
  return f;
}

Result<std::chrono::nanoseconds> Length(std::span<const uint8_t> bytes) {
  if (bytes.size() > kMaxBytes) return Error("File is too large");
  auto v = Vorbis::New(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  if (!v.Ok()) return v.Err();
  return Duration((*v)->Frames, (*v)->SampleRate);
}

Result<std::unique_ptr<VorbisBlob>> VorbisBlob::New(std::vector<uint8_t> bytes) {
  auto v = Vorbis::New(std::move(bytes));
  if (!v.Ok()) return v.Err();
  std::unique_ptr<VorbisBlob> b(new VorbisBlob());
  b->d_ = Duration((*v)->Frames, (*v)->SampleRate);
  b->v_ = std::move(*v);
  kfmt::Printf("Length is %v\n", DurationText(b->d_));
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
