// The narrow seam through which the machine, the disks and the assembler reach
// the file layer: whole files read and written by folder path and file name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "base/error.h"
#include "filerecord/file_record.h"
#include "files/path.h"

namespace kestrodyn::files {

// No bound on a read.
inline constexpr size_t kWholeFile = SIZE_MAX;

class FileStore {
 public:
  virtual ~FileStore() = default;
  // A file longer than maxBytes is refused with utils::kFileTooLarge before
  // it is read whole.
  virtual Result<filerecord::FileRecord> ReadBytesViaProvider(const std::string& path, const std::string& file,
                                                              size_t maxBytes = kWholeFile) = 0;
  virtual Error WriteBytesViaProvider(const std::string& path, const std::string& file,
                                      std::span<const uint8_t> bytes) = 0;
};

// The process-wide store: the one installed, else the process's file layer
// (Layer()). Installing nullptr goes back to the layer.
void SetFileStore(std::shared_ptr<FileStore> store);
std::shared_ptr<FileStore> GetFileStore();
Result<filerecord::FileRecord> ReadBytesViaProvider(const std::string& path, const std::string& file,
                                                    size_t maxBytes = kWholeFile);
Error WriteBytesViaProvider(const std::string& path, const std::string& file, std::span<const uint8_t> bytes);

}  // namespace kestrodyn::files
