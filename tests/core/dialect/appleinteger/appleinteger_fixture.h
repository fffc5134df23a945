// A slot's interpreter over a fresh memory map holding an Integer BASIC dialect that records the errors it reports,
// with helpers to type lines, run them and read the text screen back.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/clock.h"
#include "core/dialect/appleinteger/dialect_appleinteger.h"
#include "core/dialect/token_classes.h"
#include "core/types/token_type.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interpreter/interpreter.h"
#include "core/memory/memory_map.h"
#include "core/types/entity_state.h"
#include "core/types/var_manager_vrim.h"
#include "runestring/rune_string.h"
#include "files/file_layer.h"
#include "hardware/test_host.h"
#include "support/assert_ok.h"
#include "support/step_clock.h"
#include "support/temp_folder.h"

namespace kestrodyn::appleinteger::testing {

using ::kestrodyn::testing::StepClock;

// Keeps the texts of the errors it reports.
class RecordingInteger final : public DialectAppleInteger {
 public:
  void HandleException(interfaces::Interpretable& ent, const Error& err) override {
    reported.push_back(err.Text());
    DialectAppleInteger::HandleException(ent, err);
  }
  std::vector<std::string> reported;
};

class AppleIntegerTest : public ::testing::Test {
 protected:
  AppleIntegerTest() : mm(memory::NewMemoryMap()) {
    apple2helpers::SetClock(clock);
    files::SetLayer(std::make_shared<files::FileLayer>(files::FileLayer::Options{.home = tempHome.String()}));
  }
  ~AppleIntegerTest() override {
    files::SetLayer(nullptr);
    apple2helpers::SetClock(SystemClock());
  }

  // A slot's interpreter holding the dialect; its start-up has run InitVDU, and the screen is cleared.
  interpreter::Interpreter& ent() {
    if (!interp) {
      auto r = interpreter::NewInterpreter("main", dialect, nullptr, *mm, 0, "apple2.yaml", &clock);
      EXPECT_OK(r);
      interp = *r;
      interp->Zero(true);
      interp->ScreenReset();
      Home();
    }
    return *interp;
  }
  void Home() {
    apple2helpers::Clearscreen(ent());
    apple2helpers::Gotoxy(ent(), 0, 0);
  }
  // Types the line and runs what it starts until the slot is idle again, as the executor would: a statement's wait
  // is let pass before the next one and added to waited.
  void Type(const std::string& line) {
    ent().Parse(line);
    Drive();
  }
  void Drive(int limit = 10000) {
    for (int n = 0; n < limit; ++n) {
      const auto s = ent().GetState();
      if (s != types::EntityState::RUNNING && s != types::EntityState::RUNNING_INTERACTIVE) return;
      if (const int64_t until = ent().GetWaitUntil().time_since_epoch().count(); clock.now < until) {
        waited += until - clock.now;
        clock.now = until;
      }
      if (s == types::EntityState::RUNNING)
        ent().RunStatement();
      else
        ent().RunStatementDirect();
    }
  }
  // What the line prints on a cleared screen, rows joined by "|".
  std::string Output(const std::string& line) {
    Home();
    Type(line);
    std::string out;
    for (int y = 0; y < 24; ++y) {
      const std::string r = Row(y);
      if (!r.empty()) out += (out.empty() ? "" : "|") + r;
    }
    return out;
  }
  uint64_t Peek(int64_t a) { return ent().GetMemory(a); }
  // An Integer BASIC variable store behind the slot's pointers ($4A, $CC, $CA, $4C), between $0800 and $9600.
  types::VarManagerVRIM& Store() {
    if (!store) {
      store = types::NewVarManagerVRIM(*mm, 0, 0x4A, 0xCC, 0xCA, 0x4C, types::VarUndefinedResponse::Zero);
      store->SetLoBound(0x0800);
      store->SetHiBound(0x9600);
      ent().SetLocal(store);
    }
    return *store;
  }
  // The value of an expression as "TYPE content", or the error's text.
  std::string Eval(const std::string& text) {
    auto tl = dialect->Tokenize(runestring::Cast(text));
    auto [v, err] = dialect->ParseTokensForResult(ent(), *tl);
    if (err) return err.Text();
    return types::String(v->Type) + " " + v->Content;
  }
  // The characters of character row y of the text layer, read back from its words.
  std::string Row(int y) {
    types::TextBuffer& t = apple2helpers::TEXT(ent());
    std::string row;
    for (int x = 0; x < 80; x += t.FontW()) {
      auto r = t.RuneAt(x, y * t.FontH());
      row += r.Ok() ? static_cast<char>(*r & 0x7F) : ' ';
    }
    return row.substr(0, row.find_last_not_of(' ') + 1);
  }

  // First: removed after everything that works in it.
  kestrodyn::testing::TempFolder tempHome{"appleinteger"};
  StepClock clock{StepClock::kIn2023};
  hardware::testing::TestRoms roms;
  hardware::testing::FakeDiskKind disk;
  std::unique_ptr<memory::MemoryMap> mm;
  std::shared_ptr<RecordingInteger> dialect = std::make_shared<RecordingInteger>();
  std::shared_ptr<interpreter::Interpreter> interp;
  std::shared_ptr<types::VarManagerVRIM> store;
  int64_t waited = 0;
};

}  // namespace kestrodyn::appleinteger::testing
