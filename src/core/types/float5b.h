// Float5b: Applesoft's five-byte floating-point number byte for byte as memory holds it, and its conversions.
#pragma once

#include <bit>
#include <cstdint>
#include <string>

#include "base/error.h"

namespace kestrodyn::memory {
class MemoryMap;
}

namespace kestrodyn::types {

// The five-byte floating-point number of Applesoft, byte for byte as memory
// holds it: exponent + 128 (0 is zero), then 32 mantissa bits with the
// leading 1 replaced by the sign.
struct Float5b {
  uint8_t exp = 0;
  uint8_t m4 = 0;  // sign in bit 7
  uint8_t m3 = 0;
  uint8_t m2 = 0;
  uint8_t m1 = 0;

  // Exact: every record is a double.
  double GetValue() const { return ValueOf(exp, m4, m3, m2, m1); }
  // The same from the five bytes, each in the low 8 bits of a word (as memory keeps them).
  static double ValueOf(uint64_t e, uint64_t b4, uint64_t b3, uint64_t b2, uint64_t b1) {
    e &= 0xFF;
    if (e == 0) return 0.0;
    const uint64_t bits = (b4 & 0x80) << 56 | (e + 894) << 52 | (b4 & 0x7F) << 45 | (b3 & 0xFF) << 37 |
                          (b2 & 0xFF) << 29 | (b1 & 0xFF) << 21;
    return std::bit_cast<double>(bits);
  }
  // Truncates to 32 mantissa bits. Magnitudes from 2^127 up, infinities and
  // NaN do not fit: an error, and the record is left as it was. Magnitudes
  // below 2^-128 become zero.
  Error SetValue(double value);
  // SetValue without its error: false where SetValue fails.
  bool Set(double value) {
    const uint64_t bits = std::bit_cast<uint64_t>(value);
    const int field = static_cast<int>(bits >> 52 & 0x7FF);
    if (field == 0x7FF) return false;
    // A subnormal is far below the smallest record.
    const int e = field == 0 ? -1100 : field - 1022;
    if (e + 128 > 255) return false;
    if (value == 0 || e + 128 < 1) {
      *this = Float5b{};
      return true;
    }
    const auto m = static_cast<uint32_t>((bits & ~(uint64_t{1} << 63)) >> 21);
    exp = static_cast<uint8_t>(e + 128);
    m1 = static_cast<uint8_t>(m);
    m2 = static_cast<uint8_t>(m >> 8);
    m3 = static_cast<uint8_t>(m >> 16);
    m4 = static_cast<uint8_t>(((m >> 24) & 0x7F) | (bits >> 63 ? 0x80 : 0));
    return true;
  }
  // The same value by the textbook formula.
  double GetValueCrufty() const;

  int GetExponent() const { return int{exp} - 128; }
  void SetExponent(int e) { exp = static_cast<uint8_t>(e + 128); }
  void SetBytes(uint8_t e, uint8_t b4, uint8_t b3, uint8_t b2, uint8_t b1);

  // Computed in double precision; a result that does not fit is an error.
  Result<Float5b> Add(const Float5b& other) const;
  Result<Float5b> Sub(const Float5b& other) const;
  Result<Float5b> Mul(const Float5b& other) const;
  Result<Float5b> Div(const Float5b& other) const;
  Result<Float5b> Pow(const Float5b& other) const;
  Result<Float5b> AddF(double d) const;
  Result<Float5b> SubF(double d) const;
  Result<Float5b> MulF(double d) const;
  Result<Float5b> DivF(double d) const;
  Result<Float5b> Sin() const;
  Result<Float5b> Cos() const;
  Result<Float5b> Tan() const;
  Result<Float5b> Atan() const;
  Result<Float5b> Floor() const;
  Result<Float5b> Ceil() const;
  Result<Float5b> Sqrt() const;
  // Halves away from zero.
  Result<Float5b> Round() const;
  // Toward zero.
  int64_t Int() const;
  // As BASIC prints it: nine digits of the exact value, however small.
  std::string String() const;

  void WriteMemory(memory::MemoryMap& mm, int slot, int addr) const;
  void ReadMemory(memory::MemoryMap& mm, int slot, int addr);
  // The six-byte accumulator form: the leading 1 in place of the sign, and a
  // sign byte ($FF negative) after the mantissa.
  void WriteMemoryFACFormat(memory::MemoryMap& mm, int slot, int addr) const;
  void ReadMemoryFACFormat(memory::MemoryMap& mm, int slot, int addr);

  friend bool operator==(const Float5b&, const Float5b&) = default;
};

Result<Float5b> NewFloat5b(double value);

}  // namespace kestrodyn::types
