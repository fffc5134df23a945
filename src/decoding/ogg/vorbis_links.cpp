// Page walk and header checks for Vorbis clips, ahead of the decoder.
#include "decoding/ogg/vorbis_links.h"

#include <cmath>
#include <cstring>
#include <optional>

#include "decoding/ogg/vorbis.h"

namespace kestrodyn::ogg {

namespace {

constexpr uint8_t kFirstPage = 0x02;
constexpr uint64_t kNoGranule = ~uint64_t{0};

uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

bool IsHeader(std::span<const uint8_t> packet, uint8_t type) {
  return packet.size() >= 7 && packet[0] == type && std::memcmp(packet.data() + 1, "vorbis", 6) == 0;
}

// Vorbis packs its setup header least significant bit first.
class SetupBits {
 public:
  explicit SetupBits(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  uint64_t Left() const { return bytes_.size() * 8 - pos_; }
  bool Skip(uint64_t n) {
    if (Left() < n) return false;
    pos_ += n;
    return true;
  }
  bool Read(int n, uint32_t& v) {
    if (Left() < static_cast<uint64_t>(n)) return false;
    v = 0;
    for (int i = 0; i < n; i++, pos_++) v |= static_cast<uint32_t>(bytes_[pos_ >> 3] >> (pos_ & 7) & 1) << i;
    return true;
  }

 private:
  std::span<const uint8_t> bytes_;
  uint64_t pos_ = 0;
};

int BitsFor(uint32_t x) {
  int n = 0;
  for (; x != 0; x >>= 1) n++;
  return n;
}

// r to the dims, or cap + 1 once past cap.
uint64_t PowAtMost(uint64_t r, uint32_t dims, uint64_t cap) {
  uint64_t p = 1;
  for (uint32_t i = 0; i < dims; i++) {
    p *= r;
    if (p > cap) return cap + 1;
  }
  return p;
}

// The largest r whose dims-th power is at most entries, or 0 where the decoder's own reckoning would go wrong: it
// tests (r + 1) to the dims as an int, which overflows past INT32_MAX.
uint64_t LookupValues(uint32_t entries, uint32_t dims) {
  uint64_t r = static_cast<uint64_t>(std::floor(std::pow(static_cast<double>(entries), 1.0 / dims)));
  while (PowAtMost(r + 1, dims, entries) <= entries) r++;
  while (r > 0 && PowAtMost(r, dims, entries) > entries) r--;
  if (PowAtMost(r + 1, dims, INT32_MAX) > INT32_MAX) return 0;
  return r;
}

// One codebook, read as the decoder reads it, so that the next one starts where the decoder's does.
bool CodebookFits(SetupBits& b, uint64_t maxTable) {
  uint32_t sync = 0, dims = 0, entries = 0, ordered = 0;
  if (!b.Read(24, sync) || sync != 0x564342 || !b.Read(16, dims) || !b.Read(24, entries) || !b.Read(1, ordered))
    return false;
  if (dims == 0 && entries != 0) return false;
  if (ordered != 0) {
    uint32_t length = 0;
    if (!b.Read(5, length)) return false;
    length++;
    for (uint32_t at = 0; at < entries; length++) {
      uint32_t n = 0;
      if (!b.Read(BitsFor(entries - at), n) || length >= 32 || n > entries - at) return false;
      at += n;
    }
  } else {
    uint32_t sparse = 0;
    if (!b.Read(1, sparse) || entries > b.Left()) return false;
    for (uint32_t i = 0; i < entries; i++) {
      uint32_t present = 1, length = 0;
      if (sparse != 0 && !b.Read(1, present)) return false;
      if (present != 0 && (!b.Read(5, length) || length == 31)) return false;
    }
  }
  uint32_t lookup = 0;
  if (!b.Read(4, lookup) || lookup > 2) return false;
  if (lookup == 0) return true;
  uint32_t valueBits = 0, sequence = 0;
  if (!b.Skip(64) || !b.Read(4, valueBits) || !b.Read(1, sequence)) return false;
  // The decoder sizes its tables in int from entries x dims: past the bound they would wrap.
  if (uint64_t{entries} * dims * 4 > maxTable) return false;
  const uint64_t values = lookup == 1 ? LookupValues(entries, dims) : uint64_t{entries} * dims;
  return values != 0 && b.Skip(values * (valueBits + 1));
}

// The comment header's lengths and count, each within the packet.
bool CommentsFit(std::span<const uint8_t> p) {
  if (!IsHeader(p, 3)) return false;
  size_t at = 7;
  auto field = [&](uint64_t each) -> std::optional<uint32_t> {
    if (p.size() - at < 4) return std::nullopt;
    const uint32_t n = Le32(p.data() + at);
    at += 4;
    if (uint64_t{n} * each > p.size() - at) return std::nullopt;
    return n;
  };
  auto vendor = field(1);
  if (!vendor) return false;
  at += *vendor;
  auto count = field(4);
  if (!count) return false;
  for (uint32_t i = 0; i < *count; i++) {
    auto len = field(1);
    if (!len) return false;
    at += *len;
  }
  return true;
}

bool SetupFits(std::span<const uint8_t> p, uint64_t maxTable) {
  if (!IsHeader(p, 5)) return false;
  SetupBits b(p.subspan(7));
  uint32_t books = 0;
  if (!b.Read(8, books)) return false;
  for (uint32_t i = 0; i <= books; i++)
    if (!CodebookFits(b, maxTable)) return false;
  return true;
}

// A link's three header packets, fed segment by segment.
struct LinkHeaders {
  int done = 0;
  std::vector<uint8_t> packet;
};

}  // namespace

Result<std::vector<VorbisLink>> ReadVorbisLinks(std::span<const uint8_t> bytes, uint64_t maxTable) {
  std::vector<VorbisLink> links;
  LinkHeaders heads;
  const size_t size = bytes.size();
  size_t p = 0;
  while (size - p >= 27 && std::memcmp(&bytes[p], "OggS", 4) == 0 && bytes[p + 4] == 0) {
    const uint8_t flags = bytes[p + 5];
    const size_t segments = bytes[p + 26];
    if (size - p - 27 < segments) break;
    const uint8_t* lacing = &bytes[p + 27];
    size_t body = 0;
    for (size_t i = 0; i < segments; i++) body += lacing[i];
    const size_t bodyAt = p + 27 + segments;
    if (size - bodyAt < body) break;
    if (flags & kFirstPage) {
      if (!links.empty()) {
        if (heads.done < 3) return Error(kUnreadable);
        links.back().end = p;
      }
      links.push_back({.begin = p});
      heads = {};
    } else if (links.empty()) {
      return Error(kUnreadable);
    }
    VorbisLink& link = links.back();
    uint64_t granule = 0;
    for (int i = 7; i >= 0; i--) granule = granule << 8 | bytes[p + 6 + static_cast<size_t>(i)];
    if (granule != kNoGranule) link.frames = granule;
    if (heads.done == 0) {
      // The identification header is its stream's first page, alone.
      const std::span<const uint8_t> id = bytes.subspan(bodyAt, body);
      if (!(flags & kFirstPage) || segments != 1 || body != 30 || !IsHeader(id, 1)) return Error(kUnreadable);
      link.channels = id[11];
      link.rate = Le32(&id[12]);
      // The rate is unsigned in the header, an int to those who play the clip.
      if (link.channels == 0 || link.rate == 0 || link.rate > INT32_MAX) return Error(kUnreadable);
      heads.done = 1;
    } else {
      for (size_t i = 0, at = bodyAt; i < segments && heads.done < 3; at += lacing[i], i++) {
        heads.packet.insert(heads.packet.end(), &bytes[at], &bytes[at] + lacing[i]);
        if (lacing[i] == 255) continue;
        if (!(heads.done == 1 ? CommentsFit(heads.packet) : SetupFits(heads.packet, maxTable)))
          return Error(kUnreadable);
        heads.packet.clear();
        heads.done++;
      }
    }
    p = bodyAt + body;
  }
  if (links.empty() || heads.done < 3) return Error(kUnreadable);
  links.back().end = size;
  return links;
}

}  // namespace kestrodyn::ogg
