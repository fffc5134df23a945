// Disk identification: which file system an image holds (DOS 3.2 or 3.3, ProDOS, Pascal, RDOS, 2IMG) and in
// which sector order, told from its boot sector, volume headers and catalogs.
#include <algorithm>
#include <array>
#include <initializer_list>
#include <string_view>
#include <tuple>

#include "disk/checksum.h"
#include "disk/dos_volume.h"
#include "disk/dsk_wrapper.h"
#include "disk/header_2mg.h"
#include "disk/pascal_volume.h"
#include "fmt/kfmt.h"
#include "utils/text.h"

namespace kestrodyn::disk {

namespace {

// The starts of the standard boot sectors, as hexadecimal text of the first
// 32 bytes.
struct Identity {
  // Compared for equality with LowerHex output, so an entry needs exactly 64 lower-case digits.
  std::string_view start;
  DiskFormatID format;
};
constexpr std::array<Identity, 3> identity{{
    {"99b900080a0a0a990008c8d0f4a62ba9098527adcc03854184408a4a4a4a4a09", DF_DOS_SECTORS_13},
    {"01a527c909d018a52b4a4a4a4a09c0853fa95c853e18adfe086dff088dfe08ae", DF_DOS_SECTORS_16},
    {"0138b0034c32a18643c903088a29704a4a4a4a09c08549a0ff844828c8b148d0", DF_PRODOS},
}};

// Where each RDOS variant keeps its sectors, and whether the drive reads it.
struct RDOSLayout {
  DiskFormatID format;
  SectorOrder layout;
  // Selects PRODOS_SECTOR_ORDER over DOS_33_SECTOR_ORDER for the nibble image.
  bool prodosOrder;
  bool readable;
};
// Identify indexes this table with the variant number minus 1, so the rows must stay in the order
// 1, 2, 3.
constexpr RDOSLayout kRDOSLayouts[] = {
    {DF_RDOS_3, SO_DOS33_SKEW, false, true},
    {DF_RDOS_32, SO_DOS33_SKEW, false, false},
    {DF_RDOS_33, SO_PRODOS_SKEW, true, true},
};

bool IsVolumeHeader(const Result<VDH>& vdh, int blocks) {
  // Ok() comes first because a failed read has no header to look into. The block count must match
  // exactly: 280 is 143360 / 512 and 1600 is 819200 / 512.
  return vdh.Ok() && vdh->GetStorageType() == 0xF && vdh->GetTotalBlocks() == blocks;
}

// The zero image is built on the first call and then shared. SetNibbles copies it out byte by
// byte, so no caller needs its own.
const std::vector<uint8_t>& EmptyNibbles() {
  static const std::vector<uint8_t> empty(kNibbleImageSize, 0);
  return empty;
}

}  // namespace

// The tests run in a fixed order and the first that succeeds returns: 2IMG, ProDOS, RDOS, then
// boot sector, size, DOS volume table, Pascal and ProDOS again. Moving one changes what the later
// ones get to see.
void DSKWrapper::Identify() {
  Format = GetDiskFormat(DF_NONE);
  Filename = utils::LowerASCII(Filename);
  // The file name decides only at the very end, when no structure on the disk was recognized.
  const DiskFormatID hint = Filename.ends_with(".po") ? DF_PRODOS : DF_DOS_SECTORS_16;

  // The payload's own Identify has already run on the same nibble store, so nothing is sent to the
  // drive here. The layout and format come from the 2IMG header and replace what the payload found
  // for itself.
  if (Is2MGResult two = Is2MG(); two.accepted) {
    kfmt::Println("repacked", two.inner->Data.size());
    Data = std::move(two.inner->Data);
    Layout = two.layout;
    Format = two.format;
    return;
  }

  if (auto [found, format, layout] = IsProDOS(); found) {
    Format = format;
    Layout = layout;
    if (layout == SO_DOS33)
      CurrentSectorOrder = DOS_33_SECTOR_ORDER;
    else if (layout == SO_PRODOS_SKEW || layout == SO_PRODOS)
      CurrentSectorOrder = PRODOS_SECTOR_ORDER;
    // Only the 140 KB format is nibblized; an 800 KB disk shows the drive an empty image.
    SetNibbles(format.ID == DF_PRODOS ? Nibblize() : EmptyNibbles());
    return;
  }

  if (auto [found, variant] = IsRDOS(); found) {
    RDOSFormat = variant;
    // Keeps the table index within its three rows. Another variant number is only recorded in
    // RDOSFormat, and identification still ends.
    if (variant.value >= 1 && variant.value <= 3) {
      const RDOSLayout& r = kRDOSLayouts[variant.value - 1];
      Format = GetDiskFormat(r.format);
      Layout = r.layout;
      CurrentSectorOrder = r.prodosOrder ? PRODOS_SECTOR_ORDER : DOS_33_SECTOR_ORDER;
      SetNibbles(r.readable ? Nibblize() : EmptyNibbles());
    }
    return;
  }

  // first(32) requires at least 32 bytes. A match is provisional: it sets the format under which
  // GetVTOC looks for the volume table, and later steps may replace it.
  if (Data.size() >= 32) {
    const std::string start = LowerHex(std::span<const uint8_t>(Data).first(32));
    for (const Identity& id : identity) {
      if (start != id.start) continue;
      Format = GetDiskFormat(id.format);
      kfmt::Println(Format.String());
    }
  }
  kfmt::Printf("Disk name: %s\n", Filename);

  switch (Data.size()) {
    case kNibbleImageSize:
      kfmt::Println("THIS IS A NIB");
      Format = GetDiskFormat(DF_DOS_SECTORS_16);
      // The file already holds nibbles, so it goes to the drive unencoded.
      SetNibbles(Data);
      return;
    // These three sizes go on to the file system tests: 35 * 13 * 256 = 116480, 35 * 16 * 256 =
    // 143360 and 1600 * 512 = 819200.
    case 116480:
    case 143360:
    case 819200:
      break;
    default:
      kfmt::Println("NOT STANDARD DISK");
      // Drops a format that the boot sector match may have set.
      Format = GetDiskFormat(DF_NONE);
      SetNibbles(EmptyNibbles());
      return;
  }

  // The volume table of a DOS disk, at the offsets of the current format.
  if (Result<VTOC> vtoc = GetVTOC(); vtoc.Ok()) {
    const int tracks = vtoc->GetTracks();
    const int sectors = vtoc->GetSectors();
    kfmt::Println(tracks, sectors);
    // Another track count is not taken for a DOS disk and falls through to the Pascal and ProDOS
    // tests.
    if (tracks == 35) {
      kfmt::Printf("DOS Tracks = %d, Sectors = %d\n", tracks, sectors);
      if (sectors == 16) {
        Layout = SO_DOS33;
        CurrentSectorOrder = DOS_33_SECTOR_ORDER;
        Format = GetDiskFormat(DF_DOS_SECTORS_16);
        SetNibbles(Nibblize());
      } else if (sectors == 13) {
        Layout = SO_DOS32;
        CurrentSectorOrder = DOS_32_SECTOR_ORDER;
        Format = GetDiskFormat(DF_DOS_SECTORS_13);
        // Nibblize encodes 16-sector tracks only, so a 13-sector disk gets the empty image.
        SetNibbles(EmptyNibbles());
      }
      return;
    }
  }

  kfmt::Println("Trying prodos / pascal");
  // The probe leaves the format at DF_PRODOS, found or not.
  if (auto [found, name] = IsPascal(); found && !name.empty()) {
    Format = GetDiskFormat(DF_PASCAL);
    Layout = SO_DOS33;
    CurrentSectorOrder = DOS_33_SECTOR_ORDER;
    SetNibbles(Nibblize());
    return;
  }

  CurrentSectorOrder = PRODOS_SECTOR_ORDER;
  // The format chosen here selects the branch below, each with its own header read and block
  // count.
  if (Data.size() == 819200) Format = GetDiskFormat(DF_PRODOS_800KB);
  kfmt::Println(Format.String());

  if (Format.ID == DF_PRODOS) {
    if (IsVolumeHeader(GetProDOSVDH(2), 280)) {
      Layout = SO_DOS33;
      CurrentSectorOrder = DOS_33_SECTOR_ORDER;
      SetNibbles(Nibblize());
      kfmt::RPrintln("THIS IS A PRODOS DISKETTE, DOS Ordered");
      return;
    }
    // The header is read a second time under another layout. If that fails too, the fallback at
    // the end overwrites this layout.
    Layout = SO_DOS33_SKEW;
    if (IsVolumeHeader(GetProDOSVDH(2), 280)) {
      CurrentSectorOrder = PRODOS_SECTOR_ORDER;
      SetNibbles(Nibblize());
      kfmt::RPrintln("THIS IS A PRODOS DISKETTE, ProDOS Ordered");
      return;
    }
  } else {
    // The result is kept so that one read serves both the message and the test; a failed read
    // prints 0 blocks.
    const Result<VDH> vdh = GetProDOS800KBVDH(2);
    kfmt::Printf("Blocks = %d\n", vdh.Ok() ? vdh->GetTotalBlocks() : 0);
    if (IsVolumeHeader(vdh, 1600)) {
      Layout = SO_DOS33;
      CurrentSectorOrder = DOS_33_SECTOR_ORDER;
      SetNibbles(EmptyNibbles());
      kfmt::RPrintln("THIS IS A PRODOS DISKETTE, DOS Ordered");
      return;
    }
  }

  // Last resort by file name: ".po" takes the ProDOS order, all other names the DOS order. A
  // 116480-byte image that gets this far is below the 143360 bytes Nibblize needs and still yields
  // zeros.
  if (hint == DF_DOS_SECTORS_16) {
    kfmt::Println("VTOC read failed, will nibblize anyway...");
    Layout = SO_PRODOS_SKEW;
    CurrentSectorOrder = DOS_33_SECTOR_ORDER;
    Format = GetDiskFormat(DF_DOS_SECTORS_16);
    SetNibbles(Nibblize());
  } else {
    Format = GetDiskFormat(DF_PRODOS);
    Layout = SO_PRODOS_SKEW;
    CurrentSectorOrder = PRODOS_SECTOR_ORDER;
    SetNibbles(Nibblize());
    kfmt::Println("VTOC read failed, will nibblize anyway...");
  }
}

// Tries sector orders until block 2 reads as a volume header. Format and Layout are put back
// before returning, so the caller must apply the returned values itself.
std::tuple<bool, DiskFormat, SectorOrder> DSKWrapper::IsProDOS() {
  const DiskFormat savedFormat = Format;
  const SectorOrder savedLayout = Layout;
  std::tuple<bool, DiskFormat, SectorOrder> result{false, savedFormat, savedLayout};
  auto probe = [&](std::initializer_list<SectorOrder> layouts, DiskFormatID id, int blocks) {
    for (SectorOrder layout : layouts) {
      Layout = layout;
      const Result<VDH> vdh = id == DF_PRODOS ? GetProDOSVDH(2) : GetProDOS800KBVDH(2);
      // A failed read ends the probe at once instead of moving to the next order.
      if (!vdh.Ok()) return;
      if (IsVolumeHeader(vdh, blocks)) {
        result = {true, GetDiskFormat(id), layout};
        return;
      }
    }
  };
  if (Data.size() == 143360)
    probe({SO_DOS33, SO_DOS33_SKEW, SO_PRODOS_SKEW, SO_PRODOS}, DF_PRODOS, 280);
  else if (Data.size() == 819200)
    probe({SO_DOS33, SO_DOS33_SKEW, SO_PRODOS_SKEW}, DF_PRODOS_800KB, 1600);
  Format = savedFormat;
  Layout = savedLayout;
  return result;
}

// Tries four sector orders and reports the first with a matching volume table and a catalog that
// lists files. Like IsProDOS, it restores Format and Layout and leaves applying the result to the
// caller.
std::tuple<bool, DiskFormat, SectorOrder> DSKWrapper::IsAppleDOS() {
  const DiskFormat savedFormat = Format;
  const SectorOrder savedLayout = Layout;
  std::tuple<bool, DiskFormat, SectorOrder> result{false, savedFormat, savedLayout};
  int sectors = 0;
  if (Data.size() == 143360) {
    sectors = 16;
    // Set before GetVTOC, which looks at the offsets of the current format.
    Format = GetDiskFormat(DF_DOS_SECTORS_16);
  } else if (Data.size() == 116480) {
    sectors = 13;
    Format = GetDiskFormat(DF_DOS_SECTORS_13);
  }
  if (sectors != 0) {
    for (SectorOrder layout : {SO_DOS33, SO_DOS33_SKEW, SO_PRODOS_SKEW, SO_PRODOS}) {
      Layout = layout;
      Result<VTOC> vtoc = GetVTOC();
      // Unlike in IsProDOS, a failed read only moves on to the next order.
      if (!vtoc.Ok() || vtoc->GetTracks() != 35 || vtoc->GetSectors() != sectors) continue;
      DOSCatalog catalog = GetCatalog("*");
      // The catalog must hold a file, so a DOS disk with no files is not recognized here.
      if (catalog.err || catalog.files.empty()) continue;
      result = {true, Format, layout};
      break;
    }
  }
  Format = savedFormat;
  Layout = savedLayout;
  return result;
}

Is2MGResult DSKWrapper::Is2MG() {
  // The answer for each refusal; inner is null, so it may be used only when accepted is true.
  Is2MGResult refused{false, GetDiskFormat(DF_NONE), SO_DOS33, nullptr};
  if (Data.size() < Header2MG::kSize) return refused;
  Header2MG header;
  header.SetData(Data);
  if (header.GetID() != "2IMG") return refused;
  kfmt::RPrintln("Disk has 2MG Magic");
  kfmt::RPrintf("Block count %d\n", header.GetProDOSBlocks());

  // The payload lies after the header and inside the file; it is never itself
  // taken as a 2IMG file.
  const uint64_t offset = header.GetDiskDataStart();
  // The bounds on offset must hold before the subtraction below, which is unsigned and would wrap.
  // IsPayload stops the nested Identify from unpacking again.
  if (IsPayload || offset < Header2MG::kSize || offset > Data.size()) return refused;
  // A header length of 0 is made up from the file: 143424 bytes with data at 64 give 143360.
  const uint64_t length = std::max<uint64_t>(header.GetDiskDataLength(), Data.size() - offset);
  if (length != 143360 && length != 409600 && length != 819200) {
    kfmt::RPrintf("Bad size %d bytes @ start %d\n", length, offset);
    return refused;
  }
  // A header whose data runs past the end of the file is not taken.
  if (offset + length > Data.size()) return refused;

  const uint32_t imageFormat = header.GetImageFormat();
  if (imageFormat != 0 && imageFormat != 1) return refused;
  // A block count the payload cannot hold would give a geometry past it.
  const uint32_t blocks = header.GetProDOSBlocks();
  // Widened to 64 bits because a large count would wrap: 0x800000 * 512 is 0 in 32 bits.
  if (imageFormat == 1 && uint64_t{blocks} * 512 > length) return refused;
  auto inner = std::make_shared<DSKWrapper>();
  inner->Data.assign(Data.begin() + static_cast<std::ptrdiff_t>(offset),
                     Data.begin() + static_cast<std::ptrdiff_t>(offset + length));
  // Name, nibble store and payload flag must be in place before Identify runs, since it reads all
  // three.
  inner->Filename = Filename;
  inner->Nibbles = Nibbles;
  inner->IsPayload = true;
  inner->Identify();
  if (imageFormat == 0) return {true, GetDiskFormat(DF_DOS_SECTORS_16), SO_DOS33, inner};
  // The check above limits blocks to 819200 / 512 = 1600, so the cast cannot overflow.
  const int n = static_cast<int>(blocks);
  if (n == 1600) return {true, GetDiskFormat(DF_PRODOS_800KB), SO_PRODOS, inner};
  if (n == 800) return {true, GetDiskFormat(DF_PRODOS_400KB), SO_PRODOS, inner};
  // Other counts are divided over 80 in whole numbers: 1280 blocks give 16.
  return {true, DiskFormat{DF_PRODOS_CUSTOM, n, n / 80, n / 80, 80}, SO_PRODOS, inner};
}

}  // namespace kestrodyn::disk
