// The file systems of disk images as a user's file gives them: identification,
// then every catalog, map and file read of DOS, ProDOS, Pascal and RDOS, and
// the file layer's listing and reading of the files inside.
//
// Input: one byte choosing the base image (its top three bits: a zero image
// of the size its low three bits pick, or one of seven volumes the tests'
// builder lays out) and the file name's extension (bits 3 and 4), then
// patches, each a three-byte offset, a two-byte length and the bytes, laid
// over the base image.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/console.h"
#include "disk/dos_volume.h"
#include "disk/image_builder.h"
#include "disk/pascal_volume.h"
#include "disk/prodos_volume.h"
#include "disk/rdos_volume.h"
#include "files/disk_image_files.h"
#include "fmt/kfmt.h"
#include "fuzz_input.h"

namespace {

using namespace kestrodyn;
namespace builder = disk::testing;

constexpr size_t kSizes[8] = {116480, 143360, 143424, 232960, 409600, 409664, 819200, 819264};
constexpr const char* kNames[4] = {"fuzz.dsk", "fuzz.po", "fuzz.2mg", "fuzz.nib"};

std::vector<uint8_t> BaseImage(int kind, int sizeChoice) {
  const std::vector<uint8_t> program = builder::ApplesoftProgram({{10, {0xBA, '"', 'A', '"'}}, {20, {0x80}}});
  switch (kind) {
    case 1:
    case 2: {
      builder::DOSImage d(kind == 1 ? 16 : 13);
      d.AddFile("HELLO", 0x02, builder::WithLength(program));
      d.AddFile("INT", 0x01, builder::WithLength({0x05, 0x0A, 0x00, 0x4B, 0x01, 0x00}));
      d.AddFile("CODE", 0x04, builder::BinaryFile(0x300, {0xA9, 0x01, 0x60}));
      d.AddFile("NOTES", 0x00, std::vector<uint8_t>(700, 'n'));
      return d.bytes;
    }
    case 3:
    case 4:
    case 5: {
      builder::ProDOSImage v(kind == 5 ? 1600 : 280);
      const int games = v.AddDirectory(builder::ProDOSImage::kVolume, "GAMES");
      const int deep = v.AddDirectory(games, "DEEP");
      v.AddFile(builder::ProDOSImage::kVolume, "HELLO", 0xFC, program);
      v.AddFile(games, "INT", 0xFA, {0x05, 0x0A, 0x00, 0x4B, 0x01, 0x00});
      v.AddFile(deep, "BIG", 0x06, std::vector<uint8_t>(1300, 0xEA), 0x2000);
      return kind == 3 ? v.DOSOrdered() : v.ProDOSOrdered();
    }
    case 6: {
      builder::PascalImage p("FUZZ");
      p.AddFile("SYSTEM.PASCAL", 2, std::vector<uint8_t>(700, 0x20));
      p.AddFile("NOTES.TEXT", 3, {'t'});
      return p.DOSOrdered();
    }
    case 7: {
      builder::RDOSImage r(1 + sizeChoice % 3);
      r.AddFile("HELLO", 0xC1, 40, program);
      r.AddFile("DATA", 0xD4, 60, std::vector<uint8_t>(600, 'd'));
      return r.bytes;
    }
    default:
      return std::vector<uint8_t>(kSizes[sizeChoice], 0);
  }
}

// What a read may give: no more bytes than the format's sectors hold.
size_t Most(const disk::DSKWrapper& d) {
  return static_cast<size_t>(d.Format.TPD()) * static_cast<size_t>(d.Format.SPT()) * disk::DSKWrapper::kSectorSize;
}

// A listing is at most nine characters a byte, and a line end.
void CheckListing(const disk::FileRead& listing, const disk::FileRead& raw) {
  KD_FUZZ_CHECK(listing.bytes.size() <= 9 * raw.bytes.size() + 2);
}

void DOS(disk::DSKWrapper& d) {
  if (Result<disk::VTOC> vtoc = d.GetVTOC(); vtoc.Ok()) {
    kfmt::SILENT.store(false);
    vtoc->DumpMap();
    kfmt::SILENT.store(true);
  }
  disk::DOSCatalog cat = d.GetCatalog("");
  KD_FUZZ_CHECK(cat.files.size() <= 105);
  for (const disk::FileDescriptor& fd : cat.files) {
    (void)d.GetCatalog(fd.Name());
    disk::FileRead raw = d.ReadFileRaw(fd);
    KD_FUZZ_CHECK(raw.bytes.size() <= Most(d));
    CheckListing(d.ReadFile(fd), raw);
    KD_FUZZ_CHECK(d.ReadFileSectors(fd, 3).bytes.size() <= 3 * disk::DSKWrapper::kSectorSize);
  }
  (void)d.GetUsedBitmapDOS();
  (void)d.IsAppleDOS();
}

void ProDOSDirectory(disk::DSKWrapper& d, const std::string& path, int depth) {
  disk::ProDOSCatalog cat = d.GetCatalogProDOSPathed(2, path, "");
  for (const disk::ProDOSFileDescriptor& fd : cat.files) {
    if (fd.Type().value == disk::kProDOSDirectoryType) {
      if (depth < 3) ProDOSDirectory(d, path + "/" + fd.Name(), depth + 1);
      continue;
    }
    disk::FileRead raw = d.ReadFileProDOSRaw(fd);
    KD_FUZZ_CHECK(raw.bytes.size() <= Most(d));
    CheckListing(d.ReadFileProDOS(fd), raw);
  }
}

void ProDOS(disk::DSKWrapper& d) {
  ProDOSDirectory(d, "", 0);
  (void)d.GetCatalogProDOSOld(2, "*");
  (void)d.GetProDOSVolumeBitmap();
  (void)d.GetProDOS800VolumeBitmap();
  (void)d.ChecksumProDOSBlock(2);
  (void)d.ChecksumProDOS800KBBlock(2);
}

void RDOS(disk::DSKWrapper& d) {
  (void)d.IsRDOS();
  Result<std::vector<disk::RDOSFileDescriptor>> files = d.GetCatalogRDOS("*");
  KD_FUZZ_CHECK(files.Ok() && files->size() <= 88);
  for (const disk::RDOSFileDescriptor& fd : *files) KD_FUZZ_CHECK(d.ReadRDOSFile(fd).bytes.size() <= Most(d));
  (void)d.GetUsedBitmap();
}

void Pascal(disk::DSKWrapper& d) {
  (void)d.IsPascal();
  Result<std::vector<disk::PascalFileEntry>> files = d.GetCatalogPascal("*");
  if (files.Ok())
    for (const disk::PascalFileEntry& e : *files) KD_FUZZ_CHECK(d.ReadPascalFile(e).bytes.size() <= Most(d));
  (void)d.GetUsedBitmapPascal();
}

void Folder(files::FileProvider& p, const std::string& path, int depth) {
  Result<files::DirListing> listing = p.DirFromBase(path, "");
  if (!listing.Ok()) return;
  for (const files::FileDef& f : listing->Files) (void)p.GetFileContent(path, files::FullName(f));
  if (depth < 3)
    for (const files::FileDef& f : listing->Dirs) Folder(p, path.empty() ? f.Name : path + "/" + f.Name, depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzInput in(data, size);
  const uint8_t choice = in.Byte();
  static std::vector<uint8_t> bases[8][8];
  std::vector<uint8_t>& base = bases[choice >> 5][choice & 7];
  if (base.empty()) base = BaseImage(choice >> 5, choice & 7);
  std::vector<uint8_t> image = base;
  while (!in.Empty()) {
    const size_t at = in.Unsigned(3) % image.size();
    const size_t n = in.Unsigned(2);
    std::span<const uint8_t> bytes = in.Take(std::min(n, image.size() - at));
    std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(at));
  }

  ConsoleCapture quiet;
  Result<std::shared_ptr<disk::DSKWrapper>> wrapped =
      disk::NewDSKWrapperBin(nullptr, std::move(image), kNames[(choice >> 3) & 3]);
  KD_FUZZ_CHECK(wrapped.Ok());
  disk::DSKWrapper& d = **wrapped;
  const std::string before = d.ChecksumDisk();

  if (std::shared_ptr<files::FileProvider> p = files::DiskImageFiles::For(*wrapped)) Folder(*p, "", 0);
  DOS(d);
  ProDOS(d);
  RDOS(d);
  // Every variant's geometry over whatever the image holds.
  d.RDOSFormat = {1 + choice % 3};
  RDOS(d);
  Pascal(d);
  KD_FUZZ_CHECK(d.ChecksumDisk() == before);
  return 0;
}
