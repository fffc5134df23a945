// The process-wide file store.
#include "files/file_store.h"

#include <atomic>

#include "files/file_layer.h"

namespace kestrodyn::files {

namespace {

std::atomic<std::shared_ptr<FileStore>>& Installed() {
  static std::atomic<std::shared_ptr<FileStore>> store;
  return store;
}

}  // namespace

void SetFileStore(std::shared_ptr<FileStore> store) { Installed().store(std::move(store)); }

std::shared_ptr<FileStore> GetFileStore() {
  if (std::shared_ptr<FileStore> store = Installed().load()) return store;
  return Layer();
}

Result<filerecord::FileRecord> ReadBytesViaProvider(const std::string& path, const std::string& file,
                                                    size_t maxBytes) {
  return GetFileStore()->ReadBytesViaProvider(path, file, maxBytes);
}

Error WriteBytesViaProvider(const std::string& path, const std::string& file, std::span<const uint8_t> bytes) {
  return GetFileStore()->WriteBytesViaProvider(path, file, bytes);
}

}  // namespace kestrodyn::files
