// SSI's RDOS file system: the probe by signature, the catalog on track 1, the
// sector map and file reads.
#include "disk/rdos_volume.h"

#include <algorithm>

#include "disk/name_pattern.h"
#include "disk/rdos_format.h"
#include "disk/sector_order.h"

namespace kestrodyn::disk {

namespace {

// Recognises an RDOS image, lists its catalog and reads its files through DSKWrapper. IsRDOS
// derives a variant number from image size and signature; once that number is held in RDOSFormat,
// it selects the geometry that GetUsedBitmap and ReadRDOSFile work from, and without it both
// return empty results. A file is one run of consecutive sectors numbered across the whole disk.
// Catalog and file reads share AppendSector, which moves the wrapper's current track and sector.
constexpr int kCatalogTrack = 1;
constexpr int kCatalogSectors = 11;
constexpr size_t kThirteenSectorImage = 116480;
constexpr size_t kSixteenSectorImage = 143360;

struct Variant {
  const char* name;
  RDOSFormatSpec spec;
};
// Row order is fixed by VariantOf, which looks up value - 1, so new rows must not shift these. The
// first row describes a 16-sector image whose file system uses 13 sectors of each track.
constexpr Variant kVariants[] = {
    {"RDOS3", {16, 13, 0, 1, SO_DOS33}},
    {"RDOS32", {13, 13, 1, 0, SO_DOS33}},
    {"RDOS33", {16, 16, 1, 12, SO_PRODOS_SKEW}},
};

const Variant* VariantOf(int value) { return value >= 1 && value <= 3 ? &kVariants[value - 1] : nullptr; }

}  // namespace

std::string RDOSFormat::String() const {
  const Variant* v = VariantOf(value);
  return v ? v->name : "Unknown";
}

std::optional<RDOSFormatSpec> RDOSFormat::Spec() const {
  const Variant* v = VariantOf(value);
  if (!v) return std::nullopt;
  return v->spec;
}

std::string RDOSFileType::String() const {
  static constexpr const char* kNames[] = {"Unknown", "Applesoft", "Binary", "Text"};
  return value >= 0 && value <= 3 ? kNames[value] : "Unknown";
}

void RDOSFileDescriptor::SetData(std::span<const uint8_t> bytes) {
  std::copy_n(bytes.begin(), std::min(bytes.size(), data_.size()), data_.begin());
}

std::string RDOSFileDescriptor::NameUnadorned() const {
  std::string name;
  for (int i = 0; i < 24; i++) {
    const char c = static_cast<char>(data_[static_cast<size_t>(i)] & 0x7F);
    // The mask comes first, so a stored 0x80 ends the name just as 0x00 does.
    if (c == 0) break;
    name.push_back(c);
  }
  return name;
}

RDOSFileType RDOSFileDescriptor::Type() const {
  switch (data_[24]) {
    case 0xC1:
      return {1};
    case 0xC2:
      return {2};
    case 0xD4:
      return {3};
    default:
      return {0};
  }
}

std::string RDOSFileDescriptor::Name() const {
  static constexpr const char* kExtensions[] = {"", ".a", ".s", ".t"};
  std::string name = NameUnadorned();
  // For an all-blank name the search gives npos, and npos + 1 wraps to 0, so the whole name is
  // erased.
  name.erase(name.find_last_not_of(' ') + 1);
  return name + kExtensions[Type().value];
}

std::pair<bool, disk::RDOSFormat> DSKWrapper::IsRDOS() {
  if (Data.size() != kSixteenSectorImage && Data.size() != kThirteenSectorImage) return {false, {0}};
  // 143360 / 8960 = 16 and 116480 / 8960 = 13 sectors per track, so stride sectors into the image
  // is the start of track 1, where the signature lies.
  const size_t stride = Data.size() / 8960;
  const auto at = Data.begin() + static_cast<std::ptrdiff_t>(stride * kSectorSize);
  const bool is32 = std::equal(RDOS_SIGNATURE_32.begin(), RDOS_SIGNATURE_32.end(), at);
  const bool is33 = std::equal(RDOS_SIGNATURE_33.begin(), RDOS_SIGNATURE_33.end(), at);
  // The 3.2 signature occurs at both strides, which tell variant 2 (13) from variant 1 (16); the
  // 3.3 signature counts at 16 only.
  if (is32) return {true, {stride == 13 ? 2 : 1}};
  if (is33 && stride == 16) return {true, {3}};
  return {false, {0}};
}

namespace {

// The sector at the container's position after trying (t, s): a refused
// track or sector leaves the one before, and a position outside the image
// reads as zeros.
void AppendSector(DSKWrapper& d, int t, int s, std::vector<uint8_t>& out, size_t most) {
  (void)d.SetTrack(t);
  (void)d.SetSector(s);
  std::span<const uint8_t> bytes = d.Read();
  const size_t take = std::min<size_t>(most, DSKWrapper::kSectorSize);
  if (bytes.empty())
    out.resize(out.size() + take, 0);
  else
    out.insert(out.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(take));
}

}  // namespace

Result<std::vector<RDOSFileDescriptor>> DSKWrapper::GetCatalogRDOS(const std::string& pattern) {
  std::vector<uint8_t> catalog;
  catalog.reserve(kCatalogSectors * kSectorSize);
  for (int s = 0; s < kCatalogSectors; s++) AppendSector(*this, kCatalogTrack, s, catalog, kSectorSize);
  std::vector<RDOSFileDescriptor> out;
  for (size_t at = 0; at + RDOSFileDescriptor::kSize <= catalog.size(); at += RDOSFileDescriptor::kSize) {
    RDOSFileDescriptor fd;
    fd.SetData(std::span<const uint8_t>(catalog).subspan(at, RDOSFileDescriptor::kSize));
    // This test must precede the deleted one: an entry with type byte 0 ends the list even if its
    // first byte is 0x80. A sector read as zeros ends it too.
    if (fd.IsUnused()) break;
    if (fd.IsDeleted()) continue;
    if (GlobContains(pattern, fd.NameUnadorned())) out.push_back(fd);
  }
  return out;
}

UsedMap DSKWrapper::GetUsedBitmap() {
  UsedMap out;
  const std::optional<RDOSFormatSpec> spec = RDOSFormat.Spec();
  if (!spec) return out;
  const int count = spec->SectorMax * kTracks;
  out.used.assign(static_cast<size_t>(count), false);
  Result<std::vector<RDOSFileDescriptor>> files = GetCatalogRDOS("*");
  if (!files.Ok()) {
    out.err = files.Err();
    return out;
  }
  for (const RDOSFileDescriptor& fd : *files) {
    const int end = fd.StartSector() + fd.NumSectors();
    // A run reaching past the last sector is left out whole, which keeps the index below inside
    // the map.
    if (end > count) continue;
    for (int n = fd.StartSector(); n < end; n++) out.used[static_cast<size_t>(n)] = true;
  }
  return out;
}

BytesRead DSKWrapper::ReadRDOSFile(const RDOSFileDescriptor& fd) {
  BytesRead out;
  const std::optional<RDOSFormatSpec> spec = RDOSFormat.Spec();
  if (!spec) return out;
  const int max = spec->SectorMax;
  const int end = fd.StartSector() + fd.NumSectors();
  if (end > max * kTracks) return out;
  const size_t most = std::min(static_cast<size_t>(fd.Length()), MaxFileBytes());
  // Sector n becomes track and sector by the used count: with 13 per track, n = 30 is track 2,
  // sector 4. The last sector is cut to the bytes still wanted.
  for (int n = fd.StartSector(); n < end && out.bytes.size() < most; n++)
    AppendSector(*this, n / max, n % max, out.bytes, most - out.bytes.size());
  return out;
}

}  // namespace kestrodyn::disk
