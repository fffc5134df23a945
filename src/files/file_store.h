#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/error.h"

// What the machine, the disks and the assembler need of the file layer:
// files of the virtual file system read and written by folder path and file
// name, and the layer's path helpers.
namespace kestrodyn::files {

class FileStore {
 public:
  virtual ~FileStore() = default;
  virtual Result<std::vector<uint8_t>> ReadBytesViaProvider(const std::string& path, const std::string& file) = 0;
  virtual Error WriteBytesViaProvider(const std::string& path, const std::string& file,
                                      std::span<const uint8_t> bytes) = 0;
};

// The process-wide store; until one is installed every read and write fails.
void SetFileStore(std::shared_ptr<FileStore> store);
std::shared_ptr<FileStore> GetFileStore();
Result<std::vector<uint8_t>> ReadBytesViaProvider(const std::string& path, const std::string& file);
Error WriteBytesViaProvider(const std::string& path, const std::string& file, std::span<const uint8_t> bytes);

// The "/"-separated parts, empty ones kept: "/a/" gives "", "a" and "".
std::vector<std::string> SplitPath(const std::string& path);
// GetPath: the folder part ("/a/b/c" gives "a/b"); GetFilename: the last
// "/"-separated part; GetExt: the text after the last "." of the whole name,
// empty without one.
std::string GetPath(const std::string& path);
std::string GetFilename(const std::string& path);
std::string GetExt(const std::string& name);

}  // namespace kestrodyn::files
