#include "files/folder_file_store.h"

#include <system_error>

#include "utils/files.h"
#include "utils/text.h"

namespace kestrodyn::files {

namespace fs = std::filesystem;

FolderFileStore::FolderFileStore(fs::path folder) {
  std::error_code ec;
  folder_ = fs::weakly_canonical(folder, ec);
  if (ec) folder_ = fs::absolute(folder).lexically_normal();
}

Result<fs::path> FolderFileStore::Inside(const std::string& path, const std::string& file) const {
  fs::path out = folder_;
  for (const std::string& part : {path, file}) {
    for (const std::string& name : SplitPath(part)) {
      if (name == "..") return Error("invalid path: " + path + "/" + file);
      if (!name.empty() && name != ".") out /= name;
    }
  }
  return out;
}

Result<std::vector<uint8_t>> FolderFileStore::ReadBytesViaProvider(const std::string& path, const std::string& file) {
  Result<fs::path> where = Inside(utils::LowerASCII(path), utils::LowerASCII(file));
  if (!where.Ok()) return where.Err();
  return utils::ReadBinaryFile(where->string());
}

Error FolderFileStore::WriteBytesViaProvider(const std::string& path, const std::string& file,
                                             std::span<const uint8_t> bytes) {
  Result<fs::path> where = Inside(utils::LowerASCII(path), utils::LowerASCII(file));
  if (!where.Ok()) return where.Err();
  if (*where == folder_ || file.empty()) return Error("invalid file name");
  std::error_code ec;
  fs::create_directories(where->parent_path(), ec);
  if (ec) return Error("mkdir " + where->parent_path().string() + ": " + ec.message());
  return utils::WriteBinaryFile(where->string(), bytes);
}

}  // namespace kestrodyn::files
