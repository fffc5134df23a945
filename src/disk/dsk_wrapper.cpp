// DSKWrapper's image access: a disk made from bytes of an accepted size, track and sector positions, ProDOS
// blocks over sector images, checksums and the hunt for a volume table.
#include "disk/dsk_wrapper.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "disk/checksum.h"

namespace kestrodyn::disk {

namespace {

// Maps a requested sector to its place in the track: sector 1 lies at position 2 and sector 8 at
// position 1.
constexpr std::array<int, 16> kProDOSSkew{0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15};

// The DOS 3.3 logical sectors that make up each of a track's eight blocks.
constexpr std::array<std::pair<int, int>, 8> kBlockSectors{{{0, 14}, {13, 12}, {11, 10}, {9, 8}, {7, 6}, {5, 4}, {3, 2}, {1, 15}}};

// Sizes are matched exactly. 143360, for instance, is 35 tracks of 16 sectors of 256 bytes.
constexpr std::array<size_t, 8> kAcceptedSizes{116480, 143360, 143424, 232960, 409600, 409664, 819200, kMaxImageBytes};

}  // namespace

bool IsAcceptedImageSize(size_t n) { return std::find(kAcceptedSizes.begin(), kAcceptedSizes.end(), n) != kAcceptedSizes.end(); }

Result<std::shared_ptr<DSKWrapper>> NewDSKWrapperBin(std::shared_ptr<Nibbler> nibbler, DSKContainer data,
                                                     std::string filename) {
  if (!IsAcceptedImageSize(data.size())) return Error("Incorrect disk bytes");
  auto dsk = std::make_shared<DSKWrapper>();
  dsk->Data = std::move(data);
  dsk->Filename = std::move(filename);
  // Only a weak reference is kept, so the caller must hold the nibbler for as long as the image
  // needs it.
  dsk->Nibbles = nibbler;
  // Runs last because identification needs the bytes and the nibble store in place.
  dsk->Identify();
  return dsk;
}

Error DSKWrapper::SetTrack(int t) {
  // The limit comes from the current format, so the same track can be accepted or refused
  // depending on what Format holds.
  if (t < 0 || t >= Format.TPD()) return Error("Invalid track");
  CurrentTrack = t;
  SetSectorPointer();
  return {};
}

Error DSKWrapper::SetSector(int s) {
  if (s < 0 || s >= Format.USPT()) return Error("Invalid sector");
  CurrentSector = s;
  SetSectorPointer();
  return {};
}

Error DSKWrapper::Seek(int t, int s) {
  if (Error err = SetTrack(t)) return err;
  return SetSector(s);
}

// Turns the current track and sector into a byte offset. Under SO_PRODOS_SKEW with 16 sectors per
// track, T1 S3 maps to position 6 and gives (6 + 16) * 256 = 5632. CurrentSector keeps the
// unmapped number.
void DSKWrapper::SetSectorPointer() {
  int s = CurrentSector;
  if (Layout == SO_DOS33_SKEW || Layout == SO_PRODOS_SKEW) {
    // The skew tables have 16 entries, so a higher sector, which a 40-sector format allows, has no
    // position under these layouts.
    if (s < 0 || s > 15) {
      SectorPointer = -1;
      return;
    }
    // The DOS 3.3 skew is the DOS 3.3 sector order itself.
    s = Layout == SO_DOS33_SKEW ? DOS_33_SECTOR_ORDER[s] : kProDOSSkew[s];
  }
  // A position no int can hold lies outside every image.
  const int64_t at = (int64_t{s} + int64_t{CurrentTrack} * Format.SPT()) * kSectorSize;
  SectorPointer = at >= INT32_MIN && at <= INT32_MAX ? static_cast<int>(at) : -1;
}

std::span<const uint8_t> DSKWrapper::Read() const {
  // The sign is tested first, since -1 cast to size_t would be a huge number. The result is a view
  // into Data and is valid only until Data is replaced.
  if (SectorPointer < 0 || static_cast<size_t>(SectorPointer) + kSectorSize > Data.size()) return {};
  return std::span<const uint8_t>(Data).subspan(static_cast<size_t>(SectorPointer), kSectorSize);
}

// Eight blocks make a track. Block 10 is track 1, k = 2: sectors 4 and 5 under SO_PRODOS, 11 and
// 10 under any other layout.
std::tuple<int, int, int> DSKWrapper::GetProdosBlockSectors(int block) const {
  const int track = block / 8;
  const int k = block % 8;
  if (Layout == SO_PRODOS) return {track, 2 * k, 2 * k + 1};
  // The remainder of a negative block can be negative and must not index the table; SetSector
  // later refuses the -1.
  if (k < 0) return {track, -1, -1};
  return {track, kBlockSectors[k].first, kBlockSectors[k].second};
}

std::tuple<int, int, int> DSKWrapper::GetProdos800KBBlockSectors(int block) const {
  // A track has 40 sectors, so block 25 starts at sector 50 and gives track 1, sectors 10 and 11.
  // As s is even, both halves lie on one track.
  const int s = 2 * block;
  return {s / 40, s % 40, (s + 1) % 40};
}

// Moves the current position as a side effect, so the reads built on it do not leave the position
// where it was.
Result<std::span<const uint8_t>> DSKWrapper::SectorAt(int t, int s) {
  if (Error err = Seek(t, s)) return err;
  std::span<const uint8_t> bytes = Read();
  if (bytes.empty()) return Error("Invalid sector");
  return bytes;
}

Result<std::vector<uint8_t>> DSKWrapper::ReadBlock(int track, int first, int second) {
  std::vector<uint8_t> out;
  out.reserve(2 * kSectorSize);
  // The order of the two sectors is the order of the block's halves. If either fails, no partial
  // block is returned.
  for (int sector : {first, second}) {
    Result<std::span<const uint8_t>> bytes = SectorAt(track, sector);
    if (!bytes.Ok()) return bytes.Err();
    out.insert(out.end(), bytes->begin(), bytes->end());
  }
  return out;
}

Result<std::vector<uint8_t>> DSKWrapper::GetProDOSBlock(int block) {
  auto [track, first, second] = GetProdosBlockSectors(block);
  return ReadBlock(track, first, second);
}

Result<std::vector<uint8_t>> DSKWrapper::GetProDOS800KBBlock(int block) {
  auto [track, first, second] = GetProdos800KBBlockSectors(block);
  return ReadBlock(track, first, second);
}

namespace {

Result<VDH> HeaderOf(const Result<std::vector<uint8_t>>& block) {
  if (!block.Ok()) return block.Err();
  VDH vdh;
  // The volume header follows the 4 bytes of previous and next block links; a block read without
  // error has 512 bytes.
  vdh.SetData(std::span<const uint8_t>(*block).subspan(4, VDH::kSize));
  return vdh;
}

}  // namespace

Result<VDH> DSKWrapper::GetProDOSVDH(int b) { return HeaderOf(GetProDOSBlock(b)); }

Result<VDH> DSKWrapper::GetProDOS800KBVDH(int b) { return HeaderOf(GetProDOS800KBBlock(b)); }

Result<std::vector<uint8_t>> DSKWrapper::FormatBlock(int block) {
  return Format.ID == DF_PRODOS_800KB ? GetProDOS800KBBlock(block) : GetProDOSBlock(block);
}

size_t DSKWrapper::MaxFileBytes() const {
  // For 35 tracks of 16 sectors this is 143360 bytes.
  return static_cast<size_t>(Format.TPD()) * static_cast<size_t>(Format.SPT()) * kSectorSize;
}

std::string DSKWrapper::ChecksumDisk() const { return Checksum(Data); }

std::string DSKWrapper::ChecksumSector(int t, int s) {
  (void)SetTrack(t);
  (void)SetSector(s);
  // Outside the image Read gives no bytes, and the result is the digest of empty input.
  return Checksum(Read());
}

std::pair<int, int> DSKWrapper::HuntVTOC(int t, int s) const {
  const size_t chunks = Data.size() / kSectorSize;
  // Goes through the raw bytes in file order, whatever Layout says, and leaves the current
  // position alone. Chunk 272 is reported as (17, 0); a last chunk under 256 bytes is not looked
  // at.
  for (size_t n = 0; n < chunks; n++) {
    const uint8_t* chunk = Data.data() + n * kSectorSize;
    if (chunk[52] == t && chunk[53] == s) return {static_cast<int>(n / 16), static_cast<int>(n % 16)};
  }
  return {-1, -1};
}

}  // namespace kestrodyn::disk
