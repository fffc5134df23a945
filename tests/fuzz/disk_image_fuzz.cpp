// Disk images as a user's file gives them: identification (2IMG headers,
// ProDOS volume headers, DOS volume tables, boot sectors), then every read a
// drive or the catalog makes of the identified image.
//
// Input: one byte choosing the image size (its low three bits) and the file
// name's extension (the next two), then patches, each a three-byte offset, a
// two-byte length and the bytes, laid over a zero image of that size. Small
// inputs so reach every place identification looks.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/console.h"
#include "disk/dsk_wrapper.h"
#include "disk/header_2mg.h"
#include "fuzz_input.h"

namespace {

using namespace kestrodyn;

// A heap store of the exact size, so an offset outside it is caught.
class NibbleStore : public disk::Nibbler {
 public:
  uint8_t GetNibble(int offset) override { return nibbles_[static_cast<size_t>(offset)]; }
  void SetNibble(int offset, uint8_t value) override { nibbles_[static_cast<size_t>(offset)] = value; }

 private:
  std::unique_ptr<uint8_t[]> nibbles_ = std::make_unique<uint8_t[]>(disk::kNibbleImageSize);
};

constexpr std::array<size_t, 8> kSizes{116480, 143360, 143424, 232960, 409600, 409664, 819200, 819264};
constexpr std::array<const char*, 4> kNames{"fuzz.dsk", "fuzz.po", "fuzz.2mg", "fuzz.nib"};

void ReadEverything(disk::DSKWrapper& dsk) {
  const int tracks = dsk.Format.TPD();
  const int sectors = dsk.Format.USPT();
  // Bounded: a custom geometry may claim more than the image holds.
  for (int t = 0; t < std::min(tracks, 200); t++)
    for (int s = 0; s < std::min(sectors, 64); s++) {
      if (dsk.Seek(t, s)) continue;
      std::span<const uint8_t> bytes = dsk.Read();
      KD_FUZZ_CHECK(bytes.empty() || bytes.size() == disk::DSKWrapper::kSectorSize);
    }
  for (int b = 0; b < 8; b++) {
    (void)dsk.GetProDOSBlock(b);
    (void)dsk.GetProDOSVDH(b);
    (void)dsk.GetProDOS800KBBlock(b);
    (void)dsk.GetProDOS800KBVDH(b);
  }
  (void)dsk.HuntVTOC(35, 16);
  (void)dsk.NibbleOffsetToTS(disk::kNibbleImageSize - 1);
  (void)dsk.IsProDOS();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzInput in(data, size);
  const uint8_t choice = in.Byte();
  std::vector<uint8_t> image(kSizes[choice & 7], 0);
  while (!in.Empty()) {
    const size_t at = in.Unsigned(3) % image.size();
    const size_t n = in.Unsigned(2);
    std::span<const uint8_t> bytes = in.Take(std::min(n, image.size() - at));
    std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(at));
  }

  disk::Header2MG header;
  header.SetData(image);
  (void)header.GetHeaderSize();

  ConsoleCapture quiet;
  static const auto nibbles = std::make_shared<NibbleStore>();
  Result<std::shared_ptr<disk::DSKWrapper>> dsk =
      disk::NewDSKWrapperBin(nibbles, std::move(image), kNames[(choice >> 3) & 3]);
  KD_FUZZ_CHECK(dsk.Ok());
  ReadEverything(**dsk);
  return 0;
}
