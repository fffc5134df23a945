// A program run twice on fresh slots: once from the statements' prepared forms, once from their tokens alone, on
// the same clock and the same random bytes, so that the two runs can be compared screen for screen and word for
// word. Used by the unit test of the prepared statements and by the fuzz target that feeds them random programs.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/clock.h"
#include "core/dialect/applesoft/dialect_applesoft.h"
#include "core/dialect/applesoft/direct.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interpreter/interpreter.h"
#include "core/memory/memory_map.h"
#include "hardware/test_host.h"

namespace kestrodyn::applesoft::testing {

class PathClock final : public Clock {
 public:
  int64_t NowNanos() override { return now; }
  void Sleep(std::chrono::nanoseconds d) override { now += d.count(); }
  int64_t now = 1'700'000'000'000'000'000;
};

struct PathRun {
  std::string screen;             // the rows of the text screen joined by "|"
  // The words of $0000 to $BFFF but the random bytes at $4E and $4F: a NEXT run in place draws them once, from its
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
  for (int y = 0; y < 48; y += 2) {
    std::string row;
    for (int x = 0; x < 80; x += 2) {
      auto r = text.RuneAt(x, y);
      row += r.Ok() ? static_cast<char>(*r & 0x7F) : ' ';
    }
    const size_t end = row.find_last_not_of(' ');
    out += (y ? "|" : "") + (end == std::string::npos ? std::string() : row.substr(0, end + 1));
  }
  return out;
}

// The lines stored and run, at most limit statements (typed lines count too).
inline PathRun RunOnePath(const std::vector<std::string>& lines, bool prepared, int64_t limit) {
  PathRun out;
  PathClock clock;
  apple2helpers::SetClock(clock);
  hardware::testing::TestRoms roms;
  auto mm = memory::NewMemoryMap();
  auto dialect = NewDialectApplesoft();
  dialect->PrepareStored = prepared;
  auto made = interpreter::NewInterpreter("main", dialect, nullptr, *mm, 0, "apple2.yaml", &clock);
  if (!made) {
    apple2helpers::SetClock(SystemClock());
    return out;
  }
  auto& ent = **made;
  ent.Zero(true);
  ent.ScreenReset();
  apple2helpers::Clearscreen(ent);
  apple2helpers::Gotoxy(ent, 0, 0);
  SeedRandomBytes(0, 0x5EED);
  auto drive = [&] {
    for (; out.statements < limit; ++out.statements) {
      const auto s = ent.GetState();
      if (s != types::EntityState::RUNNING && s != types::EntityState::RUNNING_INTERACTIVE) return;
      if (const int64_t until = ent.GetWaitUntil().time_since_epoch().count(); clock.now < until) {
        out.waited += until - clock.now;
        clock.now = until;
      }
      if (s == types::EntityState::RUNNING)
        ent.RunStatement();
      else
        ent.RunStatementDirect();
    }
  };
  for (const auto& line : lines) {
    ent.Parse(line);
    drive();
  }
  out.screen = ScreenRows(ent);
  out.memory.resize(0xC000);
  for (int a = 0; a < 0xC000; ++a)
    out.memory[static_cast<size_t>(a)] = a == 0x4E || a == 0x4F ? 0 : mm->ReadInterpreterMemorySilent(0, a);
  out.ran = true;
  apple2helpers::SetClock(SystemClock());
  return out;
}

}  // namespace kestrodyn::applesoft::testing
