// Ogg Vorbis decoding through stb_vorbis: each link of a chained stream opened in a fixed arena, frames decoded
// in turn, a clip's length, and its samples bounded before decoding starts.
#include "decoding/ogg/vorbis.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include <algorithm>
#include <mutex>

#include "fmt/kfmt.h"

namespace kestrodyn::ogg {

namespace {

// The decoder fills a table of its own process-wide at each open: two slots opening clips at once would race.
std::mutex openMu;

// Whole seconds and the remainder are scaled apart, since frames times 10^9 would overflow int64
// past about 9.2 billion frames. For 100,000 frames at 48,000 Hz: 2 s, then 4,000 * 10^9 / 48,000
// = 83,333,333 ns.
std::chrono::nanoseconds Duration(int64_t frames, int rate) {
  if (rate <= 0) return std::chrono::nanoseconds(0);
  return std::chrono::nanoseconds(frames / rate * 1'000'000'000 + frames % rate * 1'000'000'000 / rate);
}

}  // namespace

Vorbis::Vorbis() : arena_(std::make_unique_for_overwrite<char[]>(kArenaBytes)) {}

Result<std::unique_ptr<Vorbis>> Vorbis::New(std::vector<uint8_t> bytes) {
  // This bound also keeps the link lengths that OpenLink casts to int in range.
  if (bytes.size() > kMaxBytes) return Error("File is too large");
  auto links = ReadVorbisLinks(bytes, kArenaBytes);
  if (!links.Ok()) return links.Err();
  // One clip, one layout: a chained stream may not change it between links.
  const VorbisLink& first = links->front();
  uint64_t frames = 0;
  for (const VorbisLink& l : *links) {
    if (l.channels != first.channels || l.rate != first.rate) return Error(kUnreadable);
    // A page can state a position near 2^64; clamping each link keeps the sum from wrapping.
    frames += std::min<uint64_t>(l.frames, VorbisBlob::kMaxSamples);
  }
  // The cap counts samples over all channels, so stereo gets 2^24 = 16,777,216 frames.
  // ReadVorbisLinks has refused zero channels, so the division holds.
  if (frames > VorbisBlob::kMaxSamples / static_cast<uint64_t>(first.channels))
    return Error("Decoded audio is too long");
  std::unique_ptr<Vorbis> s(new Vorbis());
  s->bytes_ = std::move(bytes);
  // Moving the vector keeps its elements where they are, so first still refers to a live link
  // below.
  s->links_ = std::move(*links);
  if (!s->OpenLink()) return Error(kUnreadable);
  s->Channels = first.channels;
  s->SampleRate = static_cast<int>(first.rate);
  s->Frames = static_cast<int64_t>(frames);
  return s;
}

// Runs before the members are destroyed, while the arena that holds v_ still exists.
Vorbis::~Vorbis() { Close(); }

// Each link starts the arena afresh: what the last one took is given up whole.
bool Vorbis::OpenLink() {
  const VorbisLink& l = links_[link_];
  const stb_vorbis_alloc arena{arena_.get(), static_cast<int>(kArenaBytes)};
  int error = 0;
  const std::lock_guard lock(openMu);
  v_ = stb_vorbis_open_memory(bytes_.data() + l.begin, static_cast<int>(l.end - l.begin), &error, &arena);
  if (v_ == nullptr) return false;
  const stb_vorbis_info info = stb_vorbis_get_info(v_);
  // Decode indexes the decoder's buffers by Channels, so the decoder must agree with the layout
  // that the page walk found.
  if (info.channels == l.channels && info.sample_rate == l.rate) return true;
  Close();
  return false;
}

// May be called repeatedly. With v_ null, Decode skips its loop and reports the end, which is also
// what a call after an error gets.
void Vorbis::Close() {
  if (v_ != nullptr) stb_vorbis_close(v_);
  v_ = nullptr;
}

// Returns one frame per call and loops only to cross into the next link. With two links, the first
// running out takes link_ from 0 to 1 and opens it; the second running out takes link_ to 2,
// leaves v_ null and ends the clip.
Vorbis::Frame Vorbis::Decode() {
  Frame f;
  while (v_ != nullptr) {
    // Counts decoder calls over all links together, including those that find a link's end.
    if (++packets_ > kMaxPackets) {
      Close();
      f.err = Error(kUnreadable);
      return f;
    }
    int channels = 0;
    float** out = nullptr;
    const int n = stb_vorbis_get_frame_float(v_, &channels, &out);
    if (n > 0 && channels == Channels) {
      // The decoder gives one buffer per channel; they are copied out interleaved, so in stereo
      // frame 3 of channel 1 lands at index 7.
      f.samples.resize(static_cast<size_t>(n) * static_cast<size_t>(Channels));
      for (int k = 0; k < n; k++)
        for (int c = 0; c < Channels; c++) f.samples[static_cast<size_t>(k * Channels + c)] = out[c][k];
      return f;
    }
    // No frame: the link has ended, cleanly or not.
    const bool broke = n > 0 || stb_vorbis_get_error(v_) != VORBIS__no_error;
    Close();
    // The order matters: a broken link stops the clip without trying the next, and link_ is
    // advanced and checked before OpenLink indexes links_ with it.
    if (broke || (++link_ < links_.size() && !OpenLink())) {
      f.err = Error(kUnreadable);
      return f;
    }
  }
  f.end = true;
  return f;
}

// Copies the clip, because a Vorbis owns its bytes. The time comes from the frame counts the pages
// state, not from decoding to the end.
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
  // Has to come before the move below, which leaves *v null.
  b->d_ = Duration((*v)->Frames, (*v)->SampleRate);
  b->v_ = std::move(*v);
  kfmt::Printf("Length is %v\n", DurationText(b->d_));
  return b;
}

// err is written only on failure, so pass in a clear one. Decoding only goes forward: a call after
// the end returns an empty vector.
std::vector<float> VorbisBlob::Samples(Error& err) {
  std::vector<float> all;
  all.reserve(16384);
  while (true) {
    Vorbis::Frame f = v_->Decode();
    // The stated length was checked at opening, but the frames decoded may exceed it, so the cap
    // is applied again here. The frame that would cross it is dropped whole.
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
  // Pads rest with leading zeros to its full digits before trimming trailing ones: 1,050,000 ns
  // gives whole 1 and rest 50,000, so "050000", then "1.05ms". rest must be below 10 to the
  // digits.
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
  // Minutes are printed even when zero once there are hours: 3,605 s becomes "1h0m5s".
  if (s >= 60) out += std::to_string(s / 60 % 60) + "m";
  return out + fraction(s % 60, rest, 9) + "s";
}

}  // namespace kestrodyn::ogg
