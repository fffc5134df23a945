// The sector orders of disk images: how a track and sector map to a place in the image, and the skew tables.
#pragma once

#include <array>
#include <vector>

namespace kestrodyn::disk {

// How a track and sector become a byte offset in the image.
enum SectorOrder : int {
  SO_DOS33 = 0,
  SO_DOS32 = 1,
  SO_DOS33_SKEW = 2,
  SO_PRODOS_SKEW = 3,
  SO_PRODOS = 4,
};

// Entry p: the image sector that goes into physical sector p of a track.
inline const std::vector<int> DOS_33_SECTOR_ORDER{0, 7, 14, 6, 13, 5, 12, 4, 11, 3, 10, 2, 9, 1, 8, 15};
inline const std::vector<int> DOS_32_SECTOR_ORDER{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
inline const std::vector<int> PRODOS_SECTOR_ORDER{0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15};

}  // namespace kestrodyn::disk
