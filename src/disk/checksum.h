// Checksums of disk images and sectors: a SHA-256 digest as hexadecimal text, and bytes as hexadecimal.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace kestrodyn::disk {

// The SHA-256 digest of the bytes as 64 lower-case hexadecimal characters.
std::string Checksum(std::span<const uint8_t> bytes);
// The bytes as lower-case hexadecimal text, two characters each.
std::string LowerHex(std::span<const uint8_t> bytes);

}  // namespace kestrodyn::disk
