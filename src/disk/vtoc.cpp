// The DOS volume table and its free-sector map.
#include "disk/vtoc.h"

#include <algorithm>
#include <string>

#include "fmt/kfmt.h"

namespace kestrodyn::disk {

namespace {

// Four map bytes per track from byte 56 end with the table at track 49.
constexpr int kMapStart = 56;
constexpr int kMapTracks = (VTOC::kSize - kMapStart) / 4;

}  // namespace

void VTOC::SetData(std::span<const uint8_t> bytes) {
  std::copy_n(bytes.begin(), std::min(bytes.size(), data_.size()), data_.begin());
}

bool VTOC::IsTSFree(int t, int s) const {
  if (t < 0 || t >= kMapTracks || s < 0) return false;
  const int at = kMapStart + 4 * t + (s < 8 ? 1 : 0);
  return (data_[at] >> (s % 8)) & 1;
}

void VTOC::DumpMap() const {
  if (kfmt::Silent()) return;
  kfmt::Printf("Disk has %d tracks and %d sectors per track, %d bytes per sector (ordering %d)...\n", GetTracks(),
               GetSectors(), BytesPerSector(), GetTrackOrder());
  kfmt::Printf("Volume ID is %d\n", GetVolumeID());
  auto [track, sector] = GetCatalogStart();
  kfmt::Printf("Catalog starts at T%d, S%d\n", track, sector);
  for (int t = 0; t < std::min(GetTracks(), kMapTracks); t++) {
    std::string line;
    for (int s = 0; s < GetSectors(); s++) line.push_back(IsTSFree(t, s) ? '.' : 'X');
    kfmt::Printf("TRACK %.2x: |%s|\n", t, line);
  }
}

}  // namespace kestrodyn::disk
