// VDH: the header entry of a ProDOS directory's key block (name, version, entries, bitmap, total blocks).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace kestrodyn::disk {

// The 39-byte header entry of a ProDOS directory: bytes 4 to 42 of its key
// block. Multi-byte fields are little-endian.
class VDH {
 public:
  static constexpr int kSize = 39;

  // Copies up to 39 bytes, in order.
  void SetData(std::span<const uint8_t> bytes);

  int GetStorageType() const { return data_[0] >> 4; }
  int GetNameLength() const { return data_[0] & 0x0F; }
  // The name's characters as ASCII, trimmed of blanks at both ends.
  std::string GetVolumeName() const;
  int GetVersion() const { return data_[28]; }
  int GetMinVersion() const { return data_[29]; }
  int GetAccess() const { return data_[30]; }
  int GetEntryLength() const { return data_[31]; }
  int GetEntriesPerBlock() const { return data_[32]; }
  int GetFileCount() const { return Word(33); }
  int GetBitmapPointer() const { return Word(35); }
  int GetTotalBlocks() const { return Word(37); }

 private:
  int Word(int at) const { return data_[at] | data_[at + 1] << 8; }
  std::array<uint8_t, kSize> data_{};
};

}  // namespace kestrodyn::disk
