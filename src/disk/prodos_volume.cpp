// The ProDOS file system: directory walks by pattern and by path, seedling
// and sapling files, and the volume bitmap.
#include "disk/prodos_volume.h"

#include <algorithm>
#include <set>
#include <string_view>

#include "disk/checksum.h"
#include "disk/detokenize.h"
#include "disk/name_pattern.h"
#include "fmt/kfmt.h"
#include "utils/text.h"

namespace kestrodyn::disk {

namespace {

constexpr int kProdosBlockSize = 512;
constexpr int kEntrySize = ProDOSFileDescriptor::kSize;
constexpr int kVolumeDirectory = 2;

// The pattern as the walk prints it.
std::string RegexForm(const std::string& pattern) {
  std::string out = "(?i)^";
  for (char c : pattern) {
    if (c == '.')
      out += "[.]";
    else if (c == '*')
      out += ".*";
    else
      out += c;
  }
  return out + "$";
}

bool Selects(const ProDOSFileDescriptor& fd, const std::string& pattern, bool anyType) {
  if (fd.GetStorageType() == kProDOSInactive || !(anyType || fd.Type().Valid())) return false;
  if (pattern.empty()) return true;
  kfmt::Printf("Checking [%s] against regex /%s/\n", fd.Name(), RegexForm(pattern));
  return GlobMatch(pattern, fd.Name(), false);
}

// Steps through the 39-byte entries of a directory's blocks. An entry is
// taken only where its bytes lie inside the block, whatever the header
// claims per block.
class EntryCursor {
 public:
  EntryCursor(std::vector<uint8_t> key, int perBlock) : block_(std::move(key)), perBlock_(perBlock) {}

  std::span<const uint8_t> Entry() const {
    return std::span<const uint8_t>(block_).subspan(static_cast<size_t>(offset_), kEntrySize);
  }
  // The next entry of this block, when one is left.
  bool StepInBlock() {
    if (consumed_ >= perBlock_ || offset_ + 2 * kEntrySize > kProdosBlockSize) return false;
    offset_ += kEntrySize;
    consumed_++;
    return true;
  }
  int Link() const { return block_[2] | block_[3] << 8; }
  void Enter(std::vector<uint8_t> block) {
    block_ = std::move(block);
    offset_ = 4;
    consumed_ = 1;
  }

 private:
  std::vector<uint8_t> block_;
  int perBlock_;
  // The key block's first entry is the header.
  int offset_ = 4 + kEntrySize;
  int consumed_ = 2;
};

// The header of a directory from its key block, and a cursor on its first
// entry; none when the block could not be read.
std::optional<EntryCursor> Open(Result<std::vector<uint8_t>> key, ProDOSCatalog& out) {
  if (!key.Ok()) {
    out.err = key.Err();
    return std::nullopt;
  }
  VDH header;
  header.SetData(std::span<const uint8_t>(*key).subspan(4, VDH::kSize));
  out.header = header;
  return EntryCursor(std::move(*key), header.GetEntriesPerBlock());
}

std::vector<uint8_t> Converted(const ProDOSFileDescriptor& fd, std::vector<uint8_t> data) {
  if (fd.Type().value == 0xFC) return ApplesoftDetoks(data);
  if (fd.Type().value == 0xFA) return IntegerDetoks(data);
  return data;
}

}  // namespace

ProDOSCatalog DSKWrapper::GetCatalogProDOS(int start, const std::string& pattern) {
  kfmt::Printf("GetCatalogProDOS(%d, %s)\n", start, pattern);
  ProDOSCatalog out;
  std::optional<EntryCursor> at = Open(FormatBlock(start), out);
  if (!at) return out;
  const int fileCount = out.header->GetFileCount();
  // Links end at 0, at a block already walked or past the volume.
  std::set<int> walked{start};
  for (int seen = 0; seen < fileCount;) {
    if (at->Entry()[0] != 0) {
      ProDOSFileDescriptor fd;
      fd.SetData(at->Entry());
      if (Selects(fd, pattern, false)) out.files.push_back(fd);
      if (++seen == fileCount) break;
    }
    if (at->StepInBlock()) continue;
    const int next = at->Link();
    if (next == 0 || next >= Format.BPD() || !walked.insert(next).second) break;
    Result<std::vector<uint8_t>> following = FormatBlock(next);
    if (!following.Ok()) break;
    at->Enter(std::move(*following));
  }
  return out;
}

ProDOSCatalog DSKWrapper::GetCatalogProDOSPathed(int start, const std::string& path, const std::string& pattern) {
  std::string rest(utils::Trim(path, '/'));
  kfmt::Printf("GetCatalogProDOSPathed(%d, \"%s\", \"%s\" )\n", start, rest, pattern);
  if (rest.empty()) return GetCatalogProDOS(start, pattern);
  // One level per component: the path bounds the descent.
  while (true) {
    const size_t slash = rest.find('/');
    const std::string component = rest.substr(0, slash);
    ProDOSCatalog found = GetCatalogProDOS(start, component);
    if (found.err || found.files.size() != 1) return found;
    const ProDOSFileDescriptor& dir = found.files[0];
    if (dir.Type().value != kProDOSDirectoryType) {
      found.err = Error("Not a directory");
      return found;
    }
    start = dir.IndexBlock();
    if (slash == std::string::npos) {
      kfmt::Printf("-- Entering prodos subdir [%s]\n", dir.Name());
      return GetCatalogProDOS(start, pattern);
    }
    kfmt::Printf(">> Entering prodos subdir [%s]\n", dir.Name());
    rest = rest.substr(slash + 1);
  }
}

ProDOSCatalog DSKWrapper::GetCatalogProDOSOld(int start, const std::string& pattern) {
  ProDOSCatalog out;
  std::optional<EntryCursor> at = Open(FormatBlock(start), out);
  if (!at) return out;
  const int fileCount = out.header->GetFileCount();
  kfmt::RPrintf("FILECOUNT = %d, ENTRIESPERBLOCK = %d\n", fileCount, out.header->GetEntriesPerBlock());
  // Every slot counts, and the directory's blocks are taken to follow each
  // other.
  int number = start;
  for (int counted = 0; counted < fileCount;) {
    ProDOSFileDescriptor fd;
    fd.SetData(at->Entry());
    if (Selects(fd, pattern, true)) out.files.push_back(fd);
    if (++counted == fileCount) break;
    if (at->StepInBlock()) continue;
    Result<std::vector<uint8_t>> following = FormatBlock(++number);
    if (!following.Ok()) break;
    at->Enter(std::move(*following));
  }
  return out;
}

BytesRead DSKWrapper::ReadFileSectorsProDOS(const ProDOSFileDescriptor& fd) {
  const size_t eof = std::min(static_cast<size_t>(fd.Size()), MaxFileBytes());
  BytesRead out;
  switch (fd.GetStorageType()) {
    case kProDOSSeedling: {
      Result<std::vector<uint8_t>> block = FormatBlock(fd.IndexBlock());
      if (block.Ok())
        out.bytes.assign(block->begin(), block->begin() + static_cast<std::ptrdiff_t>(std::min(eof, block->size())));
      return out;
    }
    case kProDOSSapling: {
      Result<std::vector<uint8_t>> index = FormatBlock(fd.IndexBlock());
      if (!index.Ok()) return {.err = index.Err()};
      const std::vector<uint8_t>& ix = *index;
      for (size_t i = 0; out.bytes.size() < eof && i + 256 < ix.size(); i++) {
        const int number = ix[i] | ix[256 + i] << 8;
        kfmt::Printf("File block %d (%d %d)\n", number, ix[i], ix[i + 1]);
        const size_t take = std::min<size_t>(eof - out.bytes.size(), kProdosBlockSize);
        // Block 0 in an index is a block never written: it reads as zeros.
        if (number == 0) {
          out.bytes.resize(out.bytes.size() + take, 0);
          continue;
        }
        Result<std::vector<uint8_t>> block = FormatBlock(number);
        if (!block.Ok()) {
          out.err = block.Err();
          return out;
        }
        out.bytes.insert(out.bytes.end(), block->begin(), block->begin() + static_cast<std::ptrdiff_t>(take));
      }
      return out;
    }
    case kProDOSTree:
      return {.err = Error("Unimplemented yet... soz :(")};
    default:
      return out;
  }
}

FileRead DSKWrapper::ReadFileProDOS(const ProDOSFileDescriptor& fd) {
  FileRead out = ReadFileProDOSRaw(fd);
  if (!out.err) out.bytes = Converted(fd, std::move(out.bytes));
  return out;
}

FileRead DSKWrapper::ReadFileProDOSRaw(const ProDOSFileDescriptor& fd) {
  BytesRead data = ReadFileSectorsProDOS(fd);
  if (data.err) return {.bytes = std::move(data.bytes), .err = data.err};
  return {.length = fd.Size(), .address = fd.AuxType(), .bytes = std::move(data.bytes)};
}

namespace {

// Only the first bitmap block is read: it covers more blocks than either
// volume size has.
ProDOSBitmapRead BitmapOf(DSKWrapper& d, Result<VDH> (DSKWrapper::*header)(int),
                          Result<std::vector<uint8_t>> (DSKWrapper::*read)(int)) {
  ProDOSBitmapRead out;
  Result<VDH> vdh = (d.*header)(kVolumeDirectory);
  if (!vdh.Ok()) {
    out.err = vdh.Err();
    return out;
  }
  Result<std::vector<uint8_t>> block = (d.*read)(vdh->GetBitmapPointer());
  if (!block.Ok()) {
    out.err = block.Err();
    return out;
  }
  out.bitmap.SetData(*block);
  return out;
}

std::string BlockChecksum(const Result<std::vector<uint8_t>>& bytes) {
  return Checksum(bytes.Ok() ? std::span<const uint8_t>(*bytes) : std::span<const uint8_t>());
}

}  // namespace

ProDOSBitmapRead DSKWrapper::GetProDOSVolumeBitmap() {
  return BitmapOf(*this, &DSKWrapper::GetProDOSVDH, &DSKWrapper::GetProDOSBlock);
}

ProDOSBitmapRead DSKWrapper::GetProDOS800VolumeBitmap() {
  return BitmapOf(*this, &DSKWrapper::GetProDOS800KBVDH, &DSKWrapper::GetProDOS800KBBlock);
}

std::string DSKWrapper::ChecksumProDOSBlock(int block) { return BlockChecksum(GetProDOSBlock(block)); }

std::string DSKWrapper::ChecksumProDOS800KBBlock(int block) { return BlockChecksum(GetProDOS800KBBlock(block)); }

}  // namespace kestrodyn::disk
