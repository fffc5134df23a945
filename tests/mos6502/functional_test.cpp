#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <vector>

#include "core/settings/settings.h"
#include "mos6502/test_machine.h"

namespace kestrodyn::mos6502 {
namespace {

// Where the section numbered test begins: "lda #test; sta test_case".
int64_t FindSectionStart(const std::vector<uint8_t>& image, int test, int testCase) {
  const uint8_t pattern[] = {0xA9, static_cast<uint8_t>(test), 0x8D, static_cast<uint8_t>(testCase & 0xFF),
                             static_cast<uint8_t>(testCase >> 8)};
  const auto it = std::search(image.begin() + 0x400, image.end(), std::begin(pattern), std::end(pattern));
  return it == image.end() ? -1 : it - image.begin();
}

// Runs a test image from $0400 until it loops on itself; returns the address
// of the loop. With skipTraps, a failure trap (a branch to itself) is stepped
// over and its test number (the byte at $0200) noted, so the run goes on.
struct ImageRun {
  int64_t loopAt = -1;
  std::set<int> failedTests;
  int64_t cycles = 0;
};

ImageRun RunImage(Core6502& cpu, TestMachine& m, const std::vector<uint8_t>& image, bool skipTraps, int testCase = 0x200) {
  StartImage(cpu, m, image);
  ImageRun run;
  for (int64_t steps = 0; steps < 300'000'000; ++steps) {
    const int64_t pc = cpu.PC;
    const FEResponse r = cpu.FetchExecute();
    if (r != FE_OK) {
      ADD_FAILURE() << "stopped with " << String(r) << " at " << std::hex << pc;
      break;
    }
    if (cpu.PC == pc) {
      const int64_t op = m.Peek(static_cast<int>(pc)) & 0xFF;
      if (skipTraps && op != 0x4C) {
        // A failed section: note it and go on with the next one.
        const int test = static_cast<int>(m.Peek(testCase) & 0xFF);
        run.failedTests.insert(test);
        const int64_t next = FindSectionStart(image, test + 1, testCase);
        if (next < 0) break;
        cpu.PC = next;
        cpu.SP = 0x1FF;
        continue;
      }
      run.loopAt = pc;
      break;
    }
  }
  run.cycles = cpu.GlobalCycles;
  return run;
}

class FunctionalTest : public ::testing::Test {
 protected:
  void SetUp() override { settings::PBState[0].store(true); }
  void TearDown() override { settings::PBState[0].store(false); }
  TestMachine m;
};

TEST_F(FunctionalTest, NmosReachesSuccess) {
  const auto image = LoadTestImage("6502_functional_test.bin");
  if (image.size() != 0x10000) GTEST_SKIP() << "6502_functional_test.bin not found in the test data";
  auto cpu = NewCore6502(&m, 0, 0, 0, 0, 0, 0x1FF);
  const ImageRun run = RunImage(*cpu, m, image, false);
  EXPECT_EQ(run.loopAt, 0x3469) << std::hex << run.loopAt << " test " << (m.Peek(0x200) & 0xFF);
}

TEST_F(FunctionalTest, CmosReachesSuccess) {
  const auto image = LoadTestImage("6502_functional_test.bin");
  if (image.size() != 0x10000) GTEST_SKIP() << "6502_functional_test.bin not found in the test data";
  auto cpu = NewCore65C02(&m, 0, 0, 0, 0, 0, 0x1FF);
  const ImageRun run = RunImage(*cpu, m, image, false);
  EXPECT_EQ(run.loopAt, 0x3469) << std::hex << run.loopAt << " test " << (m.Peek(0x200) & 0xFF);
}

TEST_F(FunctionalTest, CmosExtendedOpcodes) {
  const auto image = LoadTestImage("65C02_extended_opcodes_test.bin");
  if (image.size() != 0x10000) GTEST_SKIP() << "65C02_extended_opcodes_test.bin not found in the test data";
  // The vectors page is ROM, as the image expects: the sections that fail by
  // design run NMOS operations that may store anywhere.
  std::vector<uint64_t> vectors(image.begin() + 0xFF00, image.end());
  auto rom = memory::NewMemoryBlockROM(m.mm.get(), 0, 0xFF00, 0x100, true, "rom.vectors", vectors);
  m.mm->BlockMapper(0).Register(rom);
  m.mm->BlockMapper(0).SetBankREAD(0xFF, 0x100, rom);
  auto cpu = NewCore65C02(&m, 0, 0, 0, 0, 0, 0x1FF);
  const ImageRun run = RunImage(*cpu, m, image, true, 0x202);
  EXPECT_EQ(run.loopAt, 0x24F1) << std::hex << run.loopAt;
  // Section 8 runs the opcodes that a stock 65C02 leaves undefined as
  // no-operations; this machine's grid puts NMOS operations in its x3 and xB
  // columns instead.
  EXPECT_EQ(run.failedTests, (std::set<int>{8}));
}

}  // namespace
}  // namespace kestrodyn::mos6502
