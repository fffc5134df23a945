// DSKWrapper: one disk image in memory, with its identified format and sector order, the file systems' reads,
// and the nibble store an emulated drive sees it through.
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
#include "disk/rdos_format.h"
#include "disk/sector_order.h"
#include "disk/vdh.h"

namespace kestrodyn::disk {

using DSKContainer = std::vector<uint8_t>;

class DSKWrapper;
// The file systems' records; their headers declare them (dos_volume.h,
// prodos_volume.h, pascal_volume.h, rdos_volume.h, volume_reads.h).
class VTOC;
class FileDescriptor;
struct DOSCatalog;
struct FileSectors;
struct BytesRead;
struct FileRead;
struct UsedMap;
class ProDOSFileDescriptor;
struct ProDOSCatalog;
struct ProDOSBitmapRead;
class PascalFileEntry;
class RDOSFileDescriptor;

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
  // Whether a DOS volume with a catalog is found under some layout, and the
  // format and layout that fit; the container is left as it was.
  std::tuple<bool, DiskFormat, SectorOrder> IsAppleDOS();

  // DOS 3.2 and 3.3 volumes (dos_volume.cpp). Patterns cover the whole name
  // with "*" for any run, ignoring case; "" takes every entry.
  Result<VTOC> GetVTOC();
  DOSCatalog GetCatalog(const std::string& pattern);
  FileSectors GetFileSectors(const FileDescriptor& fd);
  // maxblocks -1 reads every data sector; any other value at most that many,
  // and at least one.
  BytesRead ReadFileSectors(const FileDescriptor& fd, int maxblocks);
  // BASIC programs come out as listing text.
  FileRead ReadFile(const FileDescriptor& fd);
  FileRead ReadFileRaw(const FileDescriptor& fd);
  // Sectors of file data; lists, the VTOC and the catalog are not marked.
  UsedMap GetUsedBitmapDOS();

  // ProDOS volumes (prodos_volume.cpp). Blocks are read the 800 KB way for
  // DF_PRODOS_800KB, the 140 KB way for every other format.
  ProDOSCatalog GetCatalogProDOS(int start, const std::string& pattern);
  // The directory the "/"-separated path names below the one at start.
  ProDOSCatalog GetCatalogProDOSPathed(int start, const std::string& path, const std::string& pattern);
  ProDOSCatalog GetCatalogProDOSOld(int start, const std::string& pattern);
  BytesRead ReadFileSectorsProDOS(const ProDOSFileDescriptor& fd);
  // The end of file, the auxiliary type and the bytes, BASIC programs as
  // listing text.
  FileRead ReadFileProDOS(const ProDOSFileDescriptor& fd);
  FileRead ReadFileProDOSRaw(const ProDOSFileDescriptor& fd);
  // Zeroed (every block in use) when a block cannot be read.
  ProDOSBitmapRead GetProDOSVolumeBitmap();
  ProDOSBitmapRead GetProDOS800VolumeBitmap();
  // The digest of no bytes when the block cannot be read.
  std::string ChecksumProDOSBlock(int block);
  std::string ChecksumProDOS800KBBlock(int block);

  // Pascal volumes (pascal_volume.cpp). Leaves the format at DF_PRODOS.
  std::pair<bool, std::string> IsPascal();
  // Patterns match anywhere in the name, "?" for one character.
  Result<std::vector<PascalFileEntry>> GetCatalogPascal(const std::string& pattern);
  UsedMap GetUsedBitmapPascal();
  BytesRead ReadPascalFile(const PascalFileEntry& entry);

  // RDOS volumes (rdos_volume.cpp): the variant in RDOSFormat decides the
  // geometry; a container of no variant has no map and no file bytes.
  std::pair<bool, disk::RDOSFormat> IsRDOS();
  Result<std::vector<RDOSFileDescriptor>> GetCatalogRDOS(const std::string& pattern);
  UsedMap GetUsedBitmap();
  BytesRead ReadRDOSFile(const RDOSFileDescriptor& fd);

  // No file read gathers more bytes than the format's sectors hold, whatever
  // its lists and index blocks repeat.
  size_t MaxFileBytes() const;

  DSKContainer Data;
  SectorOrder Layout = SO_DOS33;
  int CurrentTrack = 0;
  int CurrentSector = 0;
  // -1 when the layout has no entry for the sector.
  int SectorPointer = 0;
  DiskFormat Format;
  disk::RDOSFormat RDOSFormat;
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
  // Seek and the 256 bytes there; "Invalid sector" when they lie outside Data.
  Result<std::span<const uint8_t>> SectorAt(int t, int s);
  // A block read the way the current format reads them.
  Result<std::vector<uint8_t>> FormatBlock(int block);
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
