// The volume table of contents of a DOS 3.2 or 3.3 disk: track 17, sector 0.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <utility>

namespace kestrodyn::disk {

class VTOC {
 public:
  static constexpr int kSize = 256;

  // Copies up to 256 bytes, in order.
  void SetData(std::span<const uint8_t> bytes);

  // Track and sector of the first catalog sector.
  std::pair<int, int> GetCatalogStart() const { return {data_[1], data_[2]}; }
  int GetDOSVersion() const { return data_[3]; }
  int GetVolumeID() const { return data_[6]; }
  int GetMaxTSPairsPerSector() const { return data_[39]; }
  int GetTrackOrder() const { return data_[49]; }
  int GetTracks() const { return data_[52]; }
  int GetSectors() const { return data_[53]; }
  int BytesPerSector() const { return data_[54] | data_[55] << 8; }

  // A set bit of the free map means free. The map holds tracks 0 to 49; any
  // other track reads as used.
  bool IsTSFree(int t, int s) const;
  // The summary and the free map of every track the map holds, on the
  // diagnostic console.
  void DumpMap() const;

 private:
  std::array<uint8_t, kSize> data_{};
};

}  // namespace kestrodyn::disk
