// The DOS open-file buffers: each open file is held whole in memory, read
// when opened and written back on close when it was written to. Positions
// are -1 while the buffer is not in that mode.
#include <utility>

#include "files/file_layer.h"
#include "files/path.h"
#include "fmt/kfmt.h"
#include "utils/files.h"
#include "utils/text.h"

namespace kestrodyn::files {

namespace {

// Runs the DOS file commands on a table of in-memory buffers, keyed by lower-cased path and name.
// Opening loads a file into a buffer; read, write and append choose the mode by setting the
// positions; input and print then move them. Closing takes the buffer out of the table and saves
// it if it is Locked. A dribble, or transcript, is a buffer in the same table whose key is also
// remembered. dosMu_ guards the table and the remembered names, but is not held while a provider
// loads or saves a file.
const char kNotOpen[] = "FILE NOT OPEN";
const char kAlreadyOpen[] = "FILE ALREADY OPEN";
const char kNotWriteMode[] = "FILE NOT IN WRITE MODE";
const char kRange[] = "RANGE ERROR";

}  // namespace

// Keeps the letter case for messages and DOSBUFFERS; lookups lower-case the result first.
std::string FileLayer::BufferKey(const std::string& path, const std::string& file) { return path + "/" + file; }

// Fills the caller's buffer but does not enter it in the table. A file that is not found is no
// error: it gives an empty buffer under the requested name, so opening and then writing creates
// the file.
Error FileLayer::Open(const std::string& path, const std::string& file, Buffer& out, bool keepContent) {
  if (auto parts = CheckedParts(path, file); !parts.Ok()) return parts.Err();
  const std::string key = BufferKey(path, file);
  {
    // Spares a needless load when the file is already open. The lock is released before the load,
    // so the callers' emplace has the final say.
    std::lock_guard lock(dosMu_);
    if (buffers_.count(utils::LowerASCII(key))) return Error(kAlreadyOpen);
  }
  Result<filerecord::FileRecord> rec = ReadBytesViaProvider(path, file, kMaxDOSFileBytes);
  // An empty buffer would stand for the file and replace it on close.
  if (keepContent && !rec.Ok() && rec.Err().Text() == utils::kFileTooLarge) return rec.Err();
  out.key = key;
  if (rec.Ok()) {
    out.rec = std::move(*rec);
  } else {
    out.rec = filerecord::FileRecord{};
    out.rec.FilePath = NormalDir(path);
    out.rec.FileName = utils::LowerASCII(file);
  }
  return {};
}

Error FileLayer::DOSOPEN(const std::string& path, const std::string& file, int64_t recordSize) {
  // Zero means sequential. The upper bound keeps the limit divided by RecordSize at 1 or more, so
  // record 0 can always be written.
  if (recordSize < 0 || recordSize > kMaxDOSFileBytes) return Error(kRange);
  Buffer b;
  if (Error err = Open(path, file, b, true)) return err;
  b.rec.RecordSize = recordSize;
  std::lock_guard lock(dosMu_);
  // emplace refuses the key if another call has entered the same file during the load.
  if (!buffers_.emplace(utils::LowerASCII(b.key), std::move(b)).second) return Error(kAlreadyOpen);
  return {};
}

Error FileLayer::DOSREAD(const std::string& path, const std::string& file, int64_t record) {
  std::lock_guard lock(dosMu_);
  auto it = buffers_.find(utils::LowerASCII(BufferKey(path, file)));
  if (it == buffers_.end()) return Error(kNotOpen);
  filerecord::FileRecord& r = it->second.rec;
  if (r.Content.empty()) {
    // Must come before the erase, which destroys the key that is passed by reference.
    LeftTable(it->first);
    buffers_.erase(it);
    return Error("FILE NOT FOUND");
  }
  int64_t offset = 0;
  if (r.RecordSize > 0) {
    // Dividing the limit keeps the product below from overflowing. An offset past the end of the
    // content is let through, and DOSINPUT then answers "EOF".
    if (record < 0 || record > kMaxDOSFileBytes / r.RecordSize) return Error(kRange);
    offset = record * r.RecordSize;
    kfmt::Printf("Seeking to offset %d\n", offset);
  }
  r.ContentSize = static_cast<int64_t>(r.Content.size());
  r.PositionRead = offset;
  // The modes exclude each other: after this a print is refused until DOSWRITE or DOSAPPEND sets a
  // write position again.
  r.PositionWrite = -1;
  return {};
}

Error FileLayer::DOSWRITE(const std::string& path, const std::string& file, int64_t record) {
  std::lock_guard lock(dosMu_);
  auto it = buffers_.find(utils::LowerASCII(BufferKey(path, file)));
  if (it == buffers_.end()) return Error(kNotOpen);
  filerecord::FileRecord& r = it->second.rec;
  int64_t offset = 0;
  if (r.RecordSize > 0) {
    // A record number from a program must not size an allocation freely.
    if (record < 0 || record >= kMaxDOSFileBytes / r.RecordSize) return Error(kRange);
    offset = record * r.RecordSize;
    // The whole record must exist before Print, which does not grow a random-access file. With
    // length 100, record 2 starts at 200 and needs 300 bytes, so a 250-byte file gains 50 zero
    // bytes.
    const size_t need = static_cast<size_t>(offset + r.RecordSize);
    if (r.Content.size() < need) {
      kfmt::Printf("Extend random access file %s to %d bytes\n", it->second.key, need);
      r.Content.resize(need, 0);
    }
  }
  // Stays set if the file is read later, so the close still saves it.
  r.Locked = true;
  r.PositionRead = -1;
  r.PositionWrite = offset;
  return {};
}

Error FileLayer::DOSAPPEND(const std::string& path, const std::string& file) {
  std::lock_guard lock(dosMu_);
  auto it = buffers_.find(utils::LowerASCII(BufferKey(path, file)));
  if (it == buffers_.end()) return Error(kNotOpen);
  filerecord::FileRecord& r = it->second.rec;
  if (r.RecordSize != 0) return Error("FILE NOT SEQUENTIAL");
  r.Locked = true;
  r.PositionRead = -1;
  // Starting at the end means that Print finds nothing to cut off.
  r.PositionWrite = static_cast<int64_t>(r.Content.size());
  return {};
}

// Expects dosMu_ to be held by the caller.
Error FileLayer::Print(Buffer& b, std::string_view bytes) {
  filerecord::FileRecord& r = b.rec;
  if (!r.Locked || r.PositionWrite < 0) return Error(kNotWriteMode);
  if (r.RecordSize > 0) {
    // Bytes overwrite the content in place. When the content ends, the call fails, but the bytes
    // already stored stay and the position stays behind them.
    for (char c : bytes) {
      if (r.PositionWrite >= static_cast<int64_t>(r.Content.size())) return Error("RECORD TOO LONG");
      r.Content[static_cast<size_t>(r.PositionWrite++)] = static_cast<uint8_t>(c);
    }
    return {};
  }
  // Checked before anything changes, so a refused print leaves a sequential buffer as it was.
  if (r.PositionWrite + static_cast<int64_t>(bytes.size()) > kMaxDOSFileBytes) return Error("DISK FULL");
  // A sequential write drops whatever followed its position. With 10 bytes held and the position
  // at 4, printing 3 bytes cuts the content to 4 and leaves 7, with the position at 7; later
  // prints simply append.
  if (static_cast<int64_t>(r.Content.size()) > r.PositionWrite) r.Content.resize(static_cast<size_t>(r.PositionWrite));
  r.Content.insert(r.Content.end(), bytes.begin(), bytes.end());
  r.PositionWrite += static_cast<int64_t>(bytes.size());
  return {};
}

Error FileLayer::DOSPRINT(const std::string& path, const std::string& file, std::string_view bytes) {
  std::lock_guard lock(dosMu_);
  auto it = buffers_.find(utils::LowerASCII(BufferKey(path, file)));
  if (it == buffers_.end()) return Error(kNotOpen);
  return Print(it->second, bytes);
}

// Takes a key that is already lower-cased. The result says whether the file is open, not whether
// the print succeeded.
bool FileLayer::DOSPRINTLower(const std::string& lowerKey, std::string_view bytes) {
  std::lock_guard lock(dosMu_);
  auto it = buffers_.find(lowerKey);
  if (it == buffers_.end()) return false;
  (void)Print(it->second, bytes);
  return true;
}

DOSInputResult FileLayer::DOSINPUT(const std::string& path, const std::string& file) {
  std::lock_guard lock(dosMu_);
  auto it = buffers_.find(utils::LowerASCII(BufferKey(path, file)));
  if (it == buffers_.end()) return {"", Error(kNotOpen)};
  filerecord::FileRecord& r = it->second.rec;
  const int64_t size = static_cast<int64_t>(r.Content.size());
  // A buffer that is not in read mode answers as if it were at its end.
  if (r.PositionRead < 0) return {"", Error("EOF")};
  int64_t pos = r.PositionRead;
  // Skipping leading line ends keeps "\r\n" from giving an empty field. From "A,B\r\nC" the calls
  // return "A" and move to 2, then "B" and move to 4, then skip the "\n" and return "C". Commas
  // are not skipped, so two in a row do give an empty field.
  while (pos < size && (r.Content[static_cast<size_t>(pos)] == '\r' || r.Content[static_cast<size_t>(pos)] == '\n'))
    pos++;
  DOSInputResult out;
  while (pos < size) {
    const char c = static_cast<char>(r.Content[static_cast<size_t>(pos++)]);
    if (c == ',' || c == '\r' || c == '\n') {
      r.PositionRead = pos;
      r.ContentSize = size - pos;
      return out;
    }
    out.Data += c;
  }
  r.PositionRead = std::max(pos, r.PositionRead);
  r.ContentSize = 0;
  // A last field without a terminator comes back together with "EOF", so a caller must look at
  // Data even when Err is set.
  out.Err = Error("EOF");
  return out;
}

Error FileLayer::DOSCLOSE(const std::string& path, const std::string& file) {
  Buffer b;
  {
    std::lock_guard lock(dosMu_);
    auto it = buffers_.find(utils::LowerASCII(BufferKey(path, file)));
    // Closing a file that is not open counts as success.
    if (it == buffers_.end()) return {};
    // Moved out so that the save below can run without dosMu_. Only the value is moved; the key
    // stays intact for LeftTable.
    b = std::move(it->second);
    LeftTable(it->first);
    buffers_.erase(it);
  }
  if (!b.rec.Locked) return {};
  return WriteBack(b);
}

// A failed save is reported first. Otherwise the result is the first print error that
// DOSDRIBBLEDATA noted, so a transcript that lost text reports it on close even though the save
// worked.
Error FileLayer::WriteBack(const Buffer& b) {
  Error err = WriteBytesViaProvider(b.rec.FilePath, b.rec.FileName, b.rec.Content);
  return err ? err : b.dropped;
}

// Called with dosMu_ held whenever a single buffer leaves the table. It clears only the flag;
// dribble_ keeps its name, so later transcript data gets "FILE NOT OPEN" instead of being silently
// accepted.
void FileLayer::LeftTable(const std::string& lowerKey) {
  if (lowerKey == dribbleLower_) dribbleActive_.store(false, std::memory_order_relaxed);
}

Error FileLayer::DOSCLOSEALL() {
  std::map<std::string, Buffer> all;
  {
    std::lock_guard lock(dosMu_);
    // Empties the table in one step, so the saves can run without the lock.
    all.swap(buffers_);
    dribbleActive_.store(false, std::memory_order_relaxed);
  }
  Error first;
  for (auto& [key, b] : all) {
    if (!b.rec.Locked) continue;
    Error err = WriteBack(b);
    // A failed save does not stop the others; the first error is the one returned.
    if (err && !first) first = err;
  }
  return first;
}

std::vector<std::string> FileLayer::DOSBUFFERS() {
  std::lock_guard lock(dosMu_);
  std::vector<std::string> out;
  // The order is that of the lower-cased keys; the names appear as they were typed when opened.
  for (const auto& [lower, b] : buffers_) out.push_back(GetFilename(b.key));
  return out;
}

Error FileLayer::DOSDRIBBLE(const std::string& path, const std::string& file) {
  Buffer b;
  // With keepContent false, a file too large to load is no obstacle and gives an empty buffer.
  if (Error err = Open(path, file, b, false)) return err;
  // A transcript starts empty and takes everything printed after it.
  b.rec.Locked = true;
  b.rec.PositionRead = -1;
  // From position 0 the first Print cuts off the content that was loaded.
  b.rec.PositionWrite = 0;
  std::lock_guard lock(dosMu_);
  // Copied because b is moved into the table below, while the key is still needed afterwards.
  const std::string key = b.key;
  std::string lower = utils::LowerASCII(key);
  // On failure the names of an earlier dribble stay as they were, since they are replaced only
  // after this succeeds.
  if (!buffers_.emplace(lower, std::move(b)).second) return Error(kAlreadyOpen);
  dribble_ = key;
  dribbleLower_ = std::move(lower);
  dribbleActive_.store(true, std::memory_order_relaxed);
  return {};
}

Error FileLayer::DOSDRIBBLEDATA(std::string_view bytes) {
  std::lock_guard lock(dosMu_);
  // Without a dribble the data is dropped and the call succeeds.
  if (dribble_.empty()) return {};
  auto it = buffers_.find(dribbleLower_);
  if (it == buffers_.end()) return Error(kNotOpen);
  Error err = Print(it->second, bytes);
  // Keeps the first error only, for WriteBack to return on close.
  if (err && !it->second.dropped) it->second.dropped = err;
  return err;
}

Error FileLayer::DOSNODRIBBLE() {
  Buffer b;
  {
    std::lock_guard lock(dosMu_);
    if (dribble_.empty()) return {};
    auto it = buffers_.find(dribbleLower_);
    if (it == buffers_.end()) return {};
    b = std::move(it->second);
    LeftTable(it->first);
    buffers_.erase(it);
  }
  // Needs no test of Locked, which DOSDRIBBLE sets when it makes the buffer.
  return WriteBack(b);
}

// Calls fn with null when the file is not open. fn runs with dosMu_ held and must not keep the
// pointer, because a later close destroys the record.
void FileLayer::WithBuffer(const std::string& key, const std::function<void(filerecord::FileRecord*)>& fn) {
  std::lock_guard lock(dosMu_);
  auto it = buffers_.find(utils::LowerASCII(key));
  fn(it == buffers_.end() ? nullptr : &it->second.rec);
}

bool FileLayer::IsOpen(const std::string& key) {
  std::lock_guard lock(dosMu_);
  return buffers_.count(utils::LowerASCII(key)) > 0;
}

// Still gives the last transcript's name after its buffer has been closed.
std::string FileLayer::Dribble() const {
  std::lock_guard lock(dosMu_);
  return dribble_;
}
std::string FileLayer::Reader() const {
  std::lock_guard lock(dosMu_);
  return reader_;
}
std::string FileLayer::Writer() const {
  std::lock_guard lock(dosMu_);
  return writer_;
}
// The key is stored as given, without a check that such a file is open.
void FileLayer::SetReader(std::string key) {
  std::lock_guard lock(dosMu_);
  reader_ = std::move(key);
}
void FileLayer::SetWriter(std::string key) {
  std::lock_guard lock(dosMu_);
  writer_ = std::move(key);
}

}  // namespace kestrodyn::files
