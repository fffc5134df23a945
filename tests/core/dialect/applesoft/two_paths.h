// A program run twice: once from the statements' prepared forms, once from their tokens alone, on the same clock and
// the same random bytes, so that the two runs can be compared screen for screen and word for word. Used by the unit
// test of the prepared statements (on fresh slots) and by the fuzz target that feeds them random programs (on two
// slots it keeps).
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/clock.h"
#include "core/dialect/applesoft/dialect_applesoft.h"
#include "core/dialect/applesoft/direct.h"
#include "core/dialect/applesoft/standard_command_load.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interpreter/interpreter.h"
#include "core/memory/memory_map.h"
#include "hardware/test_host.h"
#include "support/step_clock.h"

namespace kestrodyn::applesoft::testing {

using ::kestrodyn::testing::StepClock;

struct PathRun {
  std::string screen;             // the rows of the text screen joined by "|"
  // The words of main memory's $0000 to $BFFF but the random bytes at $4E and $4F: a NEXT run in place draws them once, from its
  // tokens twice (its step is a statement of its own there).
  std::vector<uint64_t> memory;
  int64_t statements = 0;
  int64_t waited = 0;             // the waits the statements set, in ns
  bool ran = false;               // the slot was made
};

// The rows of the 40-column text screen, trailing blanks dropped, joined by "|".
inline std::string ScreenRows(interpreter::Interpreter& ent) {
  auto& text = apple2helpers::TEXT(ent);
  std::string out;
  out.reserve(24 * 41);
  for (int y = 0; y < 48; y += 2) {
    if (y) out += '|';
    for (int x = 0; x < 80; x += 2) {
      auto r = text.RuneAt(x, y);
      out += r.Ok() ? static_cast<char>(*r & 0x7F) : ' ';
    }
    // The row's trailing blanks go; the "|" before it is never one.
    const size_t end = out.find_last_not_of(' ');
    out.resize(end == std::string::npos ? 0 : end + 1);
  }
  return out;
}

// The harness's own passes over main memory's 48K words, which coverage guides nothing in: in a fuzz build its
// counter and its traced compare for every word cost more than many a run. Inlined, they would be instrumented as
// their caller is.
#if defined(__clang__)
#define KD_PATHS_NO_COVERAGE __attribute__((no_sanitize("coverage"), noinline))
#else
#define KD_PATHS_NO_COVERAGE
#endif

KD_PATHS_NO_COVERAGE inline void ClearWords(memory::WordView words) {
  memory::WordCell* w = words.data();
  for (size_t i = 0, n = words.size(); i < n; ++i) w[i].store(0, std::memory_order_relaxed);
}

KD_PATHS_NO_COVERAGE inline void CopyWords(memory::WordView words, std::vector<uint64_t>& out) {
  out.resize(words.size());
  const memory::WordCell* w = words.data();
  uint64_t* o = out.data();
  for (size_t i = 0, n = words.size(); i < n; ++i) o[i] = w[i].load(std::memory_order_relaxed);
}

// One slot of a memory map for the runs of one path, made once and run again and again: each run starts from
// main memory cleared, the program and variables gone, the screen cleared and the random bytes seeded, so that a
// fuzz process pays for the machine once. Paths are compared between two such slots of one map, each with the same
// history of runs.
class PathSlot {
 public:
  PathSlot(memory::MemoryMap& mm, int slot, bool prepared) : mm_(mm), slot_(slot) {
    apple2helpers::SetClock(clock_);
    auto dialect = NewDialectApplesoft();
    dialect->PrepareStored = prepared;
    if (auto made = interpreter::NewInterpreter("main", dialect, nullptr, mm, slot, "apple2.yaml", &clock_)) {
      ent_ = *made;
      Forget(*ent_);
    }
    apple2helpers::SetClock(SystemClock());
  }
  PathSlot(const PathSlot&) = delete;
  PathSlot& operator=(const PathSlot&) = delete;

  // The lines typed one by one, at most limit statements (typed lines count too). The run's record is the slot's
  // own, reused by the next run.
  const PathRun& Run(const std::vector<std::string>& lines, int64_t limit) { return Run({}, lines, limit); }
  // The same after the program's lines are stored as LOAD stores a program file's: each line kept without its
  // image, which is written once after the last. Every line of the program starts with its number, so none is
  // one LOAD would skip.
  const PathRun& Run(const std::vector<std::string>& program, const std::vector<std::string>& lines, int64_t limit) {
    PathRun& out = last_;
    out.screen.clear();
    out.statements = out.waited = 0;
    out.ran = false;
    if (!ent_) return out;
    interpreter::Interpreter& ent = *ent_;
    apple2helpers::SetClock(clock_);
    clock_.now = StepClock::kIn2023;
    ClearWords(mm_.BlockRead(memory::MemoryMap::MEMBASE(slot_), kMainWords));
    // A program the last run cut off leaves its wait behind; its state went as that run ended.
    ent.SetWaitUntil({});
    ent.ScreenReset();
    apple2helpers::Clearscreen(ent);
    apple2helpers::Gotoxy(ent, 0, 0);
    SeedRandomBytes(slot_, 0x5EED);
    auto drive = [&] {
      for (; out.statements < limit; ++out.statements) {
        const auto s = ent.GetState();
        if (s != types::EntityState::RUNNING && s != types::EntityState::RUNNING_INTERACTIVE) return;
        if (const int64_t until = ent.GetWaitUntil().time_since_epoch().count(); clock_.now < until) {
          out.waited += until - clock_.now;
          clock_.now = until;
        }
        if (s == types::EntityState::RUNNING)
          ent.RunStatement();
        else
          ent.RunStatementDirect();
      }
    };
    if (!program.empty()) {
      const auto dialect = ent.GetDialect();
      {
        SkipMemParseScope skip(dialect);
        for (const auto& line : program) ent.Parse(line);
      }
      if (Error err = WriteLoadedProgram(ent, *dialect)) dialect->HandleException(ent, err);
    }
    for (const auto& line : lines) {
      ent.Parse(line);
      drive();
    }
    out.screen = ScreenRows(ent);
    // Main memory's words as they are stored, in one read: word by word through the slot's unit cost more than
    // the run.
    CopyWords(mm_.BlockRead(memory::MemoryMap::MEMBASE(slot_), kMainWords), out.memory);
    out.memory[0x4E] = out.memory[0x4F] = 0;
    out.ran = true;
    // What the run made goes with it: a fuzz run that keeps memory looks like a leak, and is run again to find it.
    Forget(ent);
    apple2helpers::SetClock(SystemClock());
    return out;
  }

 private:
  // The program and variables gone, as every run starts: done as the slot is made and as each run ends.
  static void Forget(interpreter::Interpreter& ent) {
    ent.Clear();
    ent.Zero(true);
  }

  static constexpr int64_t kMainWords = 0xC000;
  memory::MemoryMap& mm_;
  int slot_;
  StepClock clock_{StepClock::kIn2023};
  hardware::testing::TestRoms roms_;
  std::shared_ptr<interpreter::Interpreter> ent_;
  PathRun last_;
};

// The lines stored and run on a fresh slot of a fresh memory map, at most limit statements.
inline PathRun RunOnePath(const std::vector<std::string>& lines, bool prepared, int64_t limit) {
  auto mm = memory::NewMemoryMap();
  PathSlot slot(*mm, 0, prepared);
  return slot.Run(lines, limit);
}

}  // namespace kestrodyn::applesoft::testing
