// The functional test run for a count of host instructions under callgrind:
// "sliced" runs it through ExecuteSliced as the slot executor does, "step"
// through FetchExecute. Only MeasuredRun is counted (the script collects
// inside it alone), so building the machine and loading the image are left
// out. Prints the emulated instructions the run executes.

#include <cstdio>
#include <cstring>

#include "core/settings/settings.h"
#include "mos6502/test_machine.h"

namespace kestrodyn::mos6502 {
namespace {

constexpr int64_t kSuccess = 0x3469;

// The same instructions as both measured runs: the test up to its success loop.
int64_t CountInstructions(Core6502& cpu, TestMachine& m, const std::vector<uint8_t>& image) {
  StartImage(cpu, m, image);
  int64_t n = 0;
  while (cpu.PC != kSuccess) {
    cpu.FetchExecute();
    ++n;
  }
  return n;
}

[[gnu::noinline]] void MeasuredRun(Core6502& cpu, bool sliced) {
  if (sliced) {
    FEResponse r;
    do r = cpu.ExecuteSliced();
    while (r == FE_OK || r == FE_SLEEP);
  } else {
    while (cpu.PC != kSuccess) cpu.FetchExecute();
  }
}

int Run(bool sliced) {
  const auto image = LoadTestImage("6502_functional_test.bin");
  if (image.size() != 0x10000) {
    std::fprintf(stderr, "6502_functional_test.bin not found in the test data\n");
    return 1;
  }
  settings::PBState[0].store(true);
  TestMachine m;
  // As a slot's interpreter and speaker are: nothing to do without
  // attention, and a receiver that takes its cycles late.
  m.quiet = true;
  m.tally->horizon = int64_t{1} << 40;
  auto cpu = NewCore6502(&m, 0, 0, 0, 0, 0, 0x1FF);
  const int64_t n = CountInstructions(*cpu, m, image);
  StartImage(*cpu, m, image);
  cpu->ExecBreakpoint.Set(kSuccess, sliced);
  cpu->SetWarp(100000.0);
  cpu->CheckWarp();
  cpu->ResetSliced();
  MeasuredRun(*cpu, sliced);
  if (cpu->PC != kSuccess) {
    std::fprintf(stderr, "the functional test failed at %04llx\n", static_cast<unsigned long long>(cpu->PC));
    return 1;
  }
  std::printf("%lld\n", static_cast<long long>(n));
  return 0;
}

}  // namespace
}  // namespace kestrodyn::mos6502

int main(int argc, char** argv) {
  if (argc != 2 || (std::strcmp(argv[1], "sliced") != 0 && std::strcmp(argv[1], "step") != 0)) {
    std::fprintf(stderr, "usage: %s sliced|step\n", argv[0]);
    return 2;
  }
  return kestrodyn::mos6502::Run(std::strcmp(argv[1], "sliced") == 0);
}
