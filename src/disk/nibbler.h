// Nibbler: the store of a disk's nibble image that the Disk II drive implements, and the image's dimensions.
#pragma once

#include <cstdint>

namespace kestrodyn::disk {

// The store of a disk's nibble image, addressed by absolute offsets 0 to
// kNibbleImageSize - 1. The Disk II drive is one.
class Nibbler {
 public:
  virtual ~Nibbler() = default;
  virtual uint8_t GetNibble(int offset) = 0;
  virtual void SetNibble(int offset, uint8_t value) = 0;
};

constexpr int kTracks = 35;
constexpr int kNibblesPerTrack = 6656;
constexpr int kNibbleImageSize = kTracks * kNibblesPerTrack;  // 232960

}  // namespace kestrodyn::disk
