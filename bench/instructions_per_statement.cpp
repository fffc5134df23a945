// One of the measured Applesoft programs run headless in a slot for a count of host instructions under
// callgrind, or one of the programs measured as they grow (typing lines into a long program, in Applesoft or
// Integer BASIC, and Integer BASIC making new names). Only MeasuredRun is counted (the script collects inside it
// alone), so building the slot and storing the lines before the count are left out. Prints the statements the
// interpreter ran (or the lines typed) on stdout and the screen on stderr.
//
//   kd_instructions_per_statement 1-11 [loop count]          the Applesoft programs of measured_programs.h
//   kd_instructions_per_statement 12-16 [lines or names]      the programs of measured_growth.h

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/clock.h"
#include "core/dialect/appleinteger/dialect_appleinteger.h"
#include "core/dialect/applesoft/dialect_applesoft.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interpreter/dialect_registry.h"
#include "core/interpreter/interpreter.h"
#include "core/memory/memory_map.h"
#include "core/types/var_manager_vrim.h"
#include "applesoft_slot.h"
#include "hardware/test_host.h"
#include "measured_growth.h"
#include "measured_programs.h"
#include "two_paths.h"

namespace kestrodyn {
namespace {

using bench::StepClock;

[[gnu::noinline]] void MeasuredRun(interpreter::Interpreter& ent, StepClock& clock,
                                   const std::vector<std::string>& typed = {}) {
  for (const std::string& line : typed) ent.Parse(line);
  while (ent.IsRunning()) {
    const int64_t until = ent.GetWaitUntil().time_since_epoch().count();
    if (clock.now < until) clock.now = until;
    ent.RunStatement();
  }
}

int RunGrowth(const bench::GrowthProgram& p) {
  StepClock clock;
  apple2helpers::SetClock(clock);
  hardware::testing::TestRoms roms;
  auto mm = memory::NewMemoryMap();
  Result<std::shared_ptr<interpreter::Interpreter>> made = Error("no slot");
  if (p.integer) {
    made = interpreter::NewInterpreter("main", appleinteger::NewDialectAppleInteger(), nullptr, *mm, 0,
                                       "apple2.yaml", &clock);
    if (made) {
      auto& ent = **made;
      ent.Zero(true);
      ent.ScreenReset();
      apple2helpers::Clearscreen(ent);
      apple2helpers::Gotoxy(ent, 0, 0);
      ent.GetDialect()->InitVarmap(ent, nullptr);
    }
  } else {
    made = bench::NewApplesoftSlot(*mm, clock);
  }
  if (!made) {
    std::fprintf(stderr, "no slot: %s\n", made.Err().Text().c_str());
    return 1;
  }
  auto& ent = **made;
  for (const auto& line : p.stored) ent.Parse(line);
  const int lines = ent.GetCode().Size();
  if (p.run) ent.Run(false);
  const int64_t before = ent.StatementsRun();
  MeasuredRun(ent, clock, p.typed);
  const int typed = ent.GetCode().Size() - lines;
  std::printf("%lld\n", static_cast<long long>(p.run ? ent.StatementsRun() - before : typed));
  const std::string screen = applesoft::testing::ScreenRows(ent);
  std::fprintf(stderr, "%s\n", screen.c_str());
  apple2helpers::SetClock(SystemClock());
  if (typed != static_cast<int>(p.typed.size()) || screen.find(p.expect) == std::string::npos) {
    std::fprintf(stderr, "%d of %zu lines stored, the screen wanted %s\n", typed, p.typed.size(), p.expect.c_str());
    return 1;
  }
  return 0;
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
  using kestrodyn::bench::kGrowthPrograms;
  using kestrodyn::bench::kMeasuredPrograms;
  const int which = argc > 1 ? std::atoi(argv[1]) : 0;
  if (argc < 2 || argc > 3 || which < 1 || which > kMeasuredPrograms + kGrowthPrograms) {
    std::fprintf(stderr, "usage: %s 1-%d [loop count]\n", argv[0], kMeasuredPrograms + kGrowthPrograms);
    return 2;
  }
  static constexpr long kFallback[] = {1000000, 100000, 100, 10000, 100000, 100000, 100000, 4000, 10000, 10000,
                                       10000,   100,    100, 100,   100,    500};
  const long count = argc == 3 ? std::atol(argv[2]) : kFallback[which - 1];
  if (which > kMeasuredPrograms)
    return kestrodyn::RunGrowth(kestrodyn::bench::MeasuredGrowthProgram(which - kMeasuredPrograms, count));
  return kestrodyn::Run(which, count);
}
