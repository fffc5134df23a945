// Zip overlays through libzip, over archives held in memory.
#include "files/zip_file_provider.h"

#include <zip.h>

#include <cstring>

#include "files/path.h"
#include "utils/files.h"
#include "utils/text.h"

namespace kestrodyn::files {

// Serves files out of a zip archive held in memory. Load opens the bytes with libzip and indexes
// the members by lower-cased name; lookups and listings work on that index and inflate a member
// only when its content is wanted. A change does not edit the archive: Rebuild reads the members
// back, builds a new archive, offers it to the saver and loads it in place of the old one. The
// public operations hold mu_ while they touch the index or the libzip handle; Rebuild, ReadMember
// and Load take no lock themselves.
struct ZipFileProvider::Archive {
  std::vector<uint8_t> bytes;  // the source reads from these while zip is open
  zip_t* zip = nullptr;
  // Runs before bytes is destroyed, so the handle is closed while its source is still readable.
  // Discarding writes nothing back.
  ~Archive() {
    if (zip) zip_discard(zip);
  }
};

namespace {

const Error kBadArchive("Not a zip archive");

// The member name of path/name as given; "" when refused.
std::string Key(const std::string& path, const std::string& name) {
  Result<std::vector<std::string>> parts = CheckedParts(path, name);
  if (!parts.Ok()) return "";
  std::string out;
  for (const std::string& p : *parts) out += (out.empty() ? "" : "/") + p;
  return out;
}

// The form used to look up members_. Key keeps the case and is used where a new member's name is
// stored.
std::string LowerKey(const std::string& path, const std::string& name) { return utils::LowerASCII(Key(path, name)); }

// Writes members into a new archive in memory and gives its bytes.
Result<std::vector<uint8_t>> BuildArchive(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& members) {
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* src = zip_source_buffer_create(nullptr, 0, 0, &err);
  if (!src) return Error("Cannot build archive");
  // Closing or discarding the archive drops one reference to the source. This extra one keeps it
  // alive so the finished bytes can be read from it.
  zip_source_keep(src);
  zip_t* za = zip_open_from_source(src, ZIP_TRUNCATE, &err);
  if (!za) {
    zip_source_free(src);
    return Error("Cannot build archive");
  }
  bool ok = true;
  for (const auto& [name, data] : members) {
    if (name.ends_with("/")) {
      // The slash is only the mark of a folder in the member list; zip_dir_add puts it back.
      ok = zip_dir_add(za, name.substr(0, name.size() - 1).c_str(), ZIP_FL_ENC_UTF_8) >= 0;
    } else {
      // The data is not copied: members must stay alive until zip_close has read it.
      zip_source_t* s = zip_source_buffer(za, data.data(), data.size(), 0);
      ok = s && zip_file_add(za, name.c_str(), s, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) >= 0;
      // libzip takes over the source only when the add succeeds.
      if (!ok && s) zip_source_free(s);
    }
    if (!ok) break;
  }
  // zip_close is what writes the archive into src. When it fails the handle is still open and has
  // to be discarded.
  if (!ok || zip_close(za) < 0) {
    zip_discard(za);
    zip_source_free(src);
    return Error("Cannot build archive");
  }
  std::vector<uint8_t> out;
  zip_stat_t st;
  if (zip_source_stat(src, &st) == 0 && (st.valid & ZIP_STAT_SIZE) && st.size > 0) {
    if (st.size > kMaxArchiveBytes || zip_source_open(src) < 0) {
      zip_source_free(src);
      return Error("Cannot build archive");
    }
    out.resize(st.size);
    const zip_int64_t n = zip_source_read(src, out.data(), out.size());
    zip_source_close(src);
    // A short read is treated as a failure, through the empty check below.
    if (n != static_cast<zip_int64_t>(out.size())) out.clear();
  }
  zip_source_free(src);
  if (out.empty()) return Error("Cannot build archive");
  return out;
}

}  // namespace

// Defined here because destroying the unique_ptr needs the complete Archive type, which the header
// only declares.
ZipFileProvider::ZipFileProvider() = default;
ZipFileProvider::~ZipFileProvider() = default;

Result<std::shared_ptr<ZipFileProvider>> ZipFileProvider::Open(std::vector<uint8_t> archive, std::string path) {
  std::shared_ptr<ZipFileProvider> p(new ZipFileProvider());
  p->path_ = std::move(path);
  if (Error err = p->Load(std::move(archive))) return err;
  return p;
}

// Works on locals and swaps them in at the end, so a failed load leaves the previous archive and
// index in use. Takes no lock: Rebuild calls it with mu_ held, and mu_ is not recursive.
Error ZipFileProvider::Load(std::vector<uint8_t> archive) {
  if (archive.size() > kMaxArchiveBytes) return kBadArchive;
  auto a = std::make_unique<Archive>();
  if (archive.empty()) {
    zip_ = std::move(a);
    members_.clear();
    return {};
  }
  // Must come before the source is created, because the source points into this buffer without
  // copying it.
  a->bytes = std::move(archive);
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* src = zip_source_buffer_create(a->bytes.data(), a->bytes.size(), 0, &err);
  if (!src) return kBadArchive;
  a->zip = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &err);
  if (!a->zip) {
    // After a failed open the source still belongs to us; after a successful one the archive owns
    // it.
    zip_source_free(src);
    return kBadArchive;
  }
  const zip_int64_t n = zip_get_num_entries(a->zip, 0);
  if (n < 0 || n > kMaxArchiveMembers) return Error("Too many archive members");
  std::map<std::string, Member> members;
  for (zip_int64_t i = 0; i < n; i++) {
    const char* name = zip_get_name(a->zip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
    if (!name || !*name) continue;
    // Names that differ only in case share one key, and the later entry wins: after "A.TXT" and
    // "a.txt" only the second can be reached.
    members[utils::LowerASCII(name)] = {i, name};
  }
  zip_ = std::move(a);
  members_ = std::move(members);
  return {};
}

Result<std::vector<uint8_t>> ZipFileProvider::ReadMember(int64_t index, size_t maxBytes) const {
  zip_file_t* f = zip_fopen_index(zip_->zip, static_cast<zip_uint64_t>(index), 0);
  if (!f) return Error("Cannot read archive member");
  std::vector<uint8_t> out;
  uint8_t chunk[64 * 1024];
  while (true) {
    const zip_int64_t n = zip_fread(f, chunk, sizeof chunk);
    if (n < 0) {
      zip_fclose(f);
      return Error("Cannot read archive member");
    }
    if (n == 0) break;
    // Headers can lie about sizes: the bytes inflated are what count.
    if (out.size() + static_cast<size_t>(n) > maxBytes && maxBytes < kMaxMemberBytes) {
      zip_fclose(f);
      return Error(utils::kFileTooLarge);
    }
    // Reached when the caller set no limit below the member bound. Both checks come before the
    // insert, so out never grows past the limit in force.
    if (out.size() + static_cast<size_t>(n) > kMaxMemberBytes) {
      zip_fclose(f);
      return Error("Archive member too large");
    }
    out.insert(out.end(), chunk, chunk + n);
  }
  zip_fclose(f);
  return out;
}

bool ZipFileProvider::Exists(const std::string& path, const std::string& name) {
  const std::string key = LowerKey(path, name);
  // An empty key stands for the root or for a refused path; only two empty strings count as the
  // root.
  if (key.empty()) return path.empty() && name.empty();
  std::lock_guard lock(mu_);
  if (members_.count(key)) return true;
  // Finds folders that have no entry of their own. With "docs/a.txt" stored, "docs" leads to
  // "docs/", and the first key from there on starts with it. The slash keeps "docs2/b.txt" from
  // matching.
  auto it = members_.lower_bound(key + "/");
  return it != members_.end() && it->first.starts_with(key + "/");
}

Result<filerecord::FileRecord> ZipFileProvider::GetFileContent(const std::string& path, const std::string& name,
                                                               size_t maxBytes) {
  const std::string key = LowerKey(path, name);
  std::lock_guard lock(mu_);
  auto it = members_.find(key);
  // An archive without members has no libzip handle, so this return must come before zip_->zip is
  // used.
  if (key.empty() || it == members_.end() || key.ends_with("/")) return Error(kNotFound);
  zip_stat_t st;
  // Refuses early on the size the header gives, which saves the inflating. ReadMember still counts
  // the real bytes.
  if (zip_stat_index(zip_->zip, static_cast<zip_uint64_t>(it->second.index), 0, &st) == 0 &&
      (st.valid & ZIP_STAT_SIZE) && st.size > maxBytes)
    return Error(utils::kFileTooLarge);
  Result<std::vector<uint8_t>> bytes = ReadMember(it->second.index, maxBytes);
  if (!bytes.Ok()) return bytes.Err();
  return NewFileRecord(path, name, std::move(*bytes));
}

Result<DirListing> ZipFileProvider::DirFromBase(const std::string& path, const std::string& pattern) {
  const std::string base = LowerKey(path, "");
  const std::string prefix = base.empty() ? "" : base + "/";
  std::lock_guard lock(mu_);
  DirListing out;
  std::map<std::string, bool> dirs;
  // The map is sorted, so the keys with this prefix lie side by side and the loop can stop at the
  // first other one.
  for (auto it = members_.lower_bound(prefix); it != members_.end() && it->first.starts_with(prefix); ++it) {
    const std::string rest = it->first.substr(prefix.size());
    const size_t slash = rest.find('/');
    if (slash != std::string::npos) {
      // Listing "docs" with "docs/a/x.txt" and "docs/a/y.txt" stored gives "a" twice, and dirs
      // lets it through once.
      const std::string dir = rest.substr(0, slash);
      if (!dir.empty() && dirs.emplace(dir, true).second)
        out.Dirs.push_back({.Name = dir, .Path = path, .Kind = FileDef::kFolder, .Description = "<dir>"});
      continue;
    }
    // An empty rest is the listed folder's own entry. The pattern applies to files only, not to
    // folders.
    if (rest.empty() || !MatchPattern(pattern, rest)) continue;
    zip_stat_t st;
    const bool sized = zip_stat_index(zip_->zip, static_cast<zip_uint64_t>(it->second.index), 0, &st) == 0 &&
                       (st.valid & ZIP_STAT_SIZE);
    out.Files.push_back(NewFileEntry(
        rest, path, sized ? static_cast<int64_t>(std::min<zip_uint64_t>(st.size, kMaxMemberBytes)) : 0, Description()));
  }
  return out;
}

// The caller holds mu_. A remove that matches nothing is kNotFound, and neither the saver nor the
// archive is touched.
Error ZipFileProvider::Rebuild(const std::string& name, std::span<const uint8_t> data, bool remove) {
  const std::string key = utils::LowerASCII(name);
  std::vector<std::pair<std::string, std::vector<uint8_t>>> all;
  size_t total = data.size();
  bool replaced = false;
  for (const auto& [lower, m] : members_) {
    if (lower == key) {
      replaced = true;
      // The stored spelling is kept: writing "boot.ini" over "BOOT.INI" leaves the name
      // "BOOT.INI".
      if (!remove) all.emplace_back(m.name, std::vector<uint8_t>(data.begin(), data.end()));
      continue;
    }
    if (lower.ends_with("/")) {
      all.emplace_back(m.name, std::vector<uint8_t>{});
      continue;
    }
    Result<std::vector<uint8_t>> bytes = ReadMember(m.index);
    if (!bytes.Ok()) return bytes.Err();
    total += bytes->size();
    if (total > kMaxArchiveBytes) return Error("Archive too large");
    all.emplace_back(m.name, std::move(*bytes));
  }
  if (!replaced && !remove) all.emplace_back(name, std::vector<uint8_t>(data.begin(), data.end()));
  if (remove && !replaced) return Error(kNotFound);
  Result<std::vector<uint8_t>> built = BuildArchive(all);
  if (!built.Ok()) return built.Err();
  // Saving comes before loading, so a failed save leaves the archive in memory as it was. The
  // saver runs with mu_ held and must not call back into this provider.
  if (saver_)
    if (Error err = saver_(*built)) return err;
  return Load(std::move(*built));
}

Error ZipFileProvider::SetFileContent(const std::string& path, const std::string& name,
                                      std::span<const uint8_t> data) {
  const std::string key = Key(path, name);
  if (key.empty() || name.empty()) return Error("Invalid path");
  if (data.size() > kMaxMemberBytes) return Error("Archive member too large");
  std::lock_guard lock(mu_);
  return Rebuild(key, data, false);
}

Error ZipFileProvider::MkDir(const std::string& path, const std::string& name) {
  const std::string key = Key(path, name);
  if (key.empty()) return Error("Invalid path");
  std::lock_guard lock(mu_);
  // Making an existing folder again succeeds without a rebuild. Only an explicit entry counts; a
  // folder merely implied by its members gets one added.
  if (members_.count(utils::LowerASCII(key) + "/")) return {};
  return Rebuild(key + "/", {}, false);
}

Error ZipFileProvider::Delete(const std::string& path, const std::string& name) {
  const std::string key = LowerKey(path, name);
  std::lock_guard lock(mu_);
  if (key.empty()) return Error(kNotFound);
  // The name is a reference into members_. That holds because Rebuild reads it only before Load
  // replaces the map.
  if (members_.count(key)) return Rebuild(members_.at(key).name, {}, true);
  // Drops just the folder's own entry; members below it stay and go on implying the folder.
  if (members_.count(key + "/")) return Rebuild(members_.at(key + "/").name, {}, true);
  return Error(kNotFound);
}

// Waits for a running change to finish. An empty function turns saving off.
void ZipFileProvider::SetSaver(std::function<Error(std::span<const uint8_t>)> saver) {
  std::lock_guard lock(mu_);
  saver_ = std::move(saver);
}

std::vector<uint8_t> ZipFileProvider::Bytes() const {
  std::lock_guard lock(mu_);
  return zip_ ? zip_->bytes : std::vector<uint8_t>{};
}

std::vector<std::string> ZipFileProvider::Members() const {
  std::lock_guard lock(mu_);
  std::vector<std::string> out;
  for (const auto& [lower, m] : members_) out.push_back(lower);
  return out;
}

Result<std::shared_ptr<ZipFileProvider>> NewZipProvider(const filerecord::FileRecord& record, const std::string& path) {
  return ZipFileProvider::Open(record.Content, path);
}

}  // namespace kestrodyn::files
