// Listing text of tokenised BASIC programs as DOS and ProDOS disks store
// them: each line ends in "\r\n".
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace kestrodyn::disk {

// The program image starts after the file's 2-byte length. An image of fewer
// than 2 bytes lists as "\r\n"; a listing never reads past the image.
std::vector<uint8_t> ApplesoftDetoks(std::span<const uint8_t> data);
std::vector<uint8_t> IntegerDetoks(std::span<const uint8_t> data);

}  // namespace kestrodyn::disk
