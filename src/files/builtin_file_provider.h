// The built-in volume: the embedded file set, read-only ("boot/boot.apl",
// "profile/apple2.yaml", ...).
#pragma once

#include <set>
#include <string>

#include "files/file_provider.h"

namespace kestrodyn::files {

class BuiltinFileProvider : public FileProvider {
 public:
  BuiltinFileProvider();

  bool IsReadOnly() const override { return true; }
  std::string Description() const override { return "System"; }
  bool Exists(const std::string& path, const std::string& name) override;
  Result<filerecord::FileRecord> GetFileContent(const std::string& path, const std::string& name,
                                                size_t maxBytes = kWholeFile) override;
  Error SetFileContent(const std::string&, const std::string&, std::span<const uint8_t>) override {
    return Error(kAccessDenied);
  }
  Result<DirListing> DirFromBase(const std::string& path, const std::string& pattern) override;
  Error MkDir(const std::string&, const std::string&) override { return Error(kAccessDenied); }
  Error Delete(const std::string&, const std::string&) override { return Error(kAccessDenied); }

  // The first parts of every embedded name: the volumes this set serves.
  const std::set<std::string>& TopFolders() const { return top_; }

 private:
  std::set<std::string> names_;  // lower-cased
  std::set<std::string> top_;
};

}  // namespace kestrodyn::files
