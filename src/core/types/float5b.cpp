// Float5b's conversions from doubles with Applesoft's range check, its arithmetic and functions, and its bytes
// in memory.
#include "core/types/float5b.h"

#include <bit>
#include <cmath>
#include <limits>

#include "core/types/slot_bytes.h"
#include "utils/number.h"

namespace kestrodyn::types {

namespace {

// Converts between doubles and the five-byte record and builds the arithmetic on that: an
// operation widens its operands with GetValue, computes in double and narrows through NewFloat5b,
// where the range check sits. Results are therefore cut to 32 mantissa bits, and one out of range
// comes back as an Error in place of a record. The memory methods move the same five bytes, or the
// six-byte accumulator form, through the slot byte helpers.
const Error kOverflow("OVERFLOW ERROR");
const Error kIllegalQuantity("ILLEGAL QUANTITY ERROR");
const Error kDivisionByZero("DIVIDE BY ZERO ERROR");

}  // namespace

Result<Float5b> NewFloat5b(double value) {
  Float5b f;
  if (Error err = f.SetValue(value)) return err;
  return f;
}

Error Float5b::SetValue(double value) {
  if (Set(value)) return {};
  // Set refuses only NaN, infinities and magnitudes from 2^127 up, so whatever is not NaN here was
  // too large. A square root of -1 arrives as NaN and becomes an illegal quantity.
  return std::isnan(value) ? kIllegalQuantity : kOverflow;
}

double Float5b::GetValueCrufty() const {
  if (exp == 0) return 0.0;
  // The 0.5 is the leading 1 whose bit the sign occupies. For 1.0 the record is exp 129 with a
  // zero mantissa, giving 0.5 * 2^1.
  const double mantissa = 0.5 + (m4 & 0x7F) / 256.0 + m3 / 65536.0 + m2 / 16777216.0 + m1 / 4294967296.0;
  const double v = mantissa * std::pow(2.0, GetExponent());
  return (m4 & 0x80) ? -v : v;
}

void Float5b::SetBytes(uint8_t e, uint8_t b4, uint8_t b3, uint8_t b2, uint8_t b1) {
  exp = e;
  m4 = b4;
  m3 = b3;
  m2 = b2;
  m1 = b1;
}

Result<Float5b> Float5b::Add(const Float5b& other) const { return NewFloat5b(GetValue() + other.GetValue()); }
Result<Float5b> Float5b::Sub(const Float5b& other) const { return NewFloat5b(GetValue() - other.GetValue()); }
Result<Float5b> Float5b::Mul(const Float5b& other) const { return NewFloat5b(GetValue() * other.GetValue()); }
Result<Float5b> Float5b::Div(const Float5b& other) const { return DivF(other.GetValue()); }
Result<Float5b> Float5b::Pow(const Float5b& other) const { return NewFloat5b(std::pow(GetValue(), other.GetValue())); }
Result<Float5b> Float5b::AddF(double d) const { return NewFloat5b(GetValue() + d); }
Result<Float5b> Float5b::SubF(double d) const { return NewFloat5b(GetValue() - d); }
Result<Float5b> Float5b::MulF(double d) const { return NewFloat5b(GetValue() * d); }
Result<Float5b> Float5b::DivF(double d) const {
  // Tested before dividing, because 1/0 would give infinity and be reported as an overflow, and
  // 0/0 as an illegal quantity.
  if (d == 0) return kDivisionByZero;
  return NewFloat5b(GetValue() / d);
}
Result<Float5b> Float5b::Sin() const { return NewFloat5b(std::sin(GetValue())); }
Result<Float5b> Float5b::Cos() const { return NewFloat5b(std::cos(GetValue())); }
Result<Float5b> Float5b::Tan() const { return NewFloat5b(std::tan(GetValue())); }
Result<Float5b> Float5b::Atan() const { return NewFloat5b(std::atan(GetValue())); }
Result<Float5b> Float5b::Floor() const { return NewFloat5b(std::floor(GetValue())); }
Result<Float5b> Float5b::Ceil() const { return NewFloat5b(std::ceil(GetValue())); }
Result<Float5b> Float5b::Sqrt() const { return NewFloat5b(std::sqrt(GetValue())); }

Result<Float5b> Float5b::Round() const {
  const double v = GetValue();
  return NewFloat5b(v > 0 ? std::floor(v + 0.5) : std::ceil(v - 0.5));
}

int64_t Float5b::Int() const {
  const double v = std::trunc(GetValue());
  // Beyond 2^63 the cast is undefined; the record reaches 2^127.
  constexpr double kLimit = 9223372036854775808.0;
  // The bounds differ on purpose: 2^63 itself does not fit int64_t, while -2^63 does and passes
  // through to the cast.
  if (v >= kLimit) return std::numeric_limits<int64_t>::max();
  if (v < -kLimit) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(v);
}

std::string Float5b::String() const { return utils::FloatToStrApple(GetValue()); }

void Float5b::WriteMemory(memory::MemoryMap& mm, int slot, int addr) const {
  PokeBytes(mm, slot, addr, std::array{exp, m4, m3, m2, m1});
}

void Float5b::ReadMemory(memory::MemoryMap& mm, int slot, int addr) {
  const auto b = PeekBytes<5>(mm, slot, addr);
  SetBytes(b[0], b[1], b[2], b[3], b[4]);
}

void Float5b::WriteMemoryFACFormat(memory::MemoryMap& mm, int slot, int addr) const {
  // The OR below overwrites the sign bit, so the sign has to travel in its own byte: -1.0 is
  // written as 129, 0x80, 0, 0, 0, 0xFF.
  const uint8_t sign = GetValue() < 0 ? 0xFF : 0x00;
  PokeBytes(mm, slot, addr, std::array{exp, static_cast<uint8_t>(m4 | 0x80), m3, m2, m1, sign});
}

void Float5b::ReadMemoryFACFormat(memory::MemoryMap& mm, int slot, int addr) {
  exp = PeekByte(mm, slot, addr);
  m3 = PeekByte(mm, slot, addr + 2);
  m2 = PeekByte(mm, slot, addr + 3);
  m1 = PeekByte(mm, slot, addr + 4);
  const bool negative = PeekByte(mm, slot, addr + 5) == 0xFF;
  const uint8_t b = PeekByte(mm, slot, addr + 1);
  // Bit 7 of b holds the leading 1 in this form. For a negative number it stays and serves as the
  // record's sign; otherwise it is cleared.
  m4 = negative ? b : static_cast<uint8_t>(b & 0x7F);
}

}  // namespace kestrodyn::types
