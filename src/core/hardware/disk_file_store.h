#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/error.h"

namespace kestrodyn::hardware {

// What the Disk II needs of the file layer: reading a disk image by name and
// writing a changed disk back. The file layer installs its implementation at
// start-up; until then every read and write fails.
class DiskFileStore {
 public:
  virtual ~DiskFileStore() = default;
  // A file of the virtual file system: the folder part and the file name of
  // its path.
  virtual Result<std::vector<uint8_t>> ReadBytesViaProvider(const std::string& path, const std::string& file) = 0;
  virtual Error WriteBytesViaProvider(const std::string& path, const std::string& file,
                                      std::span<const uint8_t> bytes) = 0;
  // A file of the host, named after "local:".
  virtual Result<std::vector<uint8_t>> ReadHostFile(const std::string& path) = 0;
};

void SetDiskFileStore(std::shared_ptr<DiskFileStore> store);
std::shared_ptr<DiskFileStore> GetDiskFileStore();

// The file layer's path helpers. GetPath: the folder part ("/a/b/c" gives
// "a/b"); GetFilename: the last "/"-separated part; GetExt: the text after
// the last "." of the whole name, empty without one.
std::string GetPath(const std::string& path);
std::string GetFilename(const std::string& path);
std::string GetExt(const std::string& name);

}  // namespace kestrodyn::hardware
