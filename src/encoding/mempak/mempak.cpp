#include "encoding/mempak/mempak.h"

namespace kestrodyn::mempak {

namespace {

int AddressCode(int64_t addr) {
  if (addr >= 0x1000000) return 3;
  if (addr >= 0x10000) return 2;
  if (addr >= 0x100) return 1;
  return 0;
}

int ValueCode(uint64_t value) {
  int v = 0;
  while (v < 7 && (value >> (8 * (v + 1))) != 0) v++;
  return v;
}

}  // namespace

std::vector<uint8_t> Encode(int, int addr, uint64_t value, bool read) {
  const int a = AddressCode(addr);
  const int v = ValueCode(value);
  std::vector<uint8_t> out;
  out.reserve(static_cast<size_t>(a + v + 3));
  out.push_back(static_cast<uint8_t>(a * 8 + v + (read ? 0x20 : 0)));
  uint32_t address = static_cast<uint32_t>(addr);
  for (int i = 0; i <= a; i++, address >>= 8) out.push_back(static_cast<uint8_t>(address));
  if (read) {
    out.push_back(0);
    return out;
  }
  for (int i = 0; i <= v; i++, value >>= 8) out.push_back(static_cast<uint8_t>(value));
  return out;
}

DecodedChange Decode(std::span<const uint8_t> data) {
  DecodedChange out;
  if (data.empty()) {
    out.error = Error("Too little data for mempak value");
    return out;
  }
  const uint8_t header = data[0];
  const int a = (header >> 3) & 3;
  const int v = header & 7;
  const bool read = (header & 0x20) != 0;
  const size_t need = static_cast<size_t>(read ? a + 3 : a + v + 3);
  if (data.size() < need) {
    out.error = Error("Too little data for mempak value");
    return out;
  }
  for (int i = a; i >= 0; i--) out.address = (out.address << 8) | data[1 + i];
  if (!read)
    for (int i = v; i >= 0; i--) out.value = (out.value << 8) | data[2 + a + i];
  out.read = read;
  out.length = static_cast<int>(need);
  return out;
}

}  // namespace kestrodyn::mempak
