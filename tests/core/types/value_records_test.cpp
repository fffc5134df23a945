/*
 * Pins down the byte layouts of four small value records: a five-byte float, a two-byte integer, a
 * string descriptor and a function pointer. The float tests turn a double into a record through
 * Make, compare the bytes that Of lists, and turn the record back into a double. The memory tests
 * share MemoryFixture: a record is written to one interpreter slot, its cells are compared as raw
 * bytes, and a second record is read back from them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "core/memory/memory_map.h"
#include "core/types/float5b.h"
#include "core/types/func_ptr5b.h"
#include "core/types/integer2b.h"
#include "core/types/string_ptr3b.h"
#include "support/assert_ok.h"

namespace kestrodyn::types {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr int kRecordSlot = 2;

Bytes Of(const Float5b& f) { return {f.exp, f.m4, f.m3, f.m2, f.m1}; }

// EXPECT_OK notes a failure and lets the function go on, since a function that returns a value
// cannot use a fatal assertion; a rejected value then comes back as a default record.
Float5b Make(double v) {
  Result<Float5b> f = NewFloat5b(v);
  EXPECT_OK(f) << v;
  return f.Ok() ? *f : Float5b{};
}

struct MemoryFixture : ::testing::Test {
  std::unique_ptr<memory::MemoryMap> mm = memory::NewMemoryMap();

  // A cell can hold more than eight bits; the cast keeps the low byte, so a higher part goes
  // unseen here.
  Bytes Read(int addr, int n) {
    Bytes b;
    for (int i = 0; i < n; i++) b.push_back(static_cast<uint8_t>(mm->ReadInterpreterMemory(kRecordSlot, addr + i)));
    return b;
  }
  void Write(int addr, const Bytes& b) {
    for (std::size_t i = 0; i < b.size(); i++) mm->WriteInterpreterMemory(kRecordSlot, addr + static_cast<int>(i), b[i]);
  }
};

TEST(Float5b, BytesOfValues) {
  struct Case {
    double value;
    Bytes bytes;
    double back;
  };
  // The exponent is stored plus 128, and the mantissa lies in [0.5, 1) with its top bit, always
  // set, replaced by the sign. So 10 = 0.625 * 2^4 has exponent 0x84 and mantissa 0xA0000000,
  // whose first byte becomes 0x20; -1 = -0.5 * 2^1 keeps 0x80 there because the sign is set.
  const Case cases[] = {
      {1, {0x81, 0x00, 0x00, 0x00, 0x00}, 1},
      {-1, {0x81, 0x80, 0x00, 0x00, 0x00}, -1},
      {0.5, {0x80, 0x00, 0x00, 0x00, 0x00}, 0.5},
      {10, {0x84, 0x20, 0x00, 0x00, 0x00}, 10},
      {100, {0x87, 0x48, 0x00, 0x00, 0x00}, 100},
      {-32768, {0x90, 0x80, 0x00, 0x00, 0x00}, -32768},
      {3.141592653589793, {0x82, 0x49, 0x0F, 0xDA, 0xA2}, 3.1415926534682512},
      {0.1, {0x7D, 0x4C, 0xCC, 0xCC, 0xCC}, 0.09999999997671694},  // truncated, not rounded
      {1.0 / 3, {0x7F, 0x2A, 0xAA, 0xAA, 0xAA}, 0.3333333332557231},
      {0, {0, 0, 0, 0, 0}, 0},
      {-0.0, {0, 0, 0, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    const Float5b f = Make(c.value);
    EXPECT_EQ(Of(f), c.bytes) << c.value;
    EXPECT_EQ(f.GetValue(), c.back) << c.value;
    EXPECT_EQ(f.GetValueCrufty(), c.back) << c.value;
  }
}

TEST(Float5b, ExponentZeroIsZero) {
  Float5b f;
  f.SetBytes(0, 0x7F, 0xFF, 0x12, 0x34);
  EXPECT_EQ(f.GetValue(), 0);
  EXPECT_EQ(f.GetValueCrufty(), 0);
  // The setter takes the true exponent: 3 is stored as 3 + 128 = 131.
  f.SetExponent(3);
  EXPECT_EQ(f.exp, 131);
  EXPECT_EQ(f.GetExponent(), 3);
}

TEST(Float5b, RangeOfTheFormat) {
  // The largest magnitude below 2^127 fits; from 2^127 up nothing does.
  const double largest = std::nextafter(std::ldexp(1.0, 127), 0.0);
  EXPECT_EQ(Make(largest).exp, 255);
  // The 53 one bits of the double are cut to the 32 that the mantissa holds, which leaves (1 -
  // 2^-32) * 2^127.
  EXPECT_EQ(Make(-largest).GetValue(), -std::ldexp(1.0 - std::ldexp(1.0, -32), 127));

  struct Bad {
    double value;
    const char* error;
  };
  // 2^127 is 0.5 * 2^128, so its stored exponent would be 256, one more than a byte holds.
  const Bad bad[] = {
      {std::ldexp(1.0, 127), "OVERFLOW ERROR"},
      {-std::ldexp(1.0, 200), "OVERFLOW ERROR"},
      {std::numeric_limits<double>::infinity(), "OVERFLOW ERROR"},
      {-std::numeric_limits<double>::infinity(), "OVERFLOW ERROR"},
      {std::numeric_limits<double>::quiet_NaN(), "ILLEGAL QUANTITY ERROR"},
  };
  for (const Bad& b : bad) {
    Float5b f = Make(7);
    EXPECT_EQ(f.SetValue(b.value).Text(), b.error) << b.value;
    EXPECT_EQ(f.GetValue(), 7) << "left as it was";
    EXPECT_EQ(NewFloat5b(b.value).Err().Text(), b.error);
  }

  // Too small a magnitude is zero, never a wrapped exponent.
  EXPECT_EQ(Of(Make(std::ldexp(1.0, -128))), (Bytes{1, 0, 0, 0, 0}));
  // 2^-129 is 0.5 * 2^-128 and would need a stored exponent of 0, which already means zero;
  // smaller magnitudes would need a negative one.
  for (double tiny : {std::ldexp(1.0, -129), std::ldexp(1.5, -129), -std::ldexp(1.0, -300), 5e-324}) {
    EXPECT_EQ(Of(Make(tiny)), (Bytes{0, 0, 0, 0, 0})) << tiny;
  }
}

TEST(Float5b, Arithmetic) {
  const Float5b two = Make(2), three = Make(3);
  EXPECT_EQ(two.Add(three)->GetValue(), 5);
  EXPECT_EQ(two.Sub(three)->GetValue(), -1);
  EXPECT_EQ(two.Mul(three)->GetValue(), 6);
  EXPECT_EQ(three.Div(two)->GetValue(), 1.5);
  EXPECT_EQ(two.Pow(three)->GetValue(), 8);
  EXPECT_EQ(two.AddF(0.5)->GetValue(), 2.5);
  EXPECT_EQ(Make(16).Sqrt()->GetValue(), 4);
  EXPECT_EQ(Make(-2.5).Floor()->GetValue(), -3);
  EXPECT_EQ(Make(-2.5).Ceil()->GetValue(), -2);
  EXPECT_EQ(two.GetValue(), 2) << "the receiver is unchanged";

  EXPECT_EQ(two.Pow(Make(200)).Err().Text(), "OVERFLOW ERROR");
  EXPECT_EQ(Make(1e30).MulF(1e30).Err().Text(), "OVERFLOW ERROR");
  EXPECT_EQ(two.Div(Make(0)).Err().Text(), "DIVIDE BY ZERO ERROR");
  EXPECT_EQ(two.DivF(0).Err().Text(), "DIVIDE BY ZERO ERROR");
  EXPECT_EQ(Make(-1).Sqrt().Err().Text(), "ILLEGAL QUANTITY ERROR");

  struct Case {
    double value;
    double rounded;
    int64_t truncated;
  };
  // Round takes halves away from zero and Int drops the fraction: -2.5 gives -3 and -2.
  for (const Case& c :
       {Case{2.5, 3, 2}, Case{-2.5, -3, -2}, Case{-2.3, -2, -2}, Case{0, 0, 0}, Case{-2.7, -3, -2}, Case{0.4, 0, 0}}) {
    EXPECT_EQ(Make(c.value).Round()->GetValue(), c.rounded) << c.value;
    EXPECT_EQ(Make(c.value).Int(), c.truncated) << c.value;
  }
  EXPECT_EQ(Make(1e30).Int(), std::numeric_limits<int64_t>::max());
}

TEST(Float5b, String) {
  EXPECT_EQ(Make(1).String(), "1");
  EXPECT_EQ(Make(-2.5).String(), "-2.5");
  EXPECT_EQ(Make(0.1).String(), ".1");
  EXPECT_EQ(Make(0).String(), "0");
  // Small values keep their digits: fixed decimals once lost them or rounded them twice.
  EXPECT_EQ(Make(1e-20).String(), "1e-20");
  EXPECT_EQ(Make(-3e-30).String(), "-3e-30");
  // Nine significant digits are printed; what follows 8.85292120 starts with 50048, so the last
  // digit goes up.
  EXPECT_EQ(Make(8.8529212050048045e-07).String(), "8.85292121e-07");
}

TEST_F(MemoryFixture, Float5bInMemory) {
  const Float5b pi = Make(3.141592653589793);
  pi.WriteMemory(*mm, kRecordSlot, 0x300);
  EXPECT_EQ(Read(0x300, 5), (Bytes{0x82, 0x49, 0x0F, 0xDA, 0xA2}));
  Float5b back;
  back.ReadMemory(*mm, kRecordSlot, 0x300);
  EXPECT_EQ(back, pi);

  // The FAC form keeps the mantissa's top bit set and puts the sign in a sixth byte, so 1 and -1
  // differ only there.
  Make(-1).WriteMemoryFACFormat(*mm, kRecordSlot, 0x9D);
  EXPECT_EQ(Read(0x9D, 6), (Bytes{0x81, 0x80, 0x00, 0x00, 0x00, 0xFF}));
  Make(1).WriteMemoryFACFormat(*mm, kRecordSlot, 0x9D);
  EXPECT_EQ(Read(0x9D, 6), (Bytes{0x81, 0x80, 0x00, 0x00, 0x00, 0x00}));

  Float5b fac;
  fac.ReadMemoryFACFormat(*mm, kRecordSlot, 0x9D);
  EXPECT_EQ(fac.GetValue(), 1);
  // 0xA2 is 0x9D + 5, the sign byte; changing it alone turns 1 into -1.
  Write(0xA2, {0xFF});
  fac.ReadMemoryFACFormat(*mm, kRecordSlot, 0x9D);
  EXPECT_EQ(fac.GetValue(), -1);

  // Only the low eight bits of a word count.
  mm->WriteInterpreterMemory(kRecordSlot, 0x300, 0x1081);
  back.ReadMemory(*mm, kRecordSlot, 0x300);
  EXPECT_EQ(back.exp, 0x81);
}

TEST_F(MemoryFixture, Integer2b) {
  struct Case {
    int16_t value;
    Bytes bytes;
  };
  for (const Case& c :
       {Case{-1, {0xFF, 0xFF}}, Case{256, {0x01, 0x00}}, Case{-32768, {0x80, 0x00}}, Case{32767, {0x7F, 0xFF}}}) {
    const Integer2b i = NewInteger2b(c.value);
    i.WriteMemory(*mm, kRecordSlot, 0x400);
    EXPECT_EQ(Read(0x400, 2), c.bytes) << c.value;
    Integer2b back;
    back.ReadMemory(*mm, kRecordSlot, 0x400);
    EXPECT_EQ(back.GetValue(), c.value);
  }
  EXPECT_EQ(NewInteger2b(-2).String(), "-2");
}

TEST_F(MemoryFixture, StringPtr3b) {
  const StringPtr3b s = NewStringPtr3b(5, 0x95FB);
  // Top is one past the last character: 0x95FB + 5 = 0x9600.
  EXPECT_EQ(s.Top(), 0x9600);
  EXPECT_EQ(s.String(), "38395");
  s.WriteMemory(*mm, kRecordSlot, 0x500);
  EXPECT_EQ(Read(0x500, 3), (Bytes{0x05, 0x95, 0xFB}));
  StringPtr3b back;
  back.ReadMemory(*mm, kRecordSlot, 0x500);
  EXPECT_EQ(back, s);

  // One cell holds one whole code point, so five cells make five characters although the UTF-8
  // result is longer.
  for (int i = 0; i < 5; i++) mm->WriteInterpreterMemory(kRecordSlot, 0x95FB + i, U"Hé€\U0001F600!"[i]);
  EXPECT_EQ(s.FetchString(*mm, kRecordSlot), "Hé€\U0001F600!");
  mm->WriteInterpreterMemory(kRecordSlot, 0x95FC, 0x110000);
  mm->WriteInterpreterMemory(kRecordSlot, 0x95FD, 0xD800);
  // 0x110000 lies above the last code point and 0xD800 is a surrogate; each is replaced one for
  // one, so the length still counts cells.
  EXPECT_EQ(s.FetchString(*mm, kRecordSlot), "H\uFFFD\uFFFD\U0001F600!");
  EXPECT_EQ(NewStringPtr3b(0, 0x95FB).FetchString(*mm, kRecordSlot), "");
}

TEST_F(MemoryFixture, FuncPtr5b) {
  FuncPtr5b f;
  f.SetPointer(0x0812);
  f.SetArgPointer(0x0907);
  f.SetFirstByte(0xAB);
  EXPECT_EQ(f.GetPointer(), 2066);
  EXPECT_EQ(f.String(), "2066");
  f.WriteMemory(*mm, kRecordSlot, 0x600);
  // Both addresses are stored high byte first, the function's before the argument's, and the extra
  // byte comes last.
  EXPECT_EQ(Read(0x600, 5), (Bytes{0x08, 0x12, 0x09, 0x07, 0xAB}));
  FuncPtr5b back;
  back.ReadMemory(*mm, kRecordSlot, 0x600);
  EXPECT_EQ(back, f);
  EXPECT_EQ(back.GetArgPointer(), 0x0907);
}

}  // namespace
}  // namespace kestrodyn::types
