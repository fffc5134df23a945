// Byte stuffing: 0xFF escapes, both ways.
#include "encoding/ffpak/ffpak.h"

namespace kestrodyn::ffpak {

// Expands each escaped byte into a pair and folds pairs back; packing appends to the caller's
// buffer, and FFPack is the same step on an empty one.
void FFPackInto(std::span<const uint8_t> data, std::vector<uint8_t>& out) {
  out.reserve(out.size() + data.size() + data.size() / 8 + 2);
  for (uint8_t b : data) {
    if (Escaped(b)) {
      out.push_back(0xFF);
      out.push_back(static_cast<uint8_t>(b + 0x80));
    } else {
      out.push_back(b);
    }
  }
}

std::vector<uint8_t> FFPack(std::span<const uint8_t> data) {
  std::vector<uint8_t> out;
  FFPackInto(data, out);
  return out;
}

std::vector<uint8_t> FFUnpack(std::span<const uint8_t> data) {
  std::vector<uint8_t> out;
  out.reserve(data.size());
  for (size_t i = 0; i < data.size(); ++i) {
    if (data[i] == 0xFF && i + 1 < data.size()) {
      // The subtraction wraps modulo 256: 0xFF travels as FF 7F, and 0x7F - 0x80 gives 0xFF again.
      out.push_back(static_cast<uint8_t>(data[i + 1] - 0x80));
      ++i;
    } else {
      out.push_back(data[i]);
    }
  }
  return out;
}

}  // namespace kestrodyn::ffpak
