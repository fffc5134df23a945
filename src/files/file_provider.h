// What every source of files offers the file layer: a local folder, the
// built-in set, a disk image, an archive. Paths given to a provider are
// relative to its own root, lower-cased, without leading or trailing "/".
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "base/error.h"
#include "filerecord/file_record.h"
#include "files/file_def.h"
#include "files/file_store.h"

namespace kestrodyn::files {

// The file layer's texts for the common failures.
inline const char kNotFound[] = "File Not Found";
inline const char kAccessDenied[] = "Access is denied";
inline const char kFailed[] = "Failed";

// A whole file's record as providers give it: read from the start.
filerecord::FileRecord NewFileRecord(const std::string& path, const std::string& name, std::vector<uint8_t> content);
// A listing entry for a file, its name split at the extension.
FileDef NewFileEntry(const std::string& name, const std::string& path, int64_t size, const std::string& description);

class FileProvider {
 public:
  virtual ~FileProvider() = default;

  virtual bool IsReadOnly() const = 0;
  virtual std::string Description() const = 0;
  // A file or folder of that name in the folder; ("", "") is the root.
  virtual bool Exists(const std::string& path, const std::string& name) = 0;
  // A file longer than maxBytes is refused with utils::kFileTooLarge, from
  // its known size where the provider has one, before its bytes are read.
  virtual Result<filerecord::FileRecord> GetFileContent(const std::string& path, const std::string& name,
                                                        size_t maxBytes = kWholeFile) = 0;
  // Creates or replaces the whole file.
  virtual Error SetFileContent(const std::string& path, const std::string& name,
                               std::span<const uint8_t> data) = 0;
  // The entries of the folder whose names match the pattern (folders are
  // listed whatever the pattern).
  virtual Result<DirListing> DirFromBase(const std::string& path, const std::string& pattern) = 0;
  virtual Error MkDir(const std::string& path, const std::string& name) = 0;
  virtual Error Delete(const std::string& path, const std::string& name) = 0;

  // Optional: a provider that keeps no metadata or locks answers "Failed".
  virtual Error MetaDataUpdate(const std::string&, const std::string&, const std::map<std::string, std::string>&) {
    return Error(kFailed);
  }
  virtual Error Lock(const std::string&, const std::string&) { return Error(kFailed); }
  virtual Error Unlock(const std::string&, const std::string&) { return Error(kFailed); }
};

}  // namespace kestrodyn::files
