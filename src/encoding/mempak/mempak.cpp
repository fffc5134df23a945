// The mempak coders: memory change records sized to their address and value, blocks of words, and word slices
// packed by byte planes into gzip.
#include "encoding/mempak/mempak.h"

#include "base/str_printf.h"
#include "utils/gzip.h"

namespace kestrodyn::mempak {

namespace {

// Turns memory changes into compact byte records and back. A single change starts with a header
// whose bit fields, computed by the two size helpers, tell Decode how many address and value bytes
// follow. A block is a three-byte address and then a packed word slice, so the block coders leave
// everything after the address to the slice pair. Decoding failures are returned in the result.
int AddressCode(int64_t addr) {
  if (addr >= 0x1000000) return 3;
  if (addr >= 0x10000) return 2;
  if (addr >= 0x100) return 1;
  return 0;
}

// Gives the value's byte count less one, so 0 and 0xFF give 0 and 0x1234 gives 1. Stopping at 7
// keeps the shift at 56 or less; a shift by 64 would be undefined.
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
  // Bits 0 to 2 hold the value code, bits 3 and 4 the address code, bit 5 the read flag. Writing 5
  // to 0x300 gives 08 00 03 05.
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
  // The codes are counts less one, so a write takes 1 + (a + 1) + (v + 1) bytes; a read has a
  // single 0 byte in place of the value, whatever v says.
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

std::vector<uint8_t> EncodeBlock(int, int addr, std::span<const uint64_t> values) {
  std::vector<uint8_t> out{static_cast<uint8_t>(addr), static_cast<uint8_t>(addr >> 8),
                           static_cast<uint8_t>(addr >> 16)};
  std::vector<uint8_t> packed = PackSliceUints(values);
  out.insert(out.end(), packed.begin(), packed.end());
  return out;
}

DecodedBlock DecodeBlock(std::span<const uint8_t> data) {
  DecodedBlock out;
  if (data.size() < 3) {
    out.error = Error("Not enough data");
    return out;
  }
  out.address = data[0] + data[1] * 0x100 + data[2] * 0x10000;
  auto words = UnpackSliceUints(data.subspan(3));
  if (words)
    out.words = std::move(*words);
  else
    out.error = words.Err();
  return out;
}

std::vector<uint8_t> PackSliceUints(std::span<const uint64_t> data) {
  const size_t n = data.size();
  std::vector<uint8_t> planes(8 * n);
  // Bytes of equal weight are stored together, lowest first, so runs of small words leave long
  // stretches of zeros for gzip. Words 0x0102 and 0x0304 become 02 04 01 03 and twelve zeros.
  for (size_t i = 0; i < n; i++)
    for (size_t k = 0; k < 8; k++) planes[k * n + i] = static_cast<uint8_t>(data[i] >> (8 * k));
  std::vector<uint8_t> out{static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8)};
  std::vector<uint8_t> stream = utils::GZIPBytes(planes);
  out.insert(out.end(), stream.begin(), stream.end());
  return out;
}

Result<std::vector<uint64_t>> UnpackSliceUints(std::span<const uint8_t> data) {
  if (data.size() < 2) return Error("Not enough data");
  const size_t n = data[0] + data[1] * 0x100u;
  // The record declares its size, so a stream that would expand beyond it is
  // refused before it can take more memory than that.
  auto planes = utils::UnGZIPBytes(data.subspan(2), 8 * n);
  if (!planes) {
    if (planes.Err().Text() == utils::kGzipTooLarge)
      return Error(StrPrintf("Expected byte count does not match - expected %zu, got more", 8 * n));
    return planes.Err();
  }
  // The limit above stops only longer streams; a shorter one must be refused here, or the loop
  // below would read past its end.
  if (planes->size() != 8 * n)
    return Error(StrPrintf("Expected byte count does not match - expected %zu, got %zu", 8 * n, planes->size()));
  std::vector<uint64_t> words(n);
  for (size_t i = 0; i < n; i++)
    for (size_t k = 0; k < 8; k++) words[i] |= uint64_t{(*planes)[k * n + i]} << (8 * k);
  return words;
}

}  // namespace kestrodyn::mempak
