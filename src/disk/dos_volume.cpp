// The DOS 3.2 and 3.3 file system: the volume table, the catalog chain, the
// track/sector lists of a file and its contents by type.
#include "disk/dos_volume.h"

#include <algorithm>
#include <set>

#include "disk/detokenize.h"
#include "disk/name_pattern.h"
#include "fmt/kfmt.h"

namespace kestrodyn::disk {

namespace {

// The volume table is read from sector 0 of this track.
constexpr int kVTOCTrack = 17;
constexpr int kCatalogEntries = 105;  // 15 sectors of 7
constexpr int kEntriesPerSector = 7;
constexpr int kFirstEntry = 11;
// A track/sector list holds its pairs from byte 12 to the sector's end, (256 - 12) / 2 = 122 pairs
// at most.
constexpr int kFirstPair = 12;

constexpr int kText = 0x00;
constexpr int kInteger = 0x01;
constexpr int kApplesoft = 0x02;
constexpr int kBinary = 0x04;

// Reads a low-byte-first word, or 0 when either byte is missing, so a header cut short counts as
// length 0 or address 0.
int Word(std::span<const uint8_t> d, size_t at) { return d.size() > at + 1 ? d[at] | d[at + 1] << 8 : 0; }

// The bytes after a header of `skip` bytes, at most `length` of them.
std::vector<uint8_t> Body(const std::vector<uint8_t>& d, size_t skip, int& length) {
  // The length is both input and result: it comes back cut to what is there. With 512 bytes, a
  // 4-byte header and a stated length of 600, it becomes 508.
  const size_t available = d.size() > skip ? d.size() - skip : 0;
  length = static_cast<int>(std::min<size_t>(static_cast<size_t>(length), available));
  // Data shorter than the header would put the start past the end; the minimum holds it at the
  // end, where the length is already 0.
  return std::vector<uint8_t>(d.begin() + static_cast<std::ptrdiff_t>(std::min(skip, d.size())),
                              d.begin() + static_cast<std::ptrdiff_t>(std::min(skip, d.size()) + length));
}

FileRead Contents(const FileDescriptor& fd, BytesRead data, bool listing) {
  // After a failed read, the sectors gathered so far are passed on as they are, with no header
  // taken off and no length or address set.
  if (data.err) return {.bytes = std::move(data.bytes), .err = data.err};
  const std::vector<uint8_t>& d = data.bytes;
  FileRead out;
  switch (fd.Type().value) {
    case kText:
      // No length is taken from a text file's data, so its length is that of all the sectors read.
      out.length = static_cast<int>(d.size());
      out.bytes = d;
      break;
    case kInteger:
    case kApplesoft:
      out.length = Word(d, 0);
      // The header holds only a length, so the address is this constant, 0x801.
      out.address = d.empty() ? 0 : 2049;
      out.bytes = Body(d, 2, out.length);
      // The length still counts the tokenised bytes, not the characters of the listing.
      if (listing) out.bytes = fd.Type().value == kApplesoft ? ApplesoftDetoks(out.bytes) : IntegerDetoks(out.bytes);
      break;
    case kBinary:
      out.address = Word(d, 0);
      out.length = Word(d, 2);
      out.bytes = Body(d, 4, out.length);
      if (!listing) kfmt::Printf("%x, %x, %x\n", out.length, out.address, d.size());
      break;
    default:
      out.length = Word(d, 0);
      out.bytes = Body(d, 2, out.length);
      break;
  }
  return out;
}

}  // namespace

Result<VTOC> DSKWrapper::GetVTOC() {
  Result<std::span<const uint8_t>> sector = SectorAt(kVTOCTrack, 0);
  if (!sector.Ok()) return sector.Err();
  VTOC vtoc;
  vtoc.SetData(*sector);
  return vtoc;
}

DOSCatalog DSKWrapper::GetCatalog(const std::string& pattern) {
  DOSCatalog out;
  Result<VTOC> vtoc = GetVTOC();
  if (!vtoc.Ok()) {
    out.err = vtoc.Err();
    return out;
  }
  out.vtoc = *vtoc;
  // The table names the first catalog sector; from there each sector's bytes 1 and 2 name the
  // next.
  auto [track, sector] = vtoc->GetCatalogStart();
  Result<std::span<const uint8_t>> cat = SectorAt(track, sector);
  // A chain longer than 15 sectors, looping or not, ends with its 105th entry.
  for (int n = 0; n < kCatalogEntries && cat.Ok(); n++) {
    FileDescriptor fd;
    fd.SetData(cat->subspan(kFirstEntry + FileDescriptor::kSize * (n % kEntriesPerSector), FileDescriptor::kSize));
    // A first track of 0 marks an entry never used and 255 a deleted one, so both are passed over.
    const int first = fd.GetTrackSectorListStart().first;
    if (first != 0 && first != 255 && fd.Type().String() != "Unknown" &&
        (pattern.empty() || GlobMatch(pattern, fd.Name(), false)))
      out.files.push_back(fd);
    // The link is followed only after the sector's seventh entry, at n = 6, 13, 20 and so on.
    if (n % kEntriesPerSector != kEntriesPerSector - 1) continue;
    if ((*cat)[1] == 0) return out;
    cat = SectorAt((*cat)[1], (*cat)[2]);
  }
  // Entries found before a sector failed stay in the result beside the error.
  if (!cat.Ok()) out.err = cat.Err();
  return out;
}

// Follows the chain of list sectors and gathers the data sectors they name, without reading the
// data itself.
FileSectors DSKWrapper::GetFileSectors(const FileDescriptor& fd) {
  FileSectors out;
  auto [t, s] = fd.GetTrackSectorListStart();
  // A list may name one sector again and again: a file holds at most the
  // disk's sectors.
  const size_t most = static_cast<size_t>(Format.TPD()) * static_cast<size_t>(Format.SPT());
  std::set<int> seen;
  while ((t != 0 || s != 0) && out.tracks.size() < most) {
    Result<std::span<const uint8_t>> list = SectorAt(t, s);
    if (!list.Ok()) {
      out.err = list.Err();
      return out;
    }
    kfmt::Printf("DEBUG: T/S List follows from T%d, S%d:\n", t, s);
    for (int j = kFirstPair; j < DSKWrapper::kSectorSize && out.tracks.size() < most; j += 2) {
      const int pt = (*list)[j];
      const int ps = (*list)[j + 1];
      // Ends this list sector only; the link in bytes 1 and 2 is still followed. Pairs outside the
      // geometry are never stored, which GetUsedBitmapDOS relies on for its indexes.
      if ((pt == 0 && ps == 0) || pt >= Format.TPD() || ps >= Format.SPT()) {
        kfmt::Println("BREAK ptr =", j, out.tracks.size());
        break;
      }
      kfmt::Printf("File block at T%d, S%d\n", pt, ps);
      out.tracks.push_back(pt);
      out.sectors.push_back(ps);
    }
    t = (*list)[1];
    s = (*list)[2];
    kfmt::Printf("Next Track Sector list is at T%d, S%d (%d)\n", t, s, out.tracks.size());
    // Remembers each link taken; meeting one again means the chain loops, and the walk ends
    // without an error.
    if (!seen.insert(t * 100 + s).second) {
      kfmt::Println("circular ts list");
      break;
    }
  }
  return out;
}

BytesRead DSKWrapper::ReadFileSectors(const FileDescriptor& fd, int maxblocks) {
  FileSectors list = GetFileSectors(fd);
  if (list.err) return {.err = list.err};
  size_t count = list.tracks.size();
  // Raising the count to 1 before the cast matters: a negative number would turn into a huge
  // size_t and lift the limit.
  if (maxblocks != -1) count = std::min(count, static_cast<size_t>(std::max(maxblocks, 1)));
  BytesRead out;
  out.bytes.reserve(count * kSectorSize);
  for (size_t i = 0; i < count; i++) {
    Result<std::span<const uint8_t>> sector = SectorAt(list.tracks[i], list.sectors[i]);
    if (!sector.Ok()) {
      // The sectors read before the failure are returned with the error.
      out.err = sector.Err();
      break;
    }
    out.bytes.insert(out.bytes.end(), sector->begin(), sector->end());
  }
  return out;
}

FileRead DSKWrapper::ReadFile(const FileDescriptor& fd) { return Contents(fd, ReadFileSectors(fd, -1), true); }

FileRead DSKWrapper::ReadFileRaw(const FileDescriptor& fd) { return Contents(fd, ReadFileSectors(fd, -1), false); }

// The map has one flag per sector at track * spt + sector: with 16 sectors per track, T18 S15 is
// flag 18 * 16 + 15 = 303.
UsedMap DSKWrapper::GetUsedBitmapDOS() {
  const int spt = Format.SPT();
  UsedMap out{.used = std::vector<bool>(static_cast<size_t>(Format.TPD()) * static_cast<size_t>(spt), false)};
  DOSCatalog cat = GetCatalog("*");
  if (cat.err) {
    out.err = cat.err;
    return out;
  }
  for (const FileDescriptor& fd : cat.files) {
    FileSectors list = GetFileSectors(fd);
    // A file whose list chain fails marks nothing, and the remaining files are still counted.
    if (list.err) continue;
    for (size_t i = 0; i < list.tracks.size(); i++)
      out.used[static_cast<size_t>(list.sectors[i] + list.tracks[i] * spt)] = true;
  }
  return out;
}

}  // namespace kestrodyn::disk
