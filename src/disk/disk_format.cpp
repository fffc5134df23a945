// The fixed geometry of each disk format (blocks, sectors per track, tracks) and each format's name.
#include "disk/disk_format.h"

#include <array>

#include "base/str_printf.h"

namespace kestrodyn::disk {

namespace {

// One row of the table. The two sector counts differ only for DF_RDOS_3, where 16 sectors are
// stored per track but 13 may be addressed.
struct Geometry {
  const char* name;
  int bpd;
  int spt;
  int uspt;
  int tpd;
};

// Indexed by ID; DF_PRODOS_CUSTOM's row is never used.
constexpr std::array<Geometry, 10> kGeometry{{
    {"Unrecognized", 16, 16, 16, 35},
    {"Apple DOS 13 Sector", 222, 13, 13, 35},
    {"Apple DOS 16 Sector", 280, 16, 16, 35},
    {"ProDOS", 280, 16, 16, 35},
    {"ProDOS 800Kb", 1600, 40, 40, 80},
    {"Pascal", 280, 16, 16, 35},
    {"SSI RDOS 3 (16/13/Physical)", 222, 16, 13, 35},
    {"SSI RDOS 32 (13/13/Physical)", 222, 13, 13, 35},
    {"SSI RDOS 32 (16/16/PD)", 280, 16, 16, 35},
    {"ProDOS 400Kb", 800, 20, 20, 80},
}};

const Geometry& Row(DiskFormatID id) {
  // The rows cover IDs 0 to 9; a negative ID or one from 10 up gets the DF_NONE row, so the lookup
  // cannot leave the table.
  if (id < 0 || id >= static_cast<int>(kGeometry.size())) return kGeometry[DF_NONE];
  return kGeometry[id];
}

}  // namespace

// All four getters read the record's own fields for DF_PRODOS_CUSTOM and the table for the rest.
int DiskFormat::BPD() const { return ID == DF_PRODOS_CUSTOM ? bpd : Row(ID).bpd; }
int DiskFormat::SPT() const { return ID == DF_PRODOS_CUSTOM ? spt : Row(ID).spt; }
int DiskFormat::USPT() const { return ID == DF_PRODOS_CUSTOM ? uspt : Row(ID).uspt; }
int DiskFormat::TPD() const { return ID == DF_PRODOS_CUSTOM ? tpd : Row(ID).tpd; }

std::string DiskFormat::String() const {
  if (ID == DF_PRODOS_CUSTOM) return StrPrintf("ProDOS Custom (%d SPT, %d TPD)", spt, tpd);
  return Row(ID).name;
}

// The geometry fields stay 0, so a DF_PRODOS_CUSTOM record needs them filled in before use: with 0
// tracks, SetTrack refuses every track.
DiskFormat GetDiskFormat(DiskFormatID id) { return DiskFormat{id, 0, 0, 0, 0}; }

}  // namespace kestrodyn::disk
