// A slot's interpreter running Applesoft over a fresh memory map, on a fake clock, with helpers that type a line,
// run it to its end and read the text screen back from the TEXT layer's words.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/clock.h"
#include "core/dialect/applesoft/dialect_applesoft.h"
#include "core/dialect/applesoft/direct.h"
#include "core/dialect/applesoft/expression.h"
#include "core/dialect/dialect.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interpreter/dialect_registry.h"
#include "core/interpreter/interpreter.h"
#include "core/memory/memory_map.h"
#include "core/types/var_manager_msbin.h"
#include "files/file_layer.h"
#include "hardware/test_host.h"
#include "support/assert_ok.h"
#include "support/step_clock.h"
#include "support/temp_folder.h"

namespace kestrodyn::applesoft::testing {

using ::kestrodyn::testing::StepClock;

inline std::shared_ptr<DialectApplesoft> MakeTestApplesoft() { return NewDialectApplesoft(); }

class StatementFixture : public ::testing::Test {
 protected:
  StatementFixture() {
    apple2helpers::SetClock(clock);
    files::SetLayer(std::make_shared<files::FileLayer>(files::FileLayer::Options{.home = tempHome.String()}));
    interpreter::RegisterDialect("fp", [] { return MakeTestApplesoft(); });
    Boot();
  }
  // A fresh memory map and interpreter (after a change of ROMs, say), the screen cleared.
  void Boot() {
    ent.reset();
    mm = memory::NewMemoryMap();
    auto r = interpreter::NewInterpreter("main", dialect, nullptr, *mm, 0, "apple2.yaml", &clock);
    EXPECT_OK(r);
    ent = *r;
    ent->Zero(true);
    ent->ScreenReset();
    Home();
  }
  ~StatementFixture() override {
    ent.reset();
    interpreter::RegisterDialect("fp", nullptr);
    files::SetLayer(nullptr);
    apple2helpers::SetClock(SystemClock());
  }

  void Home() {
    apple2helpers::Clearscreen(*ent);
    apple2helpers::Gotoxy(*ent, 0, 0);
  }

  // Types the line and runs what it starts until the slot is idle again, as the executor would: a statement's wait
  // is let pass before the next one.
  void Type(const std::string& line) {
    ent->Parse(line);
    Drive();
  }
  void Drive(int limit = 10000) {
    for (int n = 0; n < limit; ++n) {
      const auto s = ent->GetState();
      if (s != types::EntityState::RUNNING && s != types::EntityState::RUNNING_INTERACTIVE) return;
      if (const int64_t until = ent->GetWaitUntil().time_since_epoch().count(); clock.now < until) {
        waited += until - clock.now;
        clock.now = until;
      }
      if (s == types::EntityState::RUNNING)
        ent->RunStatement();
      else
        ent->RunStatementDirect();
    }
  }

  // The screen's rows as text, trailing blanks dropped, trailing empty rows dropped.
  std::vector<std::string> Screen() {
    auto& t = apple2helpers::TEXT(*ent);
    const int step = 80 / apple2helpers::GetFullColumns(*ent);
    std::vector<std::string> rows;
    for (int y = 0; y < 48; y += 2) {
      std::string row;
      for (int x = 0; x < 80; x += step) {
        auto r = t.RuneAt(x, y);
        row += r.Ok() ? static_cast<char>(*r & 0x7F) : ' ';
      }
      const size_t end = row.find_last_not_of(' ');
      rows.push_back(end == std::string::npos ? "" : row.substr(0, end + 1));
    }
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    return rows;
  }
  // What the line prints on a cleared screen, rows joined by "|".
  std::string Output(const std::string& line) {
    Home();
    Type(line);
    std::string out;
    for (const auto& r : Screen()) out += (out.empty() ? "" : "|") + r;
    return out;
  }

  std::pair<types::TokenPtr, Error> Eval(const std::string& expression) {
    auto tl = dialect->Tokenize(runestring::Cast(expression));
    return dialect->ParseTokensForResult(*ent, *tl);
  }

  // First: removed after everything that works in it.
  kestrodyn::testing::TempFolder tempHome{"statements"};
  StepClock clock{StepClock::kIn2023};
  hardware::testing::TestRoms roms;
  hardware::testing::FakeDiskKind disk;
  std::unique_ptr<memory::MemoryMap> mm;
  std::shared_ptr<DialectApplesoft> dialect = MakeTestApplesoft();
  std::shared_ptr<interpreter::Interpreter> ent;
  int64_t waited = 0;
};

}  // namespace kestrodyn::applesoft::testing
