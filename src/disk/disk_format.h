// DiskFormat: the kinds of disk image identification tells apart, with the geometry of each.
#pragma once

#include <string>

namespace kestrodyn::disk {

// What an image holds, as identification decided.
using DiskFormatID = int;

constexpr DiskFormatID DF_NONE = 0;
constexpr DiskFormatID DF_DOS_SECTORS_13 = 1;
constexpr DiskFormatID DF_DOS_SECTORS_16 = 2;
constexpr DiskFormatID DF_PRODOS = 3;
constexpr DiskFormatID DF_PRODOS_800KB = 4;
constexpr DiskFormatID DF_PASCAL = 5;
constexpr DiskFormatID DF_RDOS_3 = 6;
constexpr DiskFormatID DF_RDOS_32 = 7;
constexpr DiskFormatID DF_RDOS_33 = 8;
constexpr DiskFormatID DF_PRODOS_400KB = 9;
constexpr DiskFormatID DF_PRODOS_CUSTOM = 10;

// A format and its geometry. Only DF_PRODOS_CUSTOM carries its geometry in
// the record; every other ID takes it from a fixed table, and an unknown ID
// behaves as DF_NONE.
struct DiskFormat {
  DiskFormatID ID = DF_NONE;
  int bpd = 0;
  int spt = 0;
  int uspt = 0;
  int tpd = 0;

  // 512-byte blocks per disk.
  int BPD() const;
  // Sectors per track as stored in the image: the stride of offsets.
  int SPT() const;
  // Sectors per track that may be addressed.
  int USPT() const;
  // Tracks per disk.
  int TPD() const;
  std::string String() const;

  friend bool operator==(const DiskFormat&, const DiskFormat&) = default;
};

DiskFormat GetDiskFormat(DiskFormatID id);

}  // namespace kestrodyn::disk
