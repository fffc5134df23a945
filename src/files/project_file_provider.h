// A project's own files on the network service. The service names no request that lists, reads or writes a file,
// so a project's root lists nothing, and every read and write of it says why.
#pragma once

#include <span>
#include <string>
#include <utility>

#include "files/file_provider.h"

namespace kestrodyn::files {

inline const char kProjectFilesNotServed[] = "Project files are not available from this service";

class ProjectFileProvider final : public FileProvider {
 public:
  explicit ProjectFileProvider(std::string project) : project_(std::move(project)) {}

  // Writable as the project would be: a write is refused by the service's limit, not by a lock.
  bool IsReadOnly() const override { return false; }
  std::string Description() const override { return "Project " + project_; }
  bool Exists(const std::string&, const std::string&) override { return false; }
  Result<filerecord::FileRecord> GetFileContent(const std::string&, const std::string&, size_t) override {
    return Error(kProjectFilesNotServed);
  }
  Error SetFileContent(const std::string&, const std::string&, std::span<const uint8_t>) override {
    return Error(kProjectFilesNotServed);
  }
  Result<DirListing> DirFromBase(const std::string&, const std::string&) override { return DirListing{}; }
  Error MkDir(const std::string&, const std::string&) override { return Error(kProjectFilesNotServed); }
  Error Delete(const std::string&, const std::string&) override { return Error(kProjectFilesNotServed); }

 private:
  std::string project_;
};

}  // namespace kestrodyn::files
