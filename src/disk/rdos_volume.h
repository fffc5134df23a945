// The records of an SSI RDOS catalog: its 32-byte entries and their types.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "disk/dsk_wrapper.h"
#include "disk/volume_reads.h"

// Usage: identification stores the variant in RDOSFormat; the files are then
// listed and read:
//   Result<std::vector<RDOSFileDescriptor>> files = dsk->GetCatalogRDOS("*");
//   BytesRead r = dsk->ReadRDOSFile((*files)[0]);
namespace kestrodyn::disk {

// R, D, O, S, blank and 2 or 3, each with its high bit set.
inline constexpr std::array<uint8_t, 6> RDOS_SIGNATURE_32{0xD2, 0xC4, 0xCF, 0xD3, 0xA0, 0xB2};
inline constexpr std::array<uint8_t, 6> RDOS_SIGNATURE_33{0xD2, 0xC4, 0xCF, 0xD3, 0xA0, 0xB3};

// 1 Applesoft, 2 binary, 3 text, 0 any other type byte.
struct RDOSFileType {
  int value = 0;

  std::string String() const;
};

class RDOSFileDescriptor {
 public:
  static constexpr int kSize = 32;

  // Copies up to 32 bytes, in order.
  void SetData(std::span<const uint8_t> bytes);

  // The name without its high bits, up to a 0 byte; trailing blanks stay.
  std::string NameUnadorned() const;
  // Trailing blanks removed and the type's extension appended.
  std::string Name() const;
  RDOSFileType Type() const;
  bool IsDeleted() const { return data_[24] == 0xA0 || data_[0] == 0x80; }
  // An unused entry ends the catalog.
  bool IsUnused() const { return data_[24] == 0; }
  int NumSectors() const { return data_[25]; }
  int LoadAddress() const { return Word(26); }
  int Length() const { return Word(28); }
  int StartSector() const { return Word(30); }

 private:
  int Word(int at) const { return data_[at] | data_[at + 1] << 8; }
  std::array<uint8_t, kSize> data_{};
};

}  // namespace kestrodyn::disk
