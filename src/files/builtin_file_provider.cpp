// The built-in volume over the embedded assets.
#include "files/builtin_file_provider.h"

#include <optional>

#include "assets/assets.h"
#include "files/path.h"
#include "utils/files.h"
#include "utils/text.h"

namespace kestrodyn::files {

namespace {

// Serves the embedded assets as a read-only tree of files and folders. The assets have only flat
// names such as "boot/boot.apl", so a folder exists only as a prefix that some name shares. The
// constructor gathers the lower-cased names in a sorted set, and lookups, reads and listings start
// from that set. Join builds the key they search for; it gives "" both for the root and for a path
// that CheckedParts refuses, so its callers look at their own arguments to tell the two apart.
std::string Join(const std::string& path, const std::string& name) {
  Result<std::vector<std::string>> parts = CheckedParts(path, name);
  if (!parts.Ok()) return "";
  std::string out;
  for (const std::string& p : *parts) out += (out.empty() ? "" : "/") + p;
  return out;
}

}  // namespace

BuiltinFileProvider::BuiltinFileProvider() {
  for (const std::string& n : assets::Names()) {
    std::string lower = utils::LowerASCII(n);
    const size_t slash = lower.find('/');
    if (slash != std::string::npos) top_.insert(lower.substr(0, slash));
    names_.insert(std::move(lower));
  }
}

bool BuiltinFileProvider::Exists(const std::string& path, const std::string& name) {
  const std::string full = Join(path, name);
  if (full.empty()) return path.empty() && name.empty();
  if (names_.count(full)) return true;
  // The set is sorted, so if some name lies under the folder, the first one not below "boot/"
  // does, as "boot/boot.apl" does for "boot".
  auto it = names_.lower_bound(full + "/");
  return it != names_.end() && it->starts_with(full + "/");
}

Result<filerecord::FileRecord> BuiltinFileProvider::GetFileContent(const std::string& path, const std::string& name,
                                                                   size_t maxBytes) {
  const std::string full = Join(path, name);
  if (full.empty() || !names_.count(full)) return Error(kNotFound);
  std::optional<std::span<const uint8_t>> bytes = assets::Find(full);
  // Embedded names keep their case; the set of lower-cased ones finds them.
  for (const std::string& n : assets::Names()) {
    if (bytes) break;
    if (utils::LowerASCII(n) == full) bytes = assets::Find(n);
  }
  if (!bytes) return Error(kNotFound);
  // Tested before the copy below, so a file over the limit costs no allocation.
  if (bytes->size() > maxBytes) return Error(utils::kFileTooLarge);
  return NewFileRecord(path, name, std::vector<uint8_t>(bytes->begin(), bytes->end()));
}

Result<DirListing> BuiltinFileProvider::DirFromBase(const std::string& path, const std::string& pattern) {
  const std::string base = Join(path, "");
  // Without this test a refused path would be listed as the root.
  if (base.empty() && !path.empty()) return Error(kNotFound);
  const std::string prefix = base.empty() ? "" : base + "/";
  DirListing out;
  std::set<std::string> dirs;
  bool any = false;
  // Names with the same prefix stand together in the set, so the walk ends at the first one
  // without it; an empty prefix walks the whole set.
  for (auto it = names_.lower_bound(prefix); it != names_.end() && it->starts_with(prefix); ++it) {
    // Set before the pattern is tried: a folder where nothing matches gives an empty listing, not
    // an error.
    any = true;
    const std::string rest = it->substr(prefix.size());
    const size_t slash = rest.find('/');
    if (slash != std::string::npos) {
      // Under "a", the name "a/b/c.txt" leaves "b/c.txt" and so yields the folder "b", once
      // however many files it holds. Folders are listed whatever the pattern is.
      if (dirs.insert(rest.substr(0, slash)).second)
        out.Dirs.push_back({.Name = rest.substr(0, slash), .Path = path, .Kind = FileDef::kFolder,
                            .Description = "<dir>"});
      continue;
    }
    if (!MatchPattern(pattern, rest)) continue;
    auto found = assets::Find(*it);
    out.Files.push_back(NewFileEntry(rest, path, found ? static_cast<int64_t>(found->size()) : 0, Description()));
  }
  if (!any && !base.empty()) return Error(kNotFound);
  return out;
}

}  // namespace kestrodyn::files
