// A zip archive held in memory, served as a volume overlay: its members are
// keyed by lower-cased path; folders are implied by the members' paths.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "files/file_provider.h"

namespace kestrodyn::files {

// Archives come from programs and downloads: everything is bounded.
inline constexpr size_t kMaxArchiveBytes = 64u << 20;
inline constexpr int64_t kMaxArchiveMembers = 4096;
inline constexpr size_t kMaxMemberBytes = 16u << 20;

class ZipFileProvider : public FileProvider {
 public:
  // Fails when the bytes are not a zip archive or pass the bounds; no bytes
  // give an archive without members.
  static Result<std::shared_ptr<ZipFileProvider>> Open(std::vector<uint8_t> archive, std::string path);
  ~ZipFileProvider() override;

  bool IsReadOnly() const override { return false; }
  std::string Description() const override { return "Zip"; }
  bool Exists(const std::string& path, const std::string& name) override;
  // A member is inflated when read, never past kMaxMemberBytes whatever its
  // header says.
  Result<filerecord::FileRecord> GetFileContent(const std::string& path, const std::string& name,
                                                size_t maxBytes = kWholeFile) override;
  // Adds or replaces the member, rebuilds the archive and hands it to the
  // saver (when one is set).
  Error SetFileContent(const std::string& path, const std::string& name, std::span<const uint8_t> data) override;
  Result<DirListing> DirFromBase(const std::string& path, const std::string& pattern) override;
  Error MkDir(const std::string& path, const std::string& name) override;
  Error Delete(const std::string& path, const std::string& name) override;

  // Called with the whole rebuilt archive after every change.
  void SetSaver(std::function<Error(std::span<const uint8_t>)> saver);
  // The archive's bytes as they are now.
  std::vector<uint8_t> Bytes() const;
  // The lower-cased member names, folders ending in "/".
  std::vector<std::string> Members() const;
  const std::string& ArchivePath() const { return path_; }

 protected:
  ZipFileProvider();
  // Replaces the archive; an empty one is an archive without members.
  Error Load(std::vector<uint8_t> archive);
  std::string path_;

 private:
  struct Archive;
  struct Member {
    int64_t index;
    std::string name;  // as stored
  };
  // Beyond maxBytes the member is refused with utils::kFileTooLarge.
  Result<std::vector<uint8_t>> ReadMember(int64_t index, size_t maxBytes = kWholeFile) const;
  // Rebuilds the archive from every member with one changed (data empty and
  // remove set drops it).
  Error Rebuild(const std::string& key, std::span<const uint8_t> data, bool remove);

  mutable std::mutex mu_;  // libzip handles are not shared between tasks
  std::unique_ptr<Archive> zip_;
  std::map<std::string, Member> members_;  // by lower-cased name
  std::function<Error(std::span<const uint8_t>)> saver_;
};

Result<std::shared_ptr<ZipFileProvider>> NewZipProvider(const filerecord::FileRecord& record, const std::string& path);

}  // namespace kestrodyn::files
