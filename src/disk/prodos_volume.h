// What the ProDOS operations of DSKWrapper give back.
#pragma once

#include <optional>
#include <vector>

#include "base/error.h"
#include "disk/dsk_wrapper.h"
#include "disk/prodos_file_descriptor.h"
#include "disk/vdh.h"
#include "disk/volume_reads.h"

// Usage: the file layer lists a folder of a mounted volume and opens a file in
// it by its name:
//   ProDOSCatalog dir = dsk->GetCatalogProDOSPathed(2, "games/arcade", "");
//   ProDOSCatalog one = dsk->GetCatalogProDOSPathed(2, "games", "HELLO.A");
//   if (!one.err && one.files.size() == 1) { FileRead f = dsk->ReadFileProDOS(one.files[0]); }
namespace kestrodyn::disk {

// The directory's header (none when its key block could not be read), the
// entries found in directory order and the error.
struct ProDOSCatalog {
  std::optional<VDH> header{};
  std::vector<ProDOSFileDescriptor> files{};
  Error err{};
};

struct ProDOSBitmapRead {
  ProDOSVolumeBitmap bitmap{};
  Error err{};
};

}  // namespace kestrodyn::disk
