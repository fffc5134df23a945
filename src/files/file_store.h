// The narrow seam through which the machine, the disks and the assembler reach
// the file layer: whole files read and written by folder path and file name.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "base/error.h"
#include "filerecord/file_record.h"
#include "files/path.h"

namespace kestrodyn::files {

class FileStore {
 public:
  virtual ~FileStore() = default;
  virtual Result<filerecord::FileRecord> ReadBytesViaProvider(const std::string& path, const std::string& file) = 0;
  virtual Error WriteBytesViaProvider(const std::string& path, const std::string& file,
                                      std::span<const uint8_t> bytes) = 0;
};

// The process-wide store: the one installed, else the process's file layer
// (Layer()). Installing nullptr goes back to the layer.
void SetFileStore(std::shared_ptr<FileStore> store);
std::shared_ptr<FileStore> GetFileStore();
Result<filerecord::FileRecord> ReadBytesViaProvider(const std::string& path, const std::string& file);
Error WriteBytesViaProvider(const std::string& path, const std::string& file, std::span<const uint8_t> bytes);

}  // namespace kestrodyn::files
