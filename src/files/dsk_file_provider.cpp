// The disk volumes.
#include "files/dsk_file_provider.h"

namespace kestrodyn::files {

namespace {

// Keeps the image mounted in a disk volume and passes file calls on to a provider made for it.
// SetPack asks the process-wide factory for that provider at each mount and stores it beside the
// image. File calls copy the shared pointer under the lock and use it after release, so replacing
// the image does not destroy a provider in the middle of a call.
std::mutex& FactoryMu() {
  static std::mutex mu;
  return mu;
}
// Callers hold FactoryMu for as long as they use the reference.
DiskFilesFactory& Factory() {
  static DiskFilesFactory f;
  return f;
}

}  // namespace

void SetDiskFilesFactory(DiskFilesFactory factory) {
  std::lock_guard lock(FactoryMu());
  Factory() = std::move(factory);
}

std::shared_ptr<disk::Nibbler> dummyNibbler() { return std::make_shared<DummyNibbler>(); }

std::shared_ptr<disk::DSKWrapper> DSKFileProvider::pack() const {
  std::lock_guard lock(mu_);
  return pack_;
}

void DSKFileProvider::SetPack(std::shared_ptr<disk::DSKWrapper> image) {
  std::shared_ptr<FileProvider> files;
  // A null image unmounts: no provider is made, and both members end up empty.
  if (image) {
    std::lock_guard lock(FactoryMu());
    if (Factory()) files = Factory()(image);
  }
  // FactoryMu is already released here, so the two locks are never held together.
  std::lock_guard lock(mu_);
  pack_ = std::move(image);
  files_ = std::move(files);
}

std::shared_ptr<FileProvider> DSKFileProvider::Files() const {
  std::lock_guard lock(mu_);
  return files_;
}

bool DSKFileProvider::Exists(const std::string& path, const std::string& name) {
  // The root exists even with no image mounted.
  if (path.empty() && name.empty()) return true;
  std::shared_ptr<FileProvider> f = Files();
  return f && f->Exists(path, name);
}

Result<filerecord::FileRecord> DSKFileProvider::GetFileContent(const std::string& path, const std::string& name,
                                                               size_t maxBytes) {
  std::shared_ptr<FileProvider> f = Files();
  if (!f) return Error(kNotFound);
  return f->GetFileContent(path, name, maxBytes);
}

Result<DirListing> DSKFileProvider::DirFromBase(const std::string& path, const std::string& pattern) {
  std::shared_ptr<FileProvider> f = Files();
  // A drive without a provider lists as an empty root; a deeper path is not found.
  if (!f) return path.empty() ? Result<DirListing>(DirListing{}) : Result<DirListing>(Error(kNotFound));
  return f->DirFromBase(path, pattern);
}

}  // namespace kestrodyn::files
