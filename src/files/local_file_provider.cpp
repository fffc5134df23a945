// The local volume over a host folder.
#include "files/local_file_provider.h"

#include <system_error>

#include "files/path.h"
#include "utils/files.h"

namespace kestrodyn::files {

namespace fs = std::filesystem;

namespace {

const Error kInvalid("Invalid path");

// Whether p, resolved as far as it exists, lies in root (itself canonical).
bool Within(const fs::path& root, const fs::path& p) {
  std::error_code ec;
  const fs::path real = fs::weakly_canonical(p, ec);
  if (ec) return false;
  const fs::path rel = real.lexically_relative(root);
  return !rel.empty() && *rel.begin() != "..";
}

}  // namespace

LocalFileProvider::LocalFileProvider(fs::path root) {
  std::error_code ec;
  fs::create_directories(root, ec);
  root_ = fs::weakly_canonical(root, ec);
  if (ec) root_ = fs::absolute(root).lexically_normal();
}

Result<fs::path> LocalFileProvider::Resolve(const std::string& path, const std::string& name) const {
  Result<std::vector<std::string>> parts = CheckedParts(path, name);
  if (!parts.Ok()) return parts.Err();
  fs::path out = root_;
  for (const std::string& p : *parts) out /= p;
  if (!Within(root_, out)) return kInvalid;
  return out;
}

bool LocalFileProvider::Exists(const std::string& path, const std::string& name) {
  Result<fs::path> where = Resolve(path, name);
  std::error_code ec;
  return where.Ok() && fs::exists(*where, ec);
}

Result<filerecord::FileRecord> LocalFileProvider::GetFileContent(const std::string& path, const std::string& name,
                                                                 size_t maxBytes) {
  Result<fs::path> where = Resolve(path, name);
  if (!where.Ok()) return where.Err();
  std::error_code ec;
  if (!fs::is_regular_file(*where, ec)) return Error(kNotFound);
  Result<std::vector<uint8_t>> bytes = utils::ReadBinaryFile(where->string(), maxBytes);
  if (!bytes.Ok()) return bytes.Err();
  return NewFileRecord(path, name, std::move(*bytes));
}

Error LocalFileProvider::SetFileContent(const std::string& path, const std::string& name,
                                        std::span<const uint8_t> data) {
  Result<fs::path> where = Resolve(path, name);
  if (!where.Ok()) return where.Err();
  if (name.empty() || *where == root_) return kInvalid;
  std::error_code ec;
  if (fs::is_directory(*where, ec)) return Error(kAccessDenied);
  fs::create_directories(where->parent_path(), ec);
  if (ec) return Error(kAccessDenied);
  // The folders may have been made through a link that appeared meanwhile.
  if (!Within(root_, *where)) return kInvalid;
  return utils::WriteBinaryFile(where->string(), data);
}

Result<DirListing> LocalFileProvider::DirFromBase(const std::string& path, const std::string& pattern) {
  Result<fs::path> where = Resolve(path, "");
  if (!where.Ok()) return where.Err();
  std::error_code ec;
  fs::directory_iterator it(*where, ec);
  if (ec) return Error(kNotFound);
  DirListing out;
  for (const fs::directory_entry& e : it) {
    const std::string name = e.path().filename().string();
    std::error_code kindErr;
    if (e.is_directory(kindErr)) {
      out.Dirs.push_back({.Name = name, .Path = path, .Kind = FileDef::kFolder, .Description = "<dir>"});
      continue;
    }
    if (!MatchPattern(pattern, name)) continue;
    std::error_code sizeErr;
    const uintmax_t size = e.file_size(sizeErr);
    out.Files.push_back(NewFileEntry(name, path, sizeErr ? 0 : static_cast<int64_t>(size), Description()));
  }
  return out;
}

Error LocalFileProvider::MkDir(const std::string& path, const std::string& name) {
  Result<fs::path> where = Resolve(path, name);
  if (!where.Ok()) return where.Err();
  std::error_code ec;
  fs::create_directories(*where, ec);
  if (ec) return Error(kAccessDenied);
  if (!Within(root_, *where)) return kInvalid;
  return {};
}

Error LocalFileProvider::Delete(const std::string& path, const std::string& name) {
  Result<fs::path> where = Resolve(path, name);
  if (!where.Ok()) return where.Err();
  if (*where == root_) return Error(kAccessDenied);
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(*where, ec))) return Error(kNotFound);
  if (!fs::remove(*where, ec) || ec) return Error(kAccessDenied);
  return {};
}

}  // namespace kestrodyn::files
