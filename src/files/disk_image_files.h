// The files inside a mounted disk image: DOS 3.2/3.3 and ProDOS volumes open
// like folders, text and binary files as their bytes, BASIC programs as
// listing text. Nothing ever writes to the image.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "disk/dsk_wrapper.h"
#include "files/file_provider.h"

// Usage: a file layer installs the factory when it is made, so a mounted
// image serves its files through "/disk0/" and "/disk1/":
//   layer->MountDSKImage("local", "game.dsk", 0);
//   DirListing l = layer->ReadDirViaProvider("disk0", "");         // the catalog
//   Result<FileRecord> r = layer->ReadBytesViaProvider("disk0", "start.a");  // its listing
namespace kestrodyn::files {

class DiskImageFiles : public FileProvider {
 public:
  // A provider over the image, or none when the layer does not list its
  // file system (Pascal, RDOS, unrecognised and nibble images).
  static std::shared_ptr<FileProvider> For(std::shared_ptr<disk::DSKWrapper> image);

  bool IsReadOnly() const override { return true; }
  // (ours)
  std::string Description() const override { return "Disk image"; }
  bool Exists(const std::string& path, const std::string& name) override;
  // A file is opened only when its name names exactly one entry.
  Result<filerecord::FileRecord> GetFileContent(const std::string& path, const std::string& name,
                                                size_t maxBytes = kWholeFile) override;
  Error SetFileContent(const std::string&, const std::string&, std::span<const uint8_t>) override {
    return Error(kAccessDenied);
  }
  Result<DirListing> DirFromBase(const std::string& path, const std::string& pattern) override;
  Error MkDir(const std::string&, const std::string&) override { return Error(kAccessDenied); }
  Error Delete(const std::string&, const std::string&) override { return Error(kAccessDenied); }

 private:
  enum class Volume { DOS, ProDOS };
  DiskImageFiles(std::shared_ptr<disk::DSKWrapper> image, Volume volume) : image_(std::move(image)), volume_(volume) {}

  // The entries of the folder whose names match the pattern ("" for all),
  // in catalog order; the image's lock is held.
  Result<DirListing> Entries(const std::string& path, const std::string& pattern);
  bool FolderExists(const std::string& path);

  std::mutex mu_;  // every read moves the image's position
  const std::shared_ptr<disk::DSKWrapper> image_;
  const Volume volume_;
};

// Hands DiskImageFiles::For to the disk volumes.
void InstallDiskImageFiles();

}  // namespace kestrodyn::files
