#pragma once

#include <filesystem>

#include "files/file_store.h"

namespace kestrodyn::files {

// Disk files kept in one host folder, the user's folder: the virtual path
// "local/games" is the folder's subfolder "local/games"; paths and names are
// lower-cased, and paths that climb out with ".." are refused.
class FolderFileStore : public FileStore {
 public:
  explicit FolderFileStore(std::filesystem::path folder);

  Result<std::vector<uint8_t>> ReadBytesViaProvider(const std::string& path, const std::string& file) override;
  // Folders are created as needed.
  Error WriteBytesViaProvider(const std::string& path, const std::string& file,
                              std::span<const uint8_t> bytes) override;

 private:
  Result<std::filesystem::path> Inside(const std::string& path, const std::string& file) const;

  std::filesystem::path folder_;
};

}  // namespace kestrodyn::files
