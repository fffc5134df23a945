// One of the measured Applesoft programs run headless in a slot for a count of host instructions under
// callgrind. Only MeasuredRun is counted (the script collects inside it alone), so building the slot and storing
// the lines are left out. Prints the statements the interpreter ran on stdout and the screen on stderr.
//
//   kd_instructions_per_statement 1-7 [loop count]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/clock.h"
#include "core/dialect/applesoft/dialect_applesoft.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interpreter/dialect_registry.h"
#include "core/interpreter/interpreter.h"
#include "core/memory/memory_map.h"
#include "applesoft_slot.h"
#include "hardware/test_host.h"
#include "measured_programs.h"
#include "two_paths.h"

namespace kestrodyn {
namespace {

using bench::StepClock;

[[gnu::noinline]] void MeasuredRun(interpreter::Interpreter& ent, StepClock& clock) {
  while (ent.IsRunning()) {
    const int64_t until = ent.GetWaitUntil().time_since_epoch().count();
    if (clock.now < until) clock.now = until;
    ent.RunStatement();
  }
}

int Run(int which, long count) {
  StepClock clock;
  apple2helpers::SetClock(clock);
  hardware::testing::TestRoms roms;
  auto mm = memory::NewMemoryMap();
  auto made = bench::NewApplesoftSlot(*mm, clock);
  if (!made) {
    std::fprintf(stderr, "no slot: %s\n", made.Err().Text().c_str());
    return 1;
  }
  auto& ent = **made;
  for (const auto& line : bench::MeasuredProgram(which, count)) ent.Parse(line);
  ent.Run(false);
  const int64_t before = ent.StatementsRun();
  MeasuredRun(ent, clock);
  std::printf("%lld\n", static_cast<long long>(ent.StatementsRun() - before));

  std::fprintf(stderr, "%s\n", applesoft::testing::ScreenRows(ent).c_str());
  apple2helpers::SetClock(SystemClock());
  return 0;
}

}  // namespace
}  // namespace kestrodyn

int main(int argc, char** argv) {
  const int which = argc > 1 ? std::atoi(argv[1]) : 0;
  if (argc < 2 || argc > 3 || which < 1 || which > kestrodyn::bench::kMeasuredPrograms) {
    std::fprintf(stderr, "usage: %s 1-%d [loop count]\n", argv[0], kestrodyn::bench::kMeasuredPrograms);
    return 2;
  }
  static constexpr long kFallback[] = {1000000, 100000, 100, 10000, 100000, 100000, 100000};
  const long fallback = kFallback[which - 1];
  return kestrodyn::Run(which, argc == 3 ? std::atol(argv[2]) : fallback);
}
