// SHA-256 digests of disk bytes through OpenSSL, and bytes as lower-case hexadecimal text.
#include "disk/checksum.h"

#include <openssl/sha.h>

#include <array>

namespace kestrodyn::disk {

std::string Checksum(std::span<const uint8_t> bytes) {
  std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
  SHA256(bytes.data(), bytes.size(), digest.data());
  return LowerHex(digest);
}

std::string LowerHex(std::span<const uint8_t> bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    out.push_back(kHex[b >> 4]);
    out.push_back(kHex[b & 0xF]);
  }
  return out;
}

}  // namespace kestrodyn::disk
