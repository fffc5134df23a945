// A slot's interpreter over a fresh memory map, holding an Applesoft dialect whose keyword table carries a test
// extension: do-nothing statements, functions and one extension command under the words the tests type.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "base/clock.h"
#include "core/dialect/applesoft/dialect_applesoft.h"
#include "core/dialect/command.h"
#include "core/dialect/core_function.h"
#include "core/dialect/keyword_rows.h"
#include "core/dialect/token_classes.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interpreter/interpreter.h"
#include "core/memory/memory_map.h"
#include "files/file_layer.h"
#include "hardware/test_host.h"
#include "support/assert_ok.h"
#include "support/step_clock.h"
#include "support/temp_folder.h"

namespace kestrodyn::applesoft::testing {

using ::kestrodyn::testing::StepClock;

using dialect::ExtensionRow;
using dialect::FunctionRow;
using dialect::kImmediateMode;
using dialect::kNoTokens;
using dialect::kUseStates;
using dialect::MakeCommand;
using dialect::MakeFunction;
using dialect::RegisterExtensions;
using dialect::RegisterFunctions;
using dialect::RegisterStatements;
using dialect::StatementRow;

// Builds one interpreter in slot 0 for a test, on the first call of ent(), over a clock, memory
// map and dialect that the fixture owns. The constructor installs the step clock and a file layer
// rooted in a temporary folder before that interpreter exists, and the destructor takes both out
// again. NewTestDialect adds the rows below to an Applesoft dialect; their statements do nothing,
// so a test sees how words are read, stored and listed without side effects. Peek, Row and Listed
// read the outcome back through ent(), so any of them may be the call that starts the interpreter.
class TestStatement final : public dialect::Command {
 public:
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>&, interfaces::Interpretable&,
                                    const types::TokenList&, std::shared_ptr<types::Algorithm>,
                                    types::CodeRef) override {
    // Zero and an empty Error: the statement changes nothing and reports no failure.
    return {0, {}};
  }
  std::string Syntax() override { return "TEST"; }
};

// Overrides nothing, so whatever a call of it does is the behaviour of CoreFunction itself.
class TestFunction final : public dialect::CoreFunction {};

// The test extension of the keyword table.
inline const StatementRow kTestStatements[] = {
    {.key = "print", .make = MakeCommand<TestStatement>},    {.key = "?", .make = MakeCommand<TestStatement>},
    {.key = "home", .make = MakeCommand<TestStatement>},     {.key = "end", .make = MakeCommand<TestStatement>},
    {.key = "rem", .make = MakeCommand<TestStatement>, .flags = kNoTokens},
    {.key = "data", .make = MakeCommand<TestStatement>, .flags = kNoTokens},
    {.key = "edit", .make = MakeCommand<TestStatement>, .flags = kNoTokens | kImmediateMode},
    {.key = "new", .make = MakeCommand<TestStatement>, .flags = kImmediateMode},
    {.key = "catalog", .make = MakeCommand<TestStatement>, .flags = kImmediateMode},
    {.key = "cat", .make = MakeCommand<TestStatement>, .flags = kImmediateMode},
    {.key = "goto", .make = MakeCommand<TestStatement>},     {.key = "for", .make = MakeCommand<TestStatement>},
    {.key = "to", .make = MakeCommand<TestStatement>},       {.key = "step", .make = MakeCommand<TestStatement>},
    {.key = "next", .make = MakeCommand<TestStatement>},     {.key = "on", .make = MakeCommand<TestStatement>},
    {.key = "onerr", .make = MakeCommand<TestStatement>},    {.key = "at", .make = MakeCommand<TestStatement>},
    {.key = "gr", .make = MakeCommand<TestStatement>},       {.key = "gr2", .make = MakeCommand<TestStatement>},
    {.key = "hgr", .make = MakeCommand<TestStatement>},      {.key = "hgr2", .make = MakeCommand<TestStatement>},
    {.key = "hlin", .make = MakeCommand<TestStatement>},     {.key = "if", .make = MakeCommand<TestStatement>},
    {.key = "then", .make = MakeCommand<TestStatement>},     {.key = "pr#", .make = MakeCommand<TestStatement>},
    {.key = "&", .make = MakeCommand<TestStatement>},        {.key = "hcolor=", .make = MakeCommand<TestStatement>},
    {.key = "himem:", .make = MakeCommand<TestStatement>},   {.key = "lang", .make = MakeCommand<TestStatement>},
};
// The key is the spelling the tokenizer meets, bracket included, and the name may differ from it:
// "fix(" carries the name INT. Equal limits on "left$(" ask for exactly two parameters; the other
// rows keep the limits FunctionRow starts with.
inline const FunctionRow kTestFunctions[] = {
    {.key = "atn(", .make = MakeFunction<TestFunction>, .name = "ATAN"},
    {.key = "chr$(", .make = MakeFunction<TestFunction>, .name = "CHR$"},
    {.key = "fix(", .make = MakeFunction<TestFunction>, .name = "INT"},
    {.key = "tab(", .make = MakeFunction<TestFunction>, .name = "TAB"},
    {.key = "left$(", .make = MakeFunction<TestFunction>, .name = "LEFT$", .minParams = 2, .maxParams = 2},
};
// A program writes the family and the name joined by a dot, as in "@test.echo{", so the name keeps
// its opening brace.
inline const ExtensionRow kTestExtensions[] = {
    {.family = "@system", .name = "reboot{", .make = MakeFunction<TestFunction>, .label = "REBOOT"},
    {.family = "@test", .name = "echo{", .make = MakeFunction<TestFunction>, .label = "ECHO", .maxParams = 3,
     .raw = true, .hidden = true},
};

// Keeps the texts of the errors it reports.
class RecordingApplesoft final : public DialectApplesoft {
 public:
  // Records the text before handing the error on, so it is kept whatever the base class then shows
  // or leaves out. The list grows over the whole test, with the oldest error first.
  void HandleException(interfaces::Interpretable& ent, const Error& err) override {
    reported.push_back(err.Text());
    DialectApplesoft::HandleException(ent, err);
  }
  std::vector<std::string> reported;
};

// Each call makes a separate dialect, so words or settings that one test changes do not reach the
// next.
inline std::shared_ptr<RecordingApplesoft> NewTestDialect() {
  auto d = std::make_shared<RecordingApplesoft>();
  RegisterStatements(*d, kTestStatements);
  RegisterFunctions(*d, kTestFunctions);
  RegisterExtensions(*d, kTestExtensions);
  return d;
}

// Member order matters here: members go in reverse order of declaration, so the interpreter is
// released before the dialect, memory map and clock it was given.
class ApplesoftTest : public ::testing::Test {
 protected:
  // The body runs once all members are built, so the clock and the file layer are in place before
  // ent() can start an interpreter.
  ApplesoftTest() : mm(memory::NewMemoryMap()) {
    apple2helpers::SetClock(clock);
    files::SetLayer(std::make_shared<files::FileLayer>(files::FileLayer::Options{.home = tempHome.String()}));
  }
  // Runs before any member is destroyed: the shared clock pointer is turned back to the system
  // clock while the step clock still exists, and the file layer is dropped before its folder goes.
  ~ApplesoftTest() override {
    files::SetLayer(nullptr);
    apple2helpers::SetClock(SystemClock());
  }

  // A slot's interpreter holding the test dialect; its start-up has run InitVDU.
  interpreter::Interpreter& ent() {
    // Built once and then reused, so every call in a test reaches the same interpreter and its
    // state.
    if (!interp) {
      auto r = interpreter::NewInterpreter("main", dialect, nullptr, *mm, 0, "apple2.yaml", &clock);
      EXPECT_OK(r);
      interp = *r;
    }
    return *interp;
  }
  uint64_t Peek(int64_t a) { return ent().GetMemory(a); }
  // The characters of character row y of the text layer, read back from its words.
  std::string Row(int y) {
    // Positions in the text layer are counted in the finest cells, 80 to a row. With characters
    // two cells wide the loop steps 0, 2, 4 and so on and reads 40 of them; y is scaled by the
    // character height in the same way.
    types::TextBuffer& t = apple2helpers::TEXT(ent());
    std::string row;
    for (int x = 0; x < 80; x += t.FontW()) {
      auto r = t.RuneAt(x, y * t.FontH());
      // The mask keeps the low seven bits as the character; a position that cannot be read counts
      // as a blank.
      row += r.Ok() ? static_cast<char>(*r & 0x7F) : ' ';
    }
    // Cuts trailing blanks. On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0,
    // so the result is an empty string.
    return row.substr(0, row.find_last_not_of(' ') + 1);
  }
  // A line of the stored program as it lists: keywords in capitals, statements joined by " : ".
  std::string Listed(int64_t number) {
    // A missing line gives "(none)", which a test can tell apart from a line that lists as
    // nothing.
    auto [line, ok] = ent().GetCode().Get(number);
    if (!ok) return "(none)";
    std::string out;
    for (const auto& s : line) {
      if (!out.empty()) out += " : ";
      out += dialect::TokenListAsString(s);
    }
    return out;
  }

  // First: removed after everything that works in it.
  kestrodyn::testing::TempFolder tempHome{"applesoft"};
  // Starts at a fixed instant, so times in a test do not depend on when it is run.
  StepClock clock{StepClock::kIn2023};
  hardware::testing::TestRoms roms;
  hardware::testing::FakeDiskKind disk;
  std::unique_ptr<memory::MemoryMap> mm;
  std::shared_ptr<RecordingApplesoft> dialect = NewTestDialect();
  std::shared_ptr<interpreter::Interpreter> interp;
};

}  // namespace kestrodyn::applesoft::testing
