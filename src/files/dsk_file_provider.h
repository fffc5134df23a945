// The two disk volumes "disk0" and "disk1": each shows the disk image mounted
// in it, or nothing.
#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "disk/dsk_wrapper.h"
#include "disk/nibbler.h"
#include "files/file_provider.h"

// Usage: MountDSKImage of the file layer installs an image; the DOS sector
// hook reads it back:
//   std::shared_ptr<disk::DSKWrapper> d = files::Layer()->dskp0->pack();
//   if (d && !d->Seek(17, 0)) { std::span<const uint8_t> sector = d->Read(); }
// Files inside the image are served by the reader the factory makes for it
// (SetDiskFilesFactory; every file layer installs DiskImageFiles); an image
// it makes none for lists nothing.
namespace kestrodyn::files {

// Makes the provider over the files of a mounted image; the disk file
// systems install one.
using DiskFilesFactory = std::function<std::shared_ptr<FileProvider>(std::shared_ptr<disk::DSKWrapper>)>;
void SetDiskFilesFactory(DiskFilesFactory factory);

class DSKFileProvider : public FileProvider {
 public:
  explicit DSKFileProvider(std::string description) : description_(std::move(description)) {}

  // The mounted image, or none.
  std::shared_ptr<disk::DSKWrapper> pack() const;
  void SetPack(std::shared_ptr<disk::DSKWrapper> image);

  bool IsReadOnly() const override { return true; }
  std::string Description() const override { return description_; }
  bool Exists(const std::string& path, const std::string& name) override;
  Result<filerecord::FileRecord> GetFileContent(const std::string& path, const std::string& name,
                                                size_t maxBytes = kWholeFile) override;
  Error SetFileContent(const std::string&, const std::string&, std::span<const uint8_t>) override {
    return Error(kAccessDenied);
  }
  Result<DirListing> DirFromBase(const std::string& path, const std::string& pattern) override;
  Error MkDir(const std::string&, const std::string&) override { return Error(kAccessDenied); }
  Error Delete(const std::string&, const std::string&) override { return Error(kAccessDenied); }

 private:
  std::shared_ptr<FileProvider> Files() const;

  const std::string description_;
  mutable std::mutex mu_;  // pack_ and files_ are set by one slot and read by others
  std::shared_ptr<disk::DSKWrapper> pack_;
  std::shared_ptr<FileProvider> files_;
};

// A nibble store that holds nothing: GetNibble gives 0, SetNibble is dropped.
class DummyNibbler : public disk::Nibbler {
 public:
  uint8_t GetNibble(int) override { return 0; }
  void SetNibble(int, uint8_t) override {}
};
std::shared_ptr<disk::Nibbler> dummyNibbler();

}  // namespace kestrodyn::files
