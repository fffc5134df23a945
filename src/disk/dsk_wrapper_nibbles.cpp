// A sector image as the Disk II drive reads it: each track nibblized into address and 6-and-2 data fields, and
// nibble offsets taken back to track and sector.
#include <algorithm>
#include <array>

#include "disk/dsk_wrapper.h"

namespace kestrodyn::disk {

namespace {

constexpr std::array<uint8_t, 64> NIBBLE_62{
    0x96, 0x97, 0x9A, 0x9B, 0x9D, 0x9E, 0x9F, 0xA6, 0xA7, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF, 0xB2, 0xB3,
    0xB4, 0xB5, 0xB6, 0xB7, 0xB9, 0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF, 0xCB, 0xCD, 0xCE, 0xCF, 0xD3,
    0xD6, 0xD7, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF, 0xE5, 0xE6, 0xE7, 0xE9, 0xEA, 0xEB, 0xEC,
    0xED, 0xEE, 0xEF, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF};

constexpr int kVolumeNumber = 254;
constexpr int kSectorsPerTrack = 16;
constexpr size_t kSectorImageSize = size_t{kTracks} * kSectorsPerTrack * DSKWrapper::kSectorSize;

// The write position in the image being built.
using Output = uint8_t*;

void writeJunkBytes(Output& out, int i) {
  std::fill_n(out, i, 0xFF);
  out += i;
}

void write44(Output& out, int v) {
  *out++ = static_cast<uint8_t>((v >> 1) | 0xAA);
  *out++ = static_cast<uint8_t>(v | 0xAA);
}

void writeMarks(Output& out, uint8_t a, uint8_t b, uint8_t c) {
  *out++ = a;
  *out++ = b;
  *out++ = c;
}

void writeAddressBlock(Output& out, int track, int sector, int volumeNumber) {
  writeMarks(out, 0xD5, 0xAA, 0x96);
  write44(out, volumeNumber);
  write44(out, track);
  write44(out, sector);
  write44(out, volumeNumber ^ track ^ sector);
  writeMarks(out, 0xDE, 0xAA, 0xEB);
}

int swap(int x) { return ((x & 1) << 1) | ((x & 2) >> 1); }

// The 6-and-2 data field of image sector `sector` of `track`.
void nibblizeBlock(Output& out, int track, int sector, const DSKContainer& nibbles) {
  const uint8_t* b = nibbles.data() + (static_cast<size_t>(track) * kSectorsPerTrack + sector) * DSKWrapper::kSectorSize;
  std::array<uint8_t, 342> work;
  for (int k = 0; k < 86; k++)
    work[k] = static_cast<uint8_t>(swap(b[k]) | swap(b[k + 86]) << 2 | swap(b[(k + 172) & 0xFF]) << 4);
  for (int j = 0; j < 256; j++) work[86 + j] = static_cast<uint8_t>(b[j] >> 2);
  writeMarks(out, 0xD5, 0xAA, 0xAD);
  uint8_t last = 0;
  for (uint8_t v : work) {
    *out++ = NIBBLE_62[v ^ last];
    last = v;
  }
  *out++ = NIBBLE_62[last];
  writeMarks(out, 0xDE, 0xAA, 0xEB);
}

}  // namespace

std::vector<uint8_t> DSKWrapper::Nibblize() const {
  // Images the encoding cannot cover (short, or a 13-sector order) give the
  // empty disk that the drive shows for every image it cannot read.
  if (Data.size() < kSectorImageSize || CurrentSectorOrder.size() < kSectorsPerTrack)
    return std::vector<uint8_t>(kNibbleImageSize, 0);
  for (int sector : CurrentSectorOrder)
    if (sector < 0 || sector >= kSectorsPerTrack) return std::vector<uint8_t>(kNibbleImageSize, 0);
  std::vector<uint8_t> image(kNibbleImageSize);
  Output out = image.data();
  for (int track = 0; track < kTracks; track++) {
    for (int p = 0; p < kSectorsPerTrack; p++) {
      writeJunkBytes(out, 15);
      writeAddressBlock(out, track, p, kVolumeNumber);
      writeJunkBytes(out, 6);
      nibblizeBlock(out, track, CurrentSectorOrder[p], Data);
      writeJunkBytes(out, 32);
    }
  }
  return image;
}

void DSKWrapper::SetNibbles(std::span<const uint8_t> data) {
  std::shared_ptr<Nibbler> store = Nibbles.lock();
  if (!store) return;
  for (size_t i = 0; i < data.size(); i++) store->SetNibble(static_cast<int>(i), data[i]);
}

std::vector<uint8_t> DSKWrapper::GetNibbles() const {
  std::vector<uint8_t> out(kNibbleImageSize, 0);
  std::shared_ptr<Nibbler> store = Nibbles.lock();
  if (!store) return out;
  for (int i = 0; i < kNibbleImageSize; i++) out[i] = store->GetNibble(i);
  return out;
}

std::pair<int, int> DSKWrapper::NibbleOffsetToTS(int offset) const {
  const int n = (offset - offset % 256) / 256;
  return {n / 16, n % 16};
}

}  // namespace kestrodyn::disk
