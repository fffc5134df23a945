// What the DOS 3.2 and 3.3 operations of DSKWrapper give back.
#pragma once

#include <optional>
#include <vector>

#include "base/error.h"
#include "disk/dsk_wrapper.h"
#include "disk/file_descriptor.h"
#include "disk/volume_reads.h"
#include "disk/vtoc.h"

// Usage: the file layer lists a mounted image and opens a file by its name:
//   DOSCatalog cat = dsk->GetCatalog("");            // every entry
//   DOSCatalog one = dsk->GetCatalog("START.A");      // a whole name, any case
//   if (!one.err && one.files.size() == 1) { FileRead f = dsk->ReadFile(one.files[0]); }
namespace kestrodyn::disk {

// The volume table (none when it could not be read), the entries found and
// the error that ended the walk.
struct DOSCatalog {
  std::optional<VTOC> vtoc{};
  std::vector<FileDescriptor> files{};
  Error err{};
};

// A file's data sectors in order, as two parallel lists.
struct FileSectors {
  std::vector<int> tracks{};
  std::vector<int> sectors{};
  Error err{};
};

}  // namespace kestrodyn::disk
