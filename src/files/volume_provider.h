// The root of the file layer: the first part of a path names a volume
// ("local", "disk0", "disk1", or a folder of the built-in set), the rest is
// handed to that volume; a path no volume owns belongs to the root provider
// when there is one (a project's own files).
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "files/builtin_file_provider.h"
#include "files/file_provider.h"

namespace kestrodyn::files {

class VolumeProvider : public FileProvider {
 public:
  // Named volumes first, in order; then the built-in set's folders.
  VolumeProvider(std::vector<std::pair<std::string, std::shared_ptr<FileProvider>>> volumes,
                 std::shared_ptr<BuiltinFileProvider> builtin, std::shared_ptr<FileProvider> root = nullptr);

  // Writable as a whole; a write to a read-only volume is "Access is denied",
  // to a path no volume owns (the root among them) "File Not Found" without a
  // root provider.
  bool IsReadOnly() const override { return false; }
  std::string Description() const override { return "Volumes"; }
  bool Exists(const std::string& path, const std::string& name) override;
  Result<filerecord::FileRecord> GetFileContent(const std::string& path, const std::string& name,
                                                size_t maxBytes = kWholeFile) override;
  Error SetFileContent(const std::string& path, const std::string& name, std::span<const uint8_t> data) override;
  Result<DirListing> DirFromBase(const std::string& path, const std::string& pattern) override;
  Error MkDir(const std::string& path, const std::string& name) override;
  Error Delete(const std::string& path, const std::string& name) override;
  Error MetaDataUpdate(const std::string& path, const std::string& name,
                       const std::map<std::string, std::string>& meta) override;
  Error Lock(const std::string& path, const std::string& name) override;
  Error Unlock(const std::string& path, const std::string& name) override;

 private:
  struct Route {
    std::shared_ptr<FileProvider> provider;
    std::string path;  // within the volume
    std::string name;
  };
  // The volume that owns path/name, else the root provider; none for the root
  // itself, or for an unknown volume without a root provider.
  bool Find(const std::string& path, const std::string& name, Route& out) const;

  std::vector<std::pair<std::string, std::shared_ptr<FileProvider>>> volumes_;
  std::shared_ptr<BuiltinFileProvider> builtin_;
  std::shared_ptr<FileProvider> root_;
};

}  // namespace kestrodyn::files
