// The records of an Apple Pascal volume: the directory's header, its file
// entries and their kinds.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "disk/dsk_wrapper.h"
#include "disk/volume_reads.h"

// Usage: identification names a Pascal volume; its files are listed and read:
//   auto [found, name] = dsk->IsPascal();
//   Result<std::vector<PascalFileEntry>> files = dsk->GetCatalogPascal("*");
//   BytesRead r = dsk->ReadPascalFile((*files)[0]);
namespace kestrodyn::disk {

struct PascalFileType {
  int value = 0;

  std::string String() const;
};

// The first 26 bytes of block 2. Multi-byte fields are little-endian.
class PascalVolumeHeader {
 public:
  static constexpr int kSize = 26;

  // Copies up to 26 bytes, in order.
  void SetData(std::span<const uint8_t> bytes);

  int GetStartBlock() const { return Word(0); }
  // The first block after the directory.
  int GetNextBlock() const { return Word(2); }
  int GetType() const { return Word(4); }
  int GetNameLength() const { return data_[6] & 0x07; }
  std::string GetName() const;
  int GetTotalBlocks() const { return Word(14); }
  int GetNumFiles() const { return Word(16); }

 private:
  int Word(int at) const { return data_[at] | data_[at + 1] << 8; }
  std::array<uint8_t, kSize> data_{};
};

class PascalFileEntry {
 public:
  static constexpr int kSize = 26;

  // Copies up to 26 bytes, in order.
  void SetData(std::span<const uint8_t> bytes);

  int GetStartBlock() const { return Word(0); }
  // The first block after the file.
  int GetNextBlock() const { return Word(2); }
  PascalFileType GetType() const { return {Word(4)}; }
  int GetNameLength() const { return data_[6] & 0x0F; }
  // The name bytes as they are.
  std::string GetName() const;
  // Bytes used in the file's last block.
  int GetBytesRemaining() const { return Word(22); }
  int GetFileSize() const { return (GetNextBlock() - GetStartBlock() - 1) * 512 + GetBytesRemaining(); }

 private:
  int Word(int at) const { return data_[at] | data_[at + 1] << 8; }
  std::array<uint8_t, kSize> data_{};
};

}  // namespace kestrodyn::disk
