// Host-file helpers.
#include "files/host.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "filerecord/file_record.h"
#include "files/local_file_provider.h"
#include "files/path.h"
#include "log/klog.h"
#include "utils/files.h"

namespace kestrodyn::files {

namespace fs = std::filesystem;

namespace {

std::string Home() {
  const char* home = std::getenv("HOME");
  return home && *home ? home : ".";
}

std::span<const uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

}  // namespace

bool Exists(const std::string& hostpath) {
  std::error_code ec;
  const bool found = hostpath.find('\0') == std::string::npos && fs::exists(hostpath, ec);
  klog::Printf("Exists %s: %v", hostpath, found);
  return found;
}

std::string GetUserDirectory(const std::string& name) { return Home() + "/" + name; }

std::string GetUserPath(const std::string& name, const std::vector<std::string>& parts) {
  std::string out = GetUserDirectory(name);
  for (const std::string& part : parts) {
    for (const std::string& p : SplitPath(part)) {
      if (p.empty() || p == "." || p == ".." || p.find('\0') != std::string::npos) continue;
      out += "/" + p;
    }
  }
  return out;
}

Error WriteString(const std::string& hostpath, const std::string& text, bool append) {
  const Error kInvalid("Invalid path");
  if (hostpath.find('\0') != std::string::npos) return kInvalid;
  // The user folder's own provider does the resolved-path check.
  LocalFileProvider user(GetUserDirectory("Kestrodyn"));
  std::error_code ec;
  const fs::path root = fs::weakly_canonical(GetUserDirectory("Kestrodyn"), ec);
  if (ec) return kInvalid;
  const fs::path abs = fs::weakly_canonical(fs::absolute(hostpath, ec), ec);
  if (ec) return kInvalid;
  const fs::path rel = abs.lexically_relative(root);
  if (rel.empty() || *rel.begin() == "..") return kInvalid;
  Result<fs::path> where = user.Resolve(rel.parent_path().string(), rel.filename().string());
  if (!where.Ok()) return where.Err();
  std::string content = text;
  if (append) {
    Result<std::vector<uint8_t>> old = utils::ReadBinaryFile(where->string());
    if (!old.Ok()) return old.Err();
    content = std::string(old->begin(), old->end()) + text;
  }
  return utils::WriteBinaryFile(where->string(), Bytes(content));
}

Error ExtractFromCache(const std::string& path) {
  const Error kFailed("Extract failed");
  LocalFileProvider cache(GetUserDirectory("Kestrodyn") + "/FILECACHE");
  Result<filerecord::FileRecord> obj = cache.GetFileContent(GetPath(path), GetFilename(path));
  if (!obj.Ok()) return kFailed;
  Result<filerecord::FileRecord> rec = filerecord::FileRecord::UnmarshalBSON(obj->Content);
  if (!rec.Ok()) return kFailed;
  std::string base = GetFilename(path);
  if (base.ends_with(".obj")) base.resize(base.size() - 4);
  if (base.empty() || base == "." || base == "..") return kFailed;
  return utils::WriteBinaryFile(base, rec->Content);
}

}  // namespace kestrodyn::files
