// Header2MG: the 64-byte header of a 2IMG disk image (creator, image format, data start and length).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace kestrodyn::disk {

// The 64-byte header of a 2IMG file; multi-byte fields are unsigned
// little-endian.
class Header2MG {
 public:
  static constexpr int kSize = 64;

  // Copies up to the first 64 bytes.
  void SetData(std::span<const uint8_t> bytes);

  std::string GetID() const { return Text(0); }
  std::string GetCreatorID() const { return Text(4); }
  uint32_t GetHeaderSize() const { return Field(8, 2); }
  uint32_t GetVersion() const { return Field(10, 2); }
  // 0 DOS sector order, 1 ProDOS sector order, 2 nibbles.
  uint32_t GetImageFormat() const { return Field(12, 4); }
  uint32_t GetDOSFlags() const { return Field(16, 4); }
  uint32_t GetProDOSBlocks() const { return Field(20, 4); }
  uint32_t GetDiskDataStart() const { return Field(24, 4); }
  uint32_t GetDiskDataLength() const { return Field(28, 4); }

 private:
  std::string Text(int at) const { return std::string(data_.begin() + at, data_.begin() + at + 4); }
  uint32_t Field(int at, int width) const;
  std::array<uint8_t, kSize> data_{};
};

}  // namespace kestrodyn::disk
