#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

// A reader of 6-and-2 nibble tracks written from the published format, not
// from the encoder, so the two check each other.
namespace kestrodyn::disk::testing {

struct DecodedSector {
  int volume = 0;
  int track = 0;
  int sector = 0;
  std::array<uint8_t, 256> bytes{};
};

inline std::array<int, 256> ReadTranslateTable() {
  static constexpr uint8_t kWrite[64] = {
      0x96, 0x97, 0x9A, 0x9B, 0x9D, 0x9E, 0x9F, 0xA6, 0xA7, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF, 0xB2, 0xB3,
      0xB4, 0xB5, 0xB6, 0xB7, 0xB9, 0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF, 0xCB, 0xCD, 0xCE, 0xCF, 0xD3,
      0xD6, 0xD7, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF, 0xE5, 0xE6, 0xE7, 0xE9, 0xEA, 0xEB, 0xEC,
      0xED, 0xEE, 0xEF, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF};
  std::array<int, 256> table;
  table.fill(-1);
  for (int i = 0; i < 64; i++) table[kWrite[i]] = i;
  return table;
}

// Decodes 343 disk bytes (342 data nibbles and the checksum) that follow a
// data prologue; nothing when a byte is not a valid nibble or the checksum
// fails.
inline std::optional<std::array<uint8_t, 256>> DecodeDataField(std::span<const uint8_t> field) {
  static const std::array<int, 256> table = ReadTranslateTable();
  if (field.size() < 343) return std::nullopt;
  std::array<int, 342> values;
  int acc = 0;
  for (int i = 0; i < 342; i++) {
    const int v = table[field[i]];
    if (v < 0) return std::nullopt;
    acc ^= v;
    values[i] = acc;
  }
  if (table[field[342]] != acc) return std::nullopt;
  std::array<uint8_t, 256> out;
  for (int j = 0; j < 256; j++) {
    // Byte j's two low bits sit, swapped, in auxiliary value j mod 86 at bit
    // pair j / 86.
    const int aux = values[j % 86] >> (2 * (j / 86));
    const int low = ((aux & 1) << 1) | ((aux >> 1) & 1);
    out[j] = static_cast<uint8_t>(values[86 + j] << 2 | low);
  }
  return out;
}

inline int Decode44(uint8_t a, uint8_t b) { return ((a << 1) | 1) & b; }

// Every sector of one track, found by scanning for address and data
// prologues as a disk controller would, once around the track.
inline std::vector<DecodedSector> DecodeTrack(std::span<const uint8_t> track) {
  std::vector<DecodedSector> out;
  const size_t n = track.size();
  auto at = [&](size_t i) { return track[i % n]; };
  for (size_t i = 0; i < n; i++) {
    if (at(i) != 0xD5 || at(i + 1) != 0xAA || at(i + 2) != 0x96) continue;
    DecodedSector s;
    s.volume = Decode44(at(i + 3), at(i + 4));
    s.track = Decode44(at(i + 5), at(i + 6));
    s.sector = Decode44(at(i + 7), at(i + 8));
    if (Decode44(at(i + 9), at(i + 10)) != (s.volume ^ s.track ^ s.sector)) continue;
    // The data prologue follows within a few dozen bytes.
    for (size_t j = i + 11; j < i + 80; j++) {
      if (at(j) != 0xD5 || at(j + 1) != 0xAA || at(j + 2) != 0xAD) continue;
      std::vector<uint8_t> field(343);
      for (size_t k = 0; k < 343; k++) field[k] = at(j + 3 + k);
      if (auto bytes = DecodeDataField(field)) {
        s.bytes = *bytes;
        out.push_back(s);
      }
      break;
    }
  }
  return out;
}

}  // namespace kestrodyn::disk::testing
