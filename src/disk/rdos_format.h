// The three variants of SSI's RDOS disks and where each keeps its sectors.
#pragma once

#include <optional>
#include <string>

namespace kestrodyn::disk {

struct RDOSFormatSpec {
  int SectorStride = 0;  // sectors per track of the image
  int SectorMax = 0;     // sectors per track the file system uses
  int CatalogTrack = 0;
  int CatalogSector = 0;
  int Ordering = 0;  // a SectorOrder
};

// 0 when a disk is not RDOS; 1 RDOS 3, 2 RDOS 3.2, 3 RDOS 3.3.
struct RDOSFormat {
  int value = 0;

  std::string String() const;
  // None outside 1 to 3.
  std::optional<RDOSFormatSpec> Spec() const;

  friend bool operator==(const RDOSFormat&, const RDOSFormat&) = default;
};

}  // namespace kestrodyn::disk
