// The local volume: a folder of the host (the user folder $HOME/Kestrodyn).
#pragma once

#include <filesystem>

#include "files/file_provider.h"

namespace kestrodyn::files {

// Every path is checked twice: its parts (no "..", no NUL), then the host
// path it resolves to, symlinks followed, must lie inside the root. A symlink
// inside the root that leads out is refused like "..".
class LocalFileProvider : public FileProvider {
 public:
  // The root is created when missing.
  explicit LocalFileProvider(std::filesystem::path root);

  bool IsReadOnly() const override { return false; }
  std::string Description() const override { return "Local"; }
  bool Exists(const std::string& path, const std::string& name) override;
  Result<filerecord::FileRecord> GetFileContent(const std::string& path, const std::string& name,
                                                size_t maxBytes = kWholeFile) override;
  Error SetFileContent(const std::string& path, const std::string& name, std::span<const uint8_t> data) override;
  Result<DirListing> DirFromBase(const std::string& path, const std::string& pattern) override;
  Error MkDir(const std::string& path, const std::string& name) override;
  Error Delete(const std::string& path, const std::string& name) override;
  // Local files need no lock: both always succeed.
  Error Lock(const std::string&, const std::string&) override { return {}; }
  Error Unlock(const std::string&, const std::string&) override { return {}; }

  // The host path of a virtual one, or "Invalid path" when it would leave
  // the root.
  Result<std::filesystem::path> Resolve(const std::string& path, const std::string& name) const;
  // The host folder, as host errors name it.
  const std::filesystem::path& Root() const { return root_; }

 private:
  std::filesystem::path root_;
};

}  // namespace kestrodyn::files
