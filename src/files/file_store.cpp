#include "files/file_store.h"

#include <atomic>

namespace kestrodyn::files {

namespace {

std::atomic<std::shared_ptr<FileStore>>& Installed() {
  static std::atomic<std::shared_ptr<FileStore>> store;
  return store;
}

}  // namespace

void SetFileStore(std::shared_ptr<FileStore> store) { Installed().store(std::move(store)); }

std::shared_ptr<FileStore> GetFileStore() { return Installed().load(); }

Result<std::vector<uint8_t>> ReadBytesViaProvider(const std::string& path, const std::string& file) {
  if (std::shared_ptr<FileStore> store = GetFileStore()) return store->ReadBytesViaProvider(path, file);
  return Error("no file store");
}

Error WriteBytesViaProvider(const std::string& path, const std::string& file, std::span<const uint8_t> bytes) {
  if (std::shared_ptr<FileStore> store = GetFileStore()) return store->WriteBytesViaProvider(path, file, bytes);
  return Error("no file store");
}

std::vector<std::string> SplitPath(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t slash = path.find('/', start);
    parts.push_back(path.substr(start, slash - start));
    if (slash == std::string::npos) return parts;
    start = slash + 1;
  }
}

std::string GetPath(const std::string& path) {
  std::vector<std::string> parts = SplitPath(path);
  if (parts.size() > 1 && parts.front().empty()) parts.erase(parts.begin());
  std::string out;
  for (size_t i = 0; i + 1 < parts.size(); i++) {
    if (i > 0) out += '/';
    out += parts[i];
  }
  return out;
}

std::string GetFilename(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string GetExt(const std::string& name) {
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? "" : name.substr(dot + 1);
}

}  // namespace kestrodyn::files
