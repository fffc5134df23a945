#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "base/error.h"
#include "disk/disk_format.h"
#include "disk/nibbler.h"
#include "disk/sector_order.h"
#include "disk/vdh.h"

namespace kestrodyn::disk {

using DSKContainer = std::vector<uint8_t>;

class DSKWrapper;

struct Is2MGResult {
  bool accepted = false;
  DiskFormat format;
  SectorOrder layout = SO_DOS33;
  std::shared_ptr<DSKWrapper> inner;
};

// One Apple II disk image held in memory: its bytes, identified format and
// sector order, a current position, and the nibble store through which an
// emulated drive sees it. The image bytes never change; what a drive writes
// stays in its nibble store.
class DSKWrapper {
 public:
  static constexpr int kSectorSize = 256;

  DSKWrapper() = default;
  DSKWrapper(const DSKWrapper&) = delete;
  DSKWrapper& operator=(const DSKWrapper&) = delete;

  // Position. A refused track or sector changes nothing.
  Error SetTrack(int t);
  Error SetSector(int s);
  // The track stays set when the sector is refused.
  Error Seek(int t, int s);
  void SetSectorPointer();
  // The 256 bytes at SectorPointer; empty when the position lies outside the
  // image.
  std::span<const uint8_t> Read() const;
  void SetData(DSKContainer data) { Data = std::move(data); }

  // ProDOS blocks of 512 bytes.
  std::tuple<int, int, int> GetProdosBlockSectors(int block) const;
  std::tuple<int, int, int> GetProdos800KBBlockSectors(int block) const;
  Result<std::vector<uint8_t>> GetProDOSBlock(int block);
  Result<std::vector<uint8_t>> GetProDOS800KBBlock(int block);
  Result<VDH> GetProDOSVDH(int b);
  Result<VDH> GetProDOS800KBVDH(int b);

  std::string ChecksumDisk() const;
  std::string ChecksumSector(int t, int s);
  void UpdateTrack(int) { NibblesChanged.store(true, std::memory_order_relaxed); }
  bool IsChanged() const { return NibblesChanged.load(std::memory_order_relaxed); }
  // The (track, sector) of the first 256-byte chunk whose bytes 52 and 53
  // are t and s, as if the image were 16-sector; (-1, -1) when none is.
  std::pair<int, int> HuntVTOC(int t, int s) const;

  // Nibbles.
  std::vector<uint8_t> Nibblize() const;
  void SetNibbles(std::span<const uint8_t> data);
  std::vector<uint8_t> GetNibbles() const;
  // Reads the offset as a byte offset in a 16-sector sector image.
  std::pair<int, int> NibbleOffsetToTS(int offset) const;

  // Identification.
  void Identify();
  Is2MGResult Is2MG();
  // Whether a ProDOS volume header is found, with the format and layout that
  // fit; the container is left as it was.
  std::tuple<bool, DiskFormat, SectorOrder> IsProDOS();

  DSKContainer Data;
  SectorOrder Layout = SO_DOS33;
  int CurrentTrack = 0;
  int CurrentSector = 0;
  // -1 when the layout has no entry for the sector.
  int SectorPointer = 0;
  DiskFormat Format;
  int RDOSFormat = 0;
  std::string Filename;
  // Not owned: the drive that holds this image is its store.
  std::weak_ptr<Nibbler> Nibbles;
  std::vector<int> CurrentSectorOrder = DOS_33_SECTOR_ORDER;
  // Set and read by the drive, the catalog and the drive's update worker.
  std::atomic<bool> WriteProtected{false};
  std::atomic<bool> NibblesChanged{false};
  // The payload of a 2IMG file, which is never unwrapped again.
  bool IsPayload = false;

 private:
  Result<std::vector<uint8_t>> ReadBlock(int track, int first, int second);
};

// The largest image accepted; whether an image of n bytes may be one.
inline constexpr size_t kMaxImageBytes = 819264;
bool IsAcceptedImageSize(size_t n);

// Fails with "Incorrect disk bytes" unless data is one of the accepted image
// sizes; otherwise identifies the image, which fills the nibble store. The
// store may be empty.
Result<std::shared_ptr<DSKWrapper>> NewDSKWrapperBin(std::shared_ptr<Nibbler> nibbler, DSKContainer data,
                                                     std::string filename);

}  // namespace kestrodyn::disk
