// One 39-byte entry of a ProDOS directory, its file type, and the volume
// bitmap.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace kestrodyn::disk {

struct ProDOSFileType {
  int value = 0;

  // The description; "Unknown" for a type the catalog does not list.
  std::string String() const;
  // Whether the catalog lists entries of this type.
  bool Valid() const;
  // The extension names carry, with its dot ("" for none).
  std::string Name() const;
};

// Storage types: the high 4 bits of an entry's first byte.
constexpr int kProDOSInactive = 0x0;
constexpr int kProDOSSeedling = 0x1;
constexpr int kProDOSSapling = 0x2;
constexpr int kProDOSTree = 0x3;
constexpr int kProDOSSubdirectory = 0xD;
constexpr int kProDOSDirectoryType = 0x0F;

class ProDOSFileDescriptor {
 public:
  static constexpr int kSize = 39;

  // Copies up to 39 bytes, in order.
  void SetData(std::span<const uint8_t> bytes);

  int GetStorageType() const { return data_[0] >> 4; }
  int GetNameLength() const { return data_[0] & 0x0F; }
  // The name as characters, trimmed of blanks and lower-cased, then the
  // type's extension.
  std::string Name() const;
  std::string NameUnadorned() const;
  ProDOSFileType Type() const { return {data_[16]}; }
  // The data block of a seedling, the index block of a sapling, the key
  // block of a subdirectory.
  int IndexBlock() const { return data_[17] | data_[18] << 8; }
  int TotalBlocks() const { return data_[19] | data_[20] << 8; }
  // The end of file.
  int Size() const { return data_[21] | data_[22] << 8 | data_[23] << 16; }
  // The load address of a binary file.
  int AuxType() const { return data_[31] | data_[32] << 8; }

 private:
  std::array<uint8_t, kSize> data_{};
};

// One bit per block, most significant bit first; a set bit means free.
class ProDOSVolumeBitmap {
 public:
  static constexpr int kSize = 512;

  // Copies up to 512 bytes, in order.
  void SetData(std::span<const uint8_t> bytes);
  // Blocks the bitmap does not cover (from 4096 up) are in use.
  bool IsBlockFree(int block) const;

 private:
  std::array<uint8_t, kSize> data_{};
};

}  // namespace kestrodyn::disk
