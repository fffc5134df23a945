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
#include "files/file_layer.h"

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

// Installs a file layer for the test's lifetime: its volume "local" is the
// temporary folder's "local", and paths no volume owns are read from the
// folder itself.
struct InstalledStore {
  TempFolder folder;
  InstalledStore() {
    std::filesystem::create_directories(folder.Path() / "home");
    std::filesystem::create_directories(folder.Path() / "local");
    std::filesystem::create_symlink(folder.Path() / "local", folder.Path() / "home/Kestrodyn");
    layer = std::make_shared<files::FileLayer>(files::FileLayer::Options{.home = (folder.Path() / "home").string()});
    std::vector<std::shared_ptr<files::FileProvider>> set = layer->ActiveProviders();
    set.push_back(std::make_shared<files::LocalFileProvider>(folder.Path()));
    layer->SetProviders(files::FileLayer::SetKind::User, set);
    Install();
  }
  ~InstalledStore() { files::SetFileStore(nullptr); }
  void Install() { files::SetFileStore(layer); }
  std::shared_ptr<files::FileLayer> layer;
};

// Reads from a folder and refuses every write, as a full disk would.
class WriteRefusingStore : public files::FileStore {
 public:
  explicit WriteRefusingStore(std::shared_ptr<files::FileStore> reads) : reads_(std::move(reads)) {}
  Result<filerecord::FileRecord> ReadBytesViaProvider(const std::string& path, const std::string& file,
                                                      size_t maxBytes = files::kWholeFile) override {
    return reads_->ReadBytesViaProvider(path, file, maxBytes);
  }
  Error WriteBytesViaProvider(const std::string&, const std::string&, std::span<const uint8_t>) override {
    return Error("disk full");
  }

 private:
  std::shared_ptr<files::FileStore> reads_;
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
