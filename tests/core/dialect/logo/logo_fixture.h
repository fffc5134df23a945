// A slot's interpreter over a fresh memory map holding the Logo dialect, with test commands for print, to, end, stop,
// output, pause and recording turtle words: over the real primitives (LogoTest), or only where none is built yet
// (LogoRealTest).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "base/clock.h"
#include "core/dialect/command.h"
#include "core/dialect/logo/dialect_logo.h"
#include "core/dialect/reported.h"
#include "core/dialect/token_classes.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interpreter/interpreter.h"
#include "core/memory/memory_map.h"
#include "core/types/entity_state.h"
#include "files/file_layer.h"
#include "hardware/test_host.h"
#include "support/assert_ok.h"
#include "support/step_clock.h"
#include "support/temp_folder.h"

namespace kestrodyn::logo::testing {

using ::kestrodyn::testing::StepClock;

using types::EntityState;
using types::TokenList;
using types::TokenPtr;
using types::TokenType;

// The value as show would print it: lists in brackets.
inline std::string Shown(const types::Token& t) {
  if (t.Type != TokenType::LIST) return t.Content;
  std::string out = "[";
  if (t.List)
    for (size_t i = 0; i < t.List->Content.size(); i++) out += (i ? " " : "") + Shown(*t.List->Content[i]);
  return out + "]";
}

// What the test commands were given, in order.
struct LogoLog {
  std::vector<std::string> lines;
};

// Evaluates its inputs, logs and prints the value (print, show), or only logs them (turtle words).
class LogoTestCommand final : public dialect::Command {
 public:
  LogoTestCommand(std::string word, bool prints, std::shared_ptr<LogoLog> log)
      : word_(std::move(word)), prints_(prints), log_(std::move(log)) {}
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>&, interfaces::Interpretable& ent,
                                    const TokenList& tokens, std::shared_ptr<types::Algorithm>,
                                    types::CodeRef) override {
    auto [v, err] = ent.GetDialect()->ParseTokensForResult(ent, tokens);
    if (err) return {0, err};
    log_->lines.push_back(word_ + " " + Shown(*v));
    if (prints_) apple2helpers::PutStr(ent, Shown(*v) + "\r\n");
    return {0, {}};
  }
  std::string Syntax() override { return word_; }

 private:
  std::string word_;
  bool prints_;
  std::shared_ptr<LogoLog> log_;
};

// "to": the name, then the parameter names up to the first token that is no variable.
class LogoTestTo final : public dialect::Command {
 public:
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>&, interfaces::Interpretable& ent,
                                    const TokenList& tokens, std::shared_ptr<types::Algorithm>,
                                    types::CodeRef) override {
    if (tokens.Size() == 0) return {0, {}};
    std::vector<std::string> params;
    for (int i = 1; i < tokens.Size() && tokens.Content[static_cast<size_t>(i)]->Type == TokenType::VARIABLE; i++)
      params.push_back(tokens.Content[static_cast<size_t>(i)]->Content);
    ent.GetDialect()->StartProc(tokens.Content[0]->Content, params, "");
    ent.SetPrompt(">");
    return {0, {}};
  }
  std::string Syntax() override { return "TO"; }
};

// "end", "stop": back from the running procedure.
class LogoTestEnd final : public dialect::Command {
 public:
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>&, interfaces::Interpretable& ent,
                                    const TokenList&, std::shared_ptr<types::Algorithm>, types::CodeRef) override {
    return {0, ent.Return(true)};
  }
  std::string Syntax() override { return "END"; }
};

// "output": back from the running procedure with the value of its inputs.
class LogoTestOutput final : public dialect::Command {
 public:
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>&, interfaces::Interpretable& ent,
                                    const TokenList& tokens, std::shared_ptr<types::Algorithm>,
                                    types::CodeRef) override {
    auto [v, err] = ent.GetDialect()->ParseTokensForResult(ent, tokens);
    if (err) return {0, err};
    return {0, ent.ReturnFromProc(v)};
  }
  std::string Syntax() override { return "OUTPUT"; }
};

// "pause": a statement that makes the next one wait half a second.
class LogoTestPause final : public dialect::Command {
 public:
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>&, interfaces::Interpretable& ent,
                                    const TokenList&, std::shared_ptr<types::Algorithm>, types::CodeRef) override {
    ent.Wait(500'000'000);  // nanoseconds
    return {0, {}};
  }
  std::string Syntax() override { return "PAUSE"; }
};

// Keeps the texts of the errors it reports.
class RecordingLogo final : public DialectLogo {
 public:
  void HandleException(interfaces::Interpretable& ent, const Error& err) override {
    if (!dialect::IsReported(err)) reported.push_back(err.Text());
    DialectLogo::HandleException(ent, err);
  }
  std::vector<std::string> reported;
};

// With real false the test commands replace the primitives of the same words; with real true the dialect keeps
// every primitive it has, and a test command stands in only for a word it does not have yet.
inline std::shared_ptr<RecordingLogo> NewTestLogo(const std::shared_ptr<LogoLog>& log, bool real = false) {
  auto d = std::make_shared<RecordingLogo>();
  d->Init();
  d->DefaultCost = 1;
  d->Throttle = 100.0f;
  const auto add = [&](const char* word, std::shared_ptr<dialect::Command> cmd) {
    if (!real || !d->Commands.Get(word)) d->AddCommand(word, std::move(cmd));
  };
  add("print", std::make_shared<LogoTestCommand>("print", true, log));
  add("show", std::make_shared<LogoTestCommand>("show", true, log));
  for (const char* w : {"fd", "rt"}) add(w, std::make_shared<LogoTestCommand>(w, false, log));
  add("to", std::make_shared<LogoTestTo>());
  add("end", std::make_shared<LogoTestEnd>());
  add("stop", std::make_shared<LogoTestEnd>());
  add("output", std::make_shared<LogoTestOutput>());
  add("pause", std::make_shared<LogoTestPause>());
  d->GenerateNumericTokens();
  return d;
}

class LogoTest : public ::testing::Test {
 protected:
  explicit LogoTest(bool real = false) : mm(memory::NewMemoryMap()), dialect(NewTestLogo(log, real)) {
    apple2helpers::SetClock(clock);
    files::SetLayer(std::make_shared<files::FileLayer>(files::FileLayer::Options{.home = tempHome.String()}));
    auto r = interpreter::NewInterpreter("main", dialect, nullptr, *mm, 0, "apple2.yaml", &clock);
    EXPECT_OK(r);
    ent = *r;
    apple2helpers::TEXT40(*ent);
    dialect->InitVDU(*ent, false);
  }
  ~LogoTest() override {
    files::SetLayer(nullptr);
    apple2helpers::SetClock(SystemClock());
  }

  types::TokenListPtr Read(const std::string& line) { return dialect->Tokenize(runestring::Cast(line)); }
  std::pair<TokenPtr, Error> Eval(const std::string& expression) {
    return dialect->ParseTokensForResult(*ent, *Read(expression));
  }
  // A typed line: run as the slot runs a direct line, turn by turn until it stops, at most limit turns.
  void Type(const std::string& line, int limit = 10000) {
    ent->SetState(EntityState::RUNNING_INTERACTIVE);
    if (Error err = dialect->ExecuteDirectCommand(*Read(line), *ent, std::make_shared<types::Algorithm>(),
                                                  std::make_shared<types::CodeRef>())) {
      dialect->HandleException(*ent, err);
      ent->SetState(EntityState::STOPPED);
    }
    for (int n = 0; n < limit && ent->GetState() == EntityState::RUNNING_INTERACTIVE; n++) {
      clock.now += 1000;  // past each statement's wait
      ent->RunStatementDirect();
    }
  }
  // The text screen's rows, trailing blanks dropped, empty rows left out.
  std::vector<std::string> Screen() {
    std::vector<std::string> out;
    types::TextBuffer& t = apple2helpers::TEXT(*ent);
    for (int y = 0; y < types::TextBuffer::kRows; y += t.FontH()) {
      std::string row;
      for (int x = 0; x < types::TextBuffer::kColumns; x += t.FontW()) {
        auto r = t.RuneAt(x, y);
        const char32_t c = r.Ok() ? (*r & 0x7F) : 0;
        row += c >= 32 && c < 127 ? static_cast<char>(c) : ' ';
      }
      while (!row.empty() && row.back() == ' ') row.pop_back();
      if (!row.empty()) out.push_back(row);
    }
    return out;
  }

  // First: removed after everything that works in it.
  kestrodyn::testing::TempFolder tempHome{"logo"};
  StepClock clock{StepClock::kIn2023};
  hardware::testing::TestRoms roms;
  hardware::testing::FakeDiskKind disk;
  std::unique_ptr<memory::MemoryMap> mm;
  std::shared_ptr<LogoLog> log = std::make_shared<LogoLog>();
  std::shared_ptr<RecordingLogo> dialect;
  std::shared_ptr<interpreter::Interpreter> ent;
};

// The same slot with Logo's real primitives; test commands stand in only for words not built yet, and "note" logs
// the value of its inputs without printing, for tests that follow what ran.
class LogoRealTest : public LogoTest {
 protected:
  LogoRealTest() : LogoTest(true) {
    dialect->AddCommand("note", std::make_shared<LogoTestCommand>("note", false, log));
    dialect->GenerateNumericTokens();
  }
};

}  // namespace kestrodyn::logo::testing
