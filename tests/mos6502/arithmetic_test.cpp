/*
 * Runs ADC and SBC immediate on a 6502 and a 65C02 core and compares the accumulator and four
 * flags with results worked out in ordinary integers. Run loads the registers, steps one
 * instruction and returns the outcome as Flags. The binary test covers every operand pair and
 * carry, the decimal oracle covers valid two-digit operands, and a short table adds hand-worked
 * cases. Both cores are held to the same expectations.
 */
#include <gtest/gtest.h>

#include "mos6502/core6502.h"
#include "mos6502/test_machine.h"

namespace kestrodyn::mos6502 {
namespace {

// The expectations are brace-initialised by position, so the order A, C, Z, V, N must stay as it
// is.
struct Flags {
  int64_t a;
  bool c, z, v, n;
  friend bool operator==(const Flags&, const Flags&) = default;
};

std::ostream& operator<<(std::ostream& os, const Flags& f) {
  return os << "A=" << f.a << " C" << f.c << " Z" << f.z << " V" << f.v << " N" << f.n;
}

class ArithmeticTest : public ::testing::TestWithParam<bool> {
 protected:
  // ADC or SBC immediate with A, the operand and the flags given.
  Flags Run(int opcode, int64_t a, int64_t m, bool carry, bool decimal) {
    cpu->A = a;
    // P is replaced whole, so no flag from the previous run leaks into this one.
    cpu->P = (carry ? F_C : 0) | (decimal ? F_D : 0);
    cycles = Step(*cpu, machine, {static_cast<uint64_t>(opcode), static_cast<uint64_t>(m)});
    return {cpu->A, cpu->Test(F_C), cpu->Test(F_Z), cpu->Test(F_V), cpu->Test(F_N)};
  }

  // Declared before cpu because members are initialised in order and the core is built with this
  // machine's address.
  TestMachine& machine = SharedMachine();
  std::unique_ptr<Core6502> cpu = GetParam() ? NewCore65C02(&machine, 0, 0, 0, 0, 0, 0x1FF)
                                             : NewCore6502(&machine, 0, 0, 0, 0, 0, 0x1FF);
  int64_t cycles = 0;
};

constexpr int ADC = 0x69;
constexpr int SBC = 0xE9;

TEST_P(ArithmeticTest, BinaryFollowsTwosComplement) {
  for (int a = 0; a < 256; ++a)
    for (int m = 0; m < 256; ++m)
      for (int c = 0; c < 2; ++c) {
        const int sum = a + m + c;
        const int r = sum & 0xFF;
        // V is set when the result's sign differs from that of both operands: 0x50 + 0x50 gives
        // 0xA0, two positives making a negative.
        const Flags add{r, sum > 0xFF, r == 0, ((a ^ r) & (m ^ r) & 0x80) != 0, (r & 0x80) != 0};
        ASSERT_EQ(Run(ADC, a, m, c, false), add) << a << "+" << m << "+" << c;
        // A clear carry means a borrow, so it subtracts one more. 0x00 - 0x01 with carry set gives
        // -1, stored as 0xFF with C clear.
        const int diff = a - m - (1 - c);
        const int d = diff & 0xFF;
        const Flags sub{d, diff >= 0, d == 0, ((a ^ m) & (a ^ d) & 0x80) != 0, (d & 0x80) != 0};
        ASSERT_EQ(Run(SBC, a, m, c, false), sub) << a << "-" << m << "-" << 1 - c;
      }
}

// The published decimal rules: the digits of the sum or difference modulo 100,
// carry out of the hundreds, N and Z of the adjusted result; V of ADC from the
// signed sum of the high digits after the low digit's adjustment, V of SBC as
// in binary mode.
TEST_P(ArithmeticTest, DecimalMatchesOracle) {
  const auto bcd = [](int v) { return (v / 10) * 16 + v % 10; };
  for (int x = 0; x < 100; ++x)
    for (int y = 0; y < 100; ++y)
      for (int c = 0; c < 2; ++c) {
        const int a = bcd(x), m = bcd(y);
        const int sum = x + y + c;
        const int r = bcd(sum % 100);
        // For 0x58 + 0x46 + 1 the low digits make 15, adjusted to 0x15. Adding 0x50 and 0x40 gives
        // 165, above 127, so V is set, while the result is 0x05 with carry.
        int lo = (a & 0x0F) + (m & 0x0F) + c;
        if (lo >= 0x0A) lo = ((lo + 6) & 0x0F) + 0x10;
        const int signedSum = static_cast<int8_t>(a & 0xF0) + static_cast<int8_t>(m & 0xF0) + lo;
        const Flags add{r, sum >= 100, r == 0, signedSum < -128 || signedSum > 127, (r & 0x80) != 0};
        ASSERT_EQ(Run(ADC, a, m, c, true), add) << std::hex << a << "+" << m << "+" << c;

        const int diff = x - y - (1 - c);
        // The difference can be as low as -100; adding 100 keeps the remainder from going
        // negative, so -1 becomes 99 and then 0x99.
        const int d = bcd((diff + 100) % 100);
        const int binary = a - m - (1 - c);
        const Flags sub{d, diff >= 0, d == 0, ((a ^ m) & (a ^ binary) & 0x80) != 0, (d & 0x80) != 0};
        ASSERT_EQ(Run(SBC, a, m, c, true), sub) << std::hex << a << "-" << m << "-" << 1 - c;
      }
}

TEST_P(ArithmeticTest, DecimalCases) {
  struct Case {
    int op, a, m;
    bool c;
    Flags want;
  };
  // The 0x0F + 0x0F row has digits that are not decimal, which the oracle's loops do not produce.
  const Case cases[] = {
      {ADC, 0x99, 0x01, false, {0x00, true, true, false, false}},
      {ADC, 0x50, 0x50, false, {0x00, true, true, true, false}},
      {ADC, 0x79, 0x00, true, {0x80, false, false, true, true}},
      {ADC, 0x58, 0x46, true, {0x05, true, false, true, false}},
      {ADC, 0x0F, 0x0F, false, {0x14, false, false, false, false}},
      {SBC, 0x00, 0x01, true, {0x99, false, false, false, true}},
      {SBC, 0x46, 0x12, true, {0x34, true, false, false, false}},
      {SBC, 0x32, 0x02, false, {0x29, true, false, false, false}},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(Run(k.op, k.a, k.m, k.c, true), k.want) << std::hex << k.op << " " << k.a << " " << k.m;
    EXPECT_EQ(cycles, 2) << "decimal mode costs no extra cycle";
  }
}

INSTANTIATE_TEST_SUITE_P(Cores, ArithmeticTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "cmos" : "nmos"; });

}  // namespace
}  // namespace kestrodyn::mos6502
