// Reads a fuzz input as a stream of small values: selectors, counts and
// texts. Past the end every read gives zero or empty, so any input is valid.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

namespace kestrodyn::fuzz {

class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, size_t size) : bytes_(data, size) {}

  bool Empty() const { return bytes_.empty(); }
  size_t Remaining() const { return bytes_.size(); }

  uint8_t Byte() {
    if (bytes_.empty()) return 0;
    const uint8_t b = bytes_[0];
    bytes_ = bytes_.subspan(1);
    return b;
  }
  // Little-endian.
  uint64_t Unsigned(int width) {
    uint64_t v = 0;
    for (int i = 0; i < width; i++) v |= uint64_t{Byte()} << (8 * i);
    return v;
  }
  int64_t Signed(int width) {
    const uint64_t v = Unsigned(width);
    const int shift = 64 - 8 * width;
    return static_cast<int64_t>(v << shift) >> shift;
  }
  std::span<const uint8_t> Take(size_t n) {
    n = std::min(n, bytes_.size());
    std::span<const uint8_t> out = bytes_.first(n);
    bytes_ = bytes_.subspan(n);
    return out;
  }
  std::span<const uint8_t> Rest() { return Take(bytes_.size()); }
  // A text of up to max bytes: a length byte, then the bytes.
  std::string Text(size_t max = 255) {
    const size_t n = std::min<size_t>(Byte(), max);
    std::span<const uint8_t> b = Take(n);
    return std::string(b.begin(), b.end());
  }
  std::string RestText() {
    std::span<const uint8_t> b = Rest();
    return std::string(b.begin(), b.end());
  }

 private:
  std::span<const uint8_t> bytes_;
};

// A broken invariant: reported and aborted, so libFuzzer saves the input and
// a corpus replay fails.
#define KD_FUZZ_CHECK(cond)                                                            \
  do {                                                                                 \
    if (!(cond)) {                                                                     \
      std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n", __FILE__, __LINE__, #cond); \
      std::abort();                                                                    \
    }                                                                                  \
  } while (0)

}  // namespace kestrodyn::fuzz
