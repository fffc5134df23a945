#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/memory/memory_map.h"
#include "disk/test_support.h"
#include "files/folder_file_store.h"

namespace kestrodyn::hardware::testing {

// A folder of its own under the system's temporary folder, removed at the end.
class TempFolder {
 public:
  TempFolder() {
    std::string templ = (std::filesystem::temp_directory_path() / "kestrodyn-disk-XXXXXX").string();
    path_ = mkdtemp(templ.data());
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& Path() const { return path_; }

  void Put(const std::string& relative, const std::vector<uint8_t>& bytes) const {
    std::filesystem::create_directories((path_ / relative).parent_path());
    std::ofstream(path_ / relative, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                            static_cast<std::streamsize>(bytes.size()));
  }
  std::vector<uint8_t> Get(const std::string& relative) const {
    std::ifstream in(path_ / relative, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  bool Has(const std::string& relative) const { return std::filesystem::exists(path_ / relative); }

 private:
  std::filesystem::path path_;
};

// Installs a folder store over a temporary folder for the test's lifetime.
struct InstalledStore {
  TempFolder folder;
  InstalledStore() { files::SetFileStore(std::make_shared<files::FolderFileStore>(folder.Path())); }
  ~InstalledStore() { files::SetFileStore(nullptr); }
};

// Reads from a folder and refuses every write, as a full disk would.
class WriteRefusingStore : public files::FileStore {
 public:
  explicit WriteRefusingStore(const std::filesystem::path& root) : folder_(root) {}
  Result<std::vector<uint8_t>> ReadBytesViaProvider(const std::string& path, const std::string& file) override {
    return folder_.ReadBytesViaProvider(path, file);
  }
  Error WriteBytesViaProvider(const std::string&, const std::string&, std::span<const uint8_t>) override {
    return Error("disk full");
  }

 private:
  files::FolderFileStore folder_;
};

using disk::testing::RandomBytes;

// A 140 KB DOS 3.3 image: random sectors and a volume table that makes it
// DOS-ordered.
inline std::vector<uint8_t> DOSImage(uint32_t seed) {
  std::vector<uint8_t> image = RandomBytes(143360, seed);
  image[17 * 4096 + 52] = 35;
  image[17 * 4096 + 53] = 16;
  return image;
}

// A 13-sector DOS 3.2 image of zeros. Without a 13-sector boot sector its
// volume table is looked for at the 16-sector place, so it is put there.
inline std::vector<uint8_t> ThirteenSectorImage() {
  std::vector<uint8_t> image(116480, 0);
  image[17 * 16 * 256 + 52] = 35;
  image[17 * 16 * 256 + 53] = 13;
  return image;
}

}  // namespace kestrodyn::hardware::testing
