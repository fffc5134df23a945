// One of the measured Logo and Integer BASIC programs run headless in a slot for a count of host instructions under
// callgrind, or its text for the peer. Only MeasuredRun is counted (the script collects inside it alone): making the
// slot, defining the procedures and storing the lines are left out. Prints the statements the interpreter ran on
// stdout and the screen on stderr; with --peer, prints the peer's program instead.
//
//   kd_instructions_per_statement_lang 1 [loop count]
//   kd_instructions_per_statement_lang --peer 1 [loop count]     the peer's program
//   kd_instructions_per_statement_lang --describe 1               its label and a word both print at the end

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/clock.h"
#include "core/dialect/appleinteger/dialect_appleinteger.h"
#include "core/dialect/logo/dialect_logo.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interpreter/interpreter.h"
#include "core/memory/memory_map.h"
#include "core/types/var_manager_vrim.h"
#include "applesoft_slot.h"
#include "hardware/test_host.h"
#include "measured_lang_programs.h"

namespace kestrodyn {
namespace {

using bench::StepClock;

void Catch(interpreter::Interpreter& ent, StepClock& clock) {
  const int64_t until = ent.GetWaitUntil().time_since_epoch().count();
  if (clock.now < until) clock.now = until;
}

// A typed line run turn by turn to its end.
void TypeLine(interpreter::Interpreter& ent, StepClock& clock, const std::string& line) {
  ent.Parse(line);
  while (ent.IsRunningDirect()) {
    Catch(ent, clock);
    ent.RunStatementDirect();
  }
}

[[gnu::noinline]] void MeasuredRun(interpreter::Interpreter& ent, StepClock& clock, const bench::LangProgram& p) {
  if (p.logo) {
    for (const std::string& line : p.counted) {
      ent.Parse(line);
      while (ent.IsRunningDirect()) {
        Catch(ent, clock);
        ent.RunStatementDirect();
      }
    }
    return;
  }
  while (ent.IsRunning()) {
    Catch(ent, clock);
    ent.RunStatement();
  }
}

// The rows of the text screen in 40 columns, trailing blanks dropped, joined by "|".
std::string ScreenRows(interpreter::Interpreter& ent) {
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

int Run(const bench::LangProgram& p) {
  StepClock clock;
  apple2helpers::SetClock(clock);
  hardware::testing::TestRoms roms;
  auto mm = memory::NewMemoryMap();
  std::shared_ptr<interfaces::Dialecter> dialect;
  if (p.logo)
    dialect = logo::NewDialectLogo();
  else
    dialect = appleinteger::NewDialectAppleInteger();
  auto made = interpreter::NewInterpreter("main", dialect, nullptr, *mm, 0, "apple2.yaml", &clock);
  if (!made) {
    std::fprintf(stderr, "no slot: %s\n", made.Err().Text().c_str());
    return 1;
  }
  auto& ent = **made;
  ent.Zero(true);
  if (!p.logo && !ent.GetLocal()) {
    // The store the dialect's own variable set-up installs, between $0800 and $9600.
    auto store = types::NewVarManagerVRIM(*mm, 0, 0x4A, 0xCC, 0xCA, 0x4C, types::VarUndefinedResponse::Zero);
    store->SetLoBound(0x0800);
    store->SetHiBound(0x9600);
    ent.SetLocal(store);
  }
  ent.ScreenReset();
  apple2helpers::Clearscreen(ent);
  apple2helpers::Gotoxy(ent, 0, 0);
  for (const std::string& line : p.before) {
    if (p.logo)
      TypeLine(ent, clock, line);
    else
      ent.Parse(line);
  }
  if (!p.logo) ent.Run(false);
  const int64_t before = ent.StatementsRun();
  MeasuredRun(ent, clock, p);
  std::printf("%lld\n", static_cast<long long>(ent.StatementsRun() - before));
  const std::string screen = ScreenRows(ent);
  std::fprintf(stderr, "%s\n", screen.c_str());
  apple2helpers::SetClock(SystemClock());
  if (screen.find(p.expect) == std::string::npos) {
    std::fprintf(stderr, "the run did not print %s\n", p.expect.c_str());
    return 1;
  }
  return 0;
}

}  // namespace
}  // namespace kestrodyn

int main(int argc, char** argv) {
  const bool peer = argc > 1 && std::strcmp(argv[1], "--peer") == 0;
  const bool describe = argc > 1 && std::strcmp(argv[1], "--describe") == 0;
  const int first = peer || describe ? 2 : 1;
  const int which = argc > first ? std::atoi(argv[first]) : 0;
  if (argc < first + 1 || argc > first + 2 || which < 1 || which > 6) {
    std::fprintf(stderr, "usage: %s [--peer|--describe] 1|2|3|4|5|6 [loop count or list size]\n", argv[0]);
    return 2;
  }
  const long fallback = which == 1 ? 100000 : which == 3 ? 10 : which == 5 ? 30 : which == 6 ? 1000 : 0;
  const long count = argc == first + 2 ? std::atol(argv[first + 1]) : fallback;
  const auto p = kestrodyn::bench::MeasuredLangProgram(which, count);
  if (peer) {
    std::fputs(p.peer.c_str(), stdout);
    return 0;
  }
  if (describe) {
    std::printf("%s %s\n", p.label.c_str(), p.expect.c_str());
    return 0;
  }
  return kestrodyn::Run(p);
}
