// The disk volumes' view of the files in an image.
#include "files/disk_image_files.h"

#include "disk/dos_volume.h"
#include "disk/prodos_volume.h"
#include "files/dsk_file_provider.h"
#include "files/path.h"
#include "utils/files.h"
#include "utils/text.h"

namespace kestrodyn::files {

namespace {

// Shows the catalog of a DOS or ProDOS disk image as folder listings and file records. For fixes
// the volume kind from the image's format, and later calls branch on it: a DOS catalog is flat,
// while a ProDOS one is looked up by path. Exists, GetFileContent and DirFromBase take the lock,
// because reading moves the image's position; Entries and FolderExists rely on it being held and
// do not take it. Names are upper-cased before they serve as catalog patterns, and a lookup
// succeeds only when exactly one entry matches.
constexpr int kVolumeDirectory = 2;

// Turns ".txt" into "txt". The test for empty is needed because substr(1) throws on an empty
// string.
std::string WithoutDot(const std::string& extension) { return extension.empty() ? "" : extension.substr(1); }

// The size is the sector count times the sector size, not the length of the content that a read
// gives back.
FileDef DOSEntry(const disk::FileDescriptor& fd, const std::string& path) {
  return {.Name = fd.NameUnadorned(),
          .Path = path,
          .Kind = FileDef::kFile,
          .Size = int64_t{fd.TotalSectors()} * disk::DSKWrapper::kSectorSize,
          .Extension = WithoutDot(fd.Type().Name()),
          .Description = fd.Type().String()};
}

// A directory entry becomes a folder without size or extension; other entries carry the size that
// the catalog gives.
FileDef ProDOSEntry(const disk::ProDOSFileDescriptor& fd, const std::string& path) {
  if (fd.Type().value == disk::kProDOSDirectoryType)
    return {.Name = fd.NameUnadorned(), .Path = path, .Kind = FileDef::kFolder, .Description = "<dir>"};
  return {.Name = fd.NameUnadorned(),
          .Path = path,
          .Kind = FileDef::kFile,
          .Size = fd.Size(),
          .Extension = WithoutDot(fd.Type().Name()),
          .Description = fd.Type().String()};
}

}  // namespace

std::shared_ptr<FileProvider> DiskImageFiles::For(std::shared_ptr<disk::DSKWrapper> image) {
  if (!image) return nullptr;
  switch (image->Format.ID) {
    case disk::DF_DOS_SECTORS_13:
    case disk::DF_DOS_SECTORS_16:
      // A nibble image holds no sectors to read.
      if (image->Data.size() == disk::kNibbleImageSize) return nullptr;
      // The constructor is private, so make_shared could not reach it.
      return std::shared_ptr<FileProvider>(new DiskImageFiles(std::move(image), Volume::DOS));
    case disk::DF_PRODOS:
    case disk::DF_PRODOS_800KB:
      return std::shared_ptr<FileProvider>(new DiskImageFiles(std::move(image), Volume::ProDOS));
    default:
      return nullptr;
  }
}

Result<DirListing> DiskImageFiles::Entries(const std::string& path, const std::string& pattern) {
  DirListing out;
  if (volume_ == Volume::DOS) {
    // A DOS catalog has no folders, so only the root can be listed.
    if (!path.empty()) return Error(kNotFound);
    disk::DOSCatalog cat = image_->GetCatalog(pattern);
    // A chain broken part way lists what it reached.
    if (cat.err && cat.files.empty()) return cat.err;
    for (const disk::FileDescriptor& fd : cat.files) out.Files.push_back(DOSEntry(fd, path));
    return out;
  }
  disk::ProDOSCatalog cat = image_->GetCatalogProDOSPathed(kVolumeDirectory, path, pattern);
  // Unlike the DOS branch, an error here discards the entries already found.
  if (cat.err) return cat.err;
  for (const disk::ProDOSFileDescriptor& fd : cat.files) {
    FileDef d = ProDOSEntry(fd, path);
    (d.Kind == FileDef::kFolder ? out.Dirs : out.Files).push_back(std::move(d));
  }
  return out;
}

// Looks up the last part of the path in the folder above it. The match must be one folder and no
// file, so a name that is a file, or a pattern that fits several entries, does not count.
bool DiskImageFiles::FolderExists(const std::string& path) {
  if (path.empty()) return true;
  if (volume_ == Volume::DOS) return false;
  Result<DirListing> parent = Entries(GetPath(path), utils::UpperASCII(GetFilename(path)));
  return parent.Ok() && parent->Dirs.size() == 1 && parent->Files.empty();
}

bool DiskImageFiles::Exists(const std::string& path, const std::string& name) {
  std::lock_guard lock(mu_);
  // An empty name asks about the folder itself.
  if (name.empty()) return FolderExists(path);
  Result<DirListing> found = Entries(path, utils::UpperASCII(name));
  return found.Ok() && found->Dirs.size() + found->Files.size() == 1;
}

Result<filerecord::FileRecord> DiskImageFiles::GetFileContent(const std::string& path, const std::string& name,
                                                              size_t maxBytes) {
  if (name.empty()) return Error(kNotFound);
  std::lock_guard lock(mu_);
  const std::string pattern = utils::UpperASCII(name);
  disk::FileRead f;
  if (volume_ == Volume::DOS) {
    if (!path.empty()) return Error(kNotFound);
    disk::DOSCatalog cat = image_->GetCatalog(pattern);
    // No match and several matches are refused alike, so a pattern never opens an arbitrary file.
    if (cat.files.size() != 1) return Error(kNotFound);
    f = image_->ReadFile(cat.files[0]);
  } else {
    disk::ProDOSCatalog cat = image_->GetCatalogProDOSPathed(kVolumeDirectory, path, pattern);
    if (cat.err || cat.files.size() != 1 || cat.files[0].Type().value == disk::kProDOSDirectoryType)
      return Error(kNotFound);
    f = image_->ReadFileProDOS(cat.files[0]);
  }
  if (f.err) return f.err;
  // The limit applies to the bytes as delivered, whose number is known only after the read.
  if (f.bytes.size() > maxBytes) return Error(utils::kFileTooLarge);
  filerecord::FileRecord r = NewFileRecord(path, name, std::move(f.bytes));
  r.Address = f.address;
  // NewFileRecord set ContentSize from the bytes; for ProDOS the length that the read reports
  // replaces it, while DOS files keep the byte count.
  if (volume_ == Volume::ProDOS) r.ContentSize = f.length;
  return r;
}

Result<DirListing> DiskImageFiles::DirFromBase(const std::string& path, const std::string& pattern) {
  std::lock_guard lock(mu_);
  if (!FolderExists(path)) return Error(kNotFound);
  // Takes every entry and filters afterwards, so that the pattern is matched against the name with
  // its extension. Folders stay in the listing whatever the pattern is.
  Result<DirListing> all = Entries(path, "");
  if (!all.Ok()) return all;
  std::erase_if(all->Files, [&](const FileDef& d) { return !MatchPattern(pattern, FullName(d)); });
  return all;
}

// Affects images mounted from now on; a disk volume asks the factory once, when its image is set.
void InstallDiskImageFiles() { SetDiskFilesFactory(&DiskImageFiles::For); }

}  // namespace kestrodyn::files
