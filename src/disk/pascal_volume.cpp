// The Apple Pascal file system of 140 KB images: the probe, the directory,
// the block map and file reads.
#include "disk/pascal_volume.h"

#include <algorithm>
#include <string_view>

#include "disk/name_pattern.h"

namespace kestrodyn::disk {

namespace {

constexpr int kBlockSize = 512;
constexpr int kDirectoryStart = 2;
// At most 32 directory blocks follow block 2.
constexpr int kDirectoryEnd = 34;
// Characters that make IsPascal reject a volume name.
constexpr std::string_view kNameRefused = "$=?,[#:";

// Indexed by the type value, 0 to 8, so the order of the names matters.
constexpr const char* kTypeNames[] = {"None", "Bad blocks", "Code",  "Text",      "Info",
                                      "Data", "Graphics",   "Image", "Secure Dir"};

std::string Chars(std::span<const uint8_t> bytes) { return std::string(bytes.begin(), bytes.end()); }

// N comes from the record, so a whole 512-byte block can be passed and only its first 26 bytes are
// taken. A shorter source leaves the record's tail unchanged.
template <size_t N>
void Fill(std::array<uint8_t, N>& data, std::span<const uint8_t> bytes) {
  std::copy_n(bytes.begin(), std::min(bytes.size(), N), data.begin());
}

}  // namespace

std::string PascalFileType::String() const {
  // The value is a 16-bit word from disk and can lie far outside the table.
  if (value < 0 || value >= static_cast<int>(std::size(kTypeNames))) return "Unknown";
  return kTypeNames[value];
}

void PascalVolumeHeader::SetData(std::span<const uint8_t> bytes) { Fill(data_, bytes); }

std::string PascalVolumeHeader::GetName() const {
  // The length is masked to 0 to 7, so the name ends by byte 14 of 26 and subspan stays in range.
  return Chars(std::span<const uint8_t>(data_).subspan(7, static_cast<size_t>(GetNameLength())));
}

void PascalFileEntry::SetData(std::span<const uint8_t> bytes) { Fill(data_, bytes); }

std::string PascalFileEntry::GetName() const {
  // At most 15 bytes from offset 7, ending just before the word at 22.
  return Chars(std::span<const uint8_t>(data_).subspan(7, static_cast<size_t>(GetNameLength())));
}

std::pair<bool, std::string> DSKWrapper::IsPascal() {
  // Set before the block read and, unlike in IsProDOS, not restored.
  Format = GetDiskFormat(DF_PRODOS);
  Result<std::vector<uint8_t>> block = GetProDOSBlock(kDirectoryStart);
  if (!block.Ok()) return {false, ""};
  const std::vector<uint8_t>& b = *block;
  const int length = b[6];
  // The whole length byte is tested, not the masked one of GetNameLength: 0x0B is refused although
  // its low three bits give 3.
  if (b[0] != 0 || b[1] != 0 || b[4] != 0 || b[5] != 0 || length < 1 || length > 7) return {false, ""};
  std::string name;
  for (int i = 0; i < length; i++) {
    const uint8_t c = b[static_cast<size_t>(7 + i)];
    // A zero byte ends the name early but still counts as success, so the name can be empty.
    if (c == 0) break;
    if (c < 0x20 || c > 0x7E || kNameRefused.find(static_cast<char>(c)) != std::string_view::npos) return {false, ""};
    name.push_back(static_cast<char>(c));
  }
  return {true, name};
}

Result<std::vector<PascalFileEntry>> DSKWrapper::GetCatalogPascal(const std::string& pattern) {
  Result<std::vector<uint8_t>> first = GetProDOSBlock(kDirectoryStart);
  if (!first.Ok()) return first.Err();
  PascalVolumeHeader header;
  header.SetData(*first);
  const int end = header.GetNextBlock();
  // The end block is exclusive. An end of 2 passes and gives an empty list.
  if (end < kDirectoryStart || end > kDirectoryEnd) return Error("Directory appears corrupt");
  std::vector<uint8_t> directory;
  directory.reserve(static_cast<size_t>(end - kDirectoryStart) * kBlockSize);
  for (int b = kDirectoryStart; b < end; b++) {
    Result<std::vector<uint8_t>> block = GetProDOSBlock(b);
    if (!block.Ok()) return block.Err();
    // The blocks are joined because entries cross their borders: entry 19 starts at 19 * 26 = 494
    // and runs to byte 519.
    directory.insert(directory.end(), block->begin(), block->end());
  }
  // A count larger than the directory holds ends with its last entry.
  std::vector<PascalFileEntry> out;
  const std::span<const uint8_t> bytes(directory);
  // Starts at 26 to step over the volume header, which fills the first slot.
  for (size_t i = 0, at = PascalFileEntry::kSize;
       i < static_cast<size_t>(header.GetNumFiles()) && at + PascalFileEntry::kSize <= bytes.size();
       i++, at += PascalFileEntry::kSize) {
    PascalFileEntry entry;
    entry.SetData(bytes.subspan(at, PascalFileEntry::kSize));
    if (GlobContains(pattern, entry.GetName())) out.push_back(entry);
  }
  return out;
}

UsedMap DSKWrapper::GetUsedBitmapPascal() {
  const int blocks = Format.BPD();
  UsedMap out{.used = std::vector<bool>(static_cast<size_t>(blocks), false)};
  Result<std::vector<PascalFileEntry>> files = GetCatalogPascal("*");
  if (!files.Ok()) {
    out.err = files.Err();
    return out;
  }
  for (const PascalFileEntry& e : *files) {
    // An entry reaching past the disk is skipped whole, as its blocks would index outside the map.
    // Equality is allowed because the next block is exclusive.
    if (e.GetNextBlock() > blocks) continue;
    for (int b = e.GetStartBlock(); b < e.GetNextBlock(); b++) out.used[static_cast<size_t>(b)] = true;
  }
  return out;
}

BytesRead DSKWrapper::ReadPascalFile(const PascalFileEntry& entry) {
  BytesRead out;
  // A file that runs past the disk gives no bytes and no error.
  if (entry.GetNextBlock() > Format.BPD()) return out;
  // The computed size can be negative: equal start and next blocks with 0 bytes remaining give
  // -512, taken as 0.
  const size_t size = static_cast<size_t>(std::max(entry.GetFileSize(), 0));
  const size_t most = std::min(size, MaxFileBytes());
  for (int b = entry.GetStartBlock(); b < entry.GetNextBlock() && out.bytes.size() < most; b++) {
    Result<std::vector<uint8_t>> block = GetProDOSBlock(b);
    if (!block.Ok()) {
      // Bytes read before the failing block are returned along with the error.
      out.err = block.Err();
      return out;
    }
    // Cuts the last block: blocks 10 and 11 with 100 bytes remaining make 612 bytes, taken as 512
    // and then 100.
    const size_t take = std::min<size_t>(most - out.bytes.size(), kBlockSize);
    out.bytes.insert(out.bytes.end(), block->begin(), block->begin() + static_cast<std::ptrdiff_t>(take));
  }
  return out;
}

}  // namespace kestrodyn::disk
