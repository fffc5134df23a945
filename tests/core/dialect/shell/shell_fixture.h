// A slot's interpreter running the shell over a fresh memory map, a fake
// clock and a home folder of the test's own; the modules the shell wraps are
// stood in for by commands and functions that record what they are given.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/dialect/core_function.h"
#include "core/dialect/plus/registry.h"
#include "core/dialect/shell/command_wrapper.h"
#include "core/dialect/shell/dialect_shell.h"
#include "core/dialect/shell/plus_wrapper.h"
#include "core/dialect/token_classes.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interpreter/dialect_registry.h"
#include "core/interpreter/interpreter.h"
#include "core/memory/cells.h"
#include "core/memory/memory_map.h"
#include "core/types/entity_state.h"
#include "files/file_layer.h"
#include "support/assert_ok.h"
#include "support/temp_folder.h"
#include "interpreter/fixture.h"
#include "shell/forwarding_ent.h"
#include "utils/number.h"

namespace kestrodyn::shell::testing {

using interpreter::testing::StepClock;
using types::EntityState;
using types::NewToken;
using types::TokenList;
using types::TokenPtr;
using types::TokenType;

// What the stand-ins were given, in order: "type: arguments".
struct Log {
  std::vector<std::string> lines;
};

// A statement of another module: logs its arguments, then does what the
// test asks and fails with the given error.
class RecCommand : public dialect::Command {
 public:
  RecCommand(std::string type, std::shared_ptr<Log> log) : type_(std::move(type)), log_(std::move(log)) {}
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>&, interfaces::Interpretable& ent,
                                    const TokenList& tokens, std::shared_ptr<types::Algorithm>,
                                    types::CodeRef) override {
    log_->lines.push_back(type_ + ": " + dialect::TokenListAsString(tokens));
    if (action) action(ent, tokens);
    return {0, error};
  }
  std::string Syntax() override { return type_; }
  std::function<void(interfaces::Interpretable&, const TokenList&)> action;
  Error error;

 private:
  std::string type_;
  std::shared_ptr<Log> log_;
};

// A function or extension command: the base's parameter handling, then the
// value compute gives, if any; logs its inputs.
class RecFunction : public dialect::CoreFunction {
 public:
  RecFunction(std::string type, std::shared_ptr<Log> log) : type_(std::move(type)), log_(std::move(log)) {}
  Error FunctionExecute(const TokenList& params) override {
    log_->lines.push_back(type_ + ": " + dialect::TokenListAsString(params) + (Query ? " ?" : ""));
    if (Error err = CoreFunction::FunctionExecute(params)) return err;
    if (error) return error;
    if (compute) Stack->Push(compute(*Stack));
    return {};
  }
  std::vector<types::TokenType> FunctionParams() override {
    return noParams ? std::vector<types::TokenType>{} : CoreFunction::FunctionParams();
  }
  std::function<TokenPtr(const TokenList&)> compute;
  Error error;
  bool noParams = false;

 private:
  std::string type_;
  std::shared_ptr<Log> log_;
};

inline TokenPtr Num(double v) { return NewToken(TokenType::NUMBER, utils::FormatFloat("", v)); }

// The words the shell's tests watch through their call log, with the type each logs as; the plus table's
// extension commands of type PlusDir are watched too.
struct Watched {
  const char* word;
  const char* type;
};
inline constexpr Watched kWatchedCommands[] = {
    {"cls", "StandardCommandCLS"}, {"eighty", "StandardCommandPR"}, {"forty", "StandardCommandPR"}};
inline constexpr Watched kWatchedFunctions[] = {{"abs(", "StandardFunctionABS"},
                                                {"fre(", "StandardFunctionABS"},
                                                {"length(", "StandardFunctionLEN"},
                                                {"substr(", "StandardFunctionMIDDollar"},
                                                {"ls", "PlusDir"},
                                                {"dir", "PlusDir"}};

// The watched words and types as stand-ins; a few compute what the real ones do, so expressions can be checked.
inline ShellMakers TestMakers(const std::shared_ptr<Log>& log) {
  ShellMakers m;
  for (const Watched& w : kWatchedCommands) {
    m.Commands[w.word] = [type = std::string(w.type), log] { return std::make_shared<RecCommand>(type, log); };
  }
  auto fn = [log](const std::string& type) -> FunctionMaker {
    return [type, log]() -> std::shared_ptr<dialect::CoreFunction> {
      auto f = std::make_shared<RecFunction>(type, log);
      if (type == "StandardFunctionABS") {
        f->compute = [](const TokenList& s) { return Num(std::fabs(s.RPeek()->AsNumeric())); };
      } else if (type == "StandardFunctionLEN") {
        f->compute = [](const TokenList& s) {
          return Num(static_cast<double>(s.RPeek()->Content.size()));
        };
      } else if (type == "StandardFunctionMIDDollar") {
        f->compute = [](const TokenList& s) {
          const std::string& text = s.Content[0]->Content;
          const auto from = static_cast<size_t>(s.Content[1]->AsNumeric());
          const size_t n = s.Size() > 2 ? static_cast<size_t>(s.Content[2]->AsNumeric()) : std::string::npos;
          return NewToken(TokenType::STRING, from >= 1 && from <= text.size() ? text.substr(from - 1, n) : "");
        };
      }
      return f;
    };
  };
  for (const Watched& w : kWatchedFunctions) m.Functions[w.word] = fn(w.type);
  m.Extensions["PlusDir"] = fn("PlusDir");
  return m;
}

// A shell over the test makers whose two extension commands the tests call, system.uptime{ (always 42) and
// system.pause{, are stand-ins that log their inputs.
inline std::shared_ptr<DialectShell> NewTestShell(const std::shared_ptr<Log>& log) {
  auto d = NewDialectShell(TestMakers(log));
  auto uptime = std::make_shared<RecFunction>("PlusUpTime", log);
  uptime->noParams = true;
  uptime->MinParams = 0;
  uptime->compute = [](const TokenList&) { return Num(42); };
  d->AddPlusFunction("system", "uptime{", uptime);
  d->AddPlusFunction("system", "pause{", std::make_shared<RecFunction>("PlusPause", log));
  return d;
}

// A stand-in for a language the shell switches to: its prompt and name.
class OtherLanguage : public dialect::Dialect {
 public:
  OtherLanguage(std::string shortName, std::string prompt) : prompt_(std::move(prompt)) {
    ShortName = std::move(shortName);
    Title = ShortName;
  }
  void InitVDU(interfaces::Interpretable& ent, bool) override { ent.SetPrompt(prompt_); }

 private:
  std::string prompt_;
};

// A child interpreter as the shell sees it: the parent's slot and screen,
// with its own name, dialect, prompt and the calls made on it.
class ChildEnt : public interfaces::testing::ForwardingEnt {
 public:
  ChildEnt(interfaces::Interpretable* slot, std::string name) : ForwardingEnt(slot), name(std::move(name)) {}
  Error Bootstrap(const std::string& n, bool preserve) override {
    calls.push_back("Bootstrap " + n + (preserve ? " keep" : ""));
    auto d = interpreter::MakeDialect(n);
    if (!d) return Error("INVALID DIALECT [" + n + "]");
    dialect = d;
    d->InitVDU(*this, false);
    return {};
  }
  std::shared_ptr<interfaces::Dialecter> GetDialect() override { return dialect; }
  void SetPrompt(const std::string& p) override { prompt = p; }
  std::string GetPrompt() override { return prompt; }
  std::string GetName() override { return name; }
  void SetBuffer(const runestring::RuneString& b) override { calls.push_back("SetBuffer " + std::to_string(b.Runes.size())); }
  Error LoadSpec(const std::string& spec) override {
    calls.push_back("LoadSpec " + spec + (types::WarmStart.load() ? " warm" : ""));
    return {};
  }
  void Run(bool keep) override { calls.push_back(std::string("Run ") + (keep ? "true" : "false")); }
  interfaces::InterpretablePtr GetParent() override { return parent.lock(); }
  void SetParent(interfaces::InterpretablePtr p) override { parent = p; }

  std::string name, prompt, language, program;
  types::TokenListPtr params;
  std::shared_ptr<interfaces::Dialecter> dialect;
  std::weak_ptr<interfaces::Interpretable> parent;
  std::vector<std::string> calls;
};

// The slot's interpreter with children of the test's own.
// As the real ones, a child knows its parent from the start.
class ParentEnt : public interfaces::testing::ForwardingEnt, public std::enable_shared_from_this<ParentEnt> {
 public:
  using ForwardingEnt::ForwardingEnt;
  interfaces::InterpretablePtr NewChild(const std::string& name) override {
    auto c = std::make_shared<ChildEnt>(inner, name);
    c->dialect = inner->GetDialect();
    c->parent = shared_from_this();
    made.push_back(c);
    return c;
  }
  interfaces::InterpretablePtr NewChildWithParamsAndTask(const std::string& name, const std::string& language,
                                                         types::TokenListPtr params,
                                                         const std::string& program) override {
    auto c = std::make_shared<ChildEnt>(inner, name);
    c->parent = shared_from_this();
    c->language = language;
    c->params = std::move(params);
    c->program = program;
    made.push_back(c);
    return c;
  }
  void SetChild(interfaces::InterpretablePtr c) override { child = std::move(c); }
  interfaces::InterpretablePtr GetChild() override { return child; }

  std::vector<std::shared_ptr<ChildEnt>> made;
  interfaces::InterpretablePtr child;
};

class ShellFixture : public ::testing::Test {
 protected:
  ShellFixture() : mm(memory::NewMemoryMap()) {
    apple2helpers::SetClock(clock);
    std::filesystem::create_directories(home / "Kestrodyn");
    if (const char* old = std::getenv("HOME")) oldHome = old;
    setenv("HOME", home.c_str(), 1);
    files::SetLayer(std::make_shared<files::FileLayer>(files::FileLayer::Options{.home = home.string(), .clock = &clock}));
    interpreter::RegisterDialect("shell", [this] { return std::shared_ptr<interfaces::Dialecter>(NewTestShell(log)); });
    shell = NewTestShell(log);
    auto r = interpreter::NewInterpreter("main", shell, nullptr, *mm, 0, "apple2.yaml", &clock);
    EXPECT_OK(r);
    real = *r;
    apple2helpers::TEXT40(*real);
    real->SetWorkDir("/local/");
    ent = std::make_shared<ParentEnt>(real.get());
  }
  ~ShellFixture() override {
    interpreter::RegisterDialect("shell", nullptr);
    interpreter::RegisterDialect("logo", nullptr);
    interpreter::RegisterDialect("fp", nullptr);
    files::SetLayer(nullptr);
    apple2helpers::SetClock(SystemClock());
    if (oldHome.empty()) {
      unsetenv("HOME");
    } else {
      setenv("HOME", oldHome.c_str(), 1);
    }
  }

  // The statement as the lexer makes it, run directly as part of a typed line.
  Error Exec(const std::string& line) {
    real->SetState(EntityState::RUNNING_INTERACTIVE);
    auto tl = shell->Tokenize(runestring::Cast(line));
    return shell->ExecuteDirectCommand(*tl, *ent, std::make_shared<types::Algorithm>(),
                                       std::make_shared<types::CodeRef>());
  }
  std::pair<TokenPtr, Error> Eval(const std::string& expression) {
    auto tl = shell->Tokenize(runestring::Cast(expression));
    return shell->ParseTokensForResult(*ent, *tl);
  }
  // The text screen's rows, trailing blanks dropped, empty rows left out.
  std::vector<std::string> Screen() {
    std::vector<std::string> out;
    types::TextBuffer& t = apple2helpers::TEXT(*real);
    for (int y = 0; y < types::TextBuffer::kRows; y += t.FontH()) {
      std::string row;
      for (int x = 0; x < types::TextBuffer::kColumns; x += t.FontW()) {
        auto r = t.RuneAt(x, y);
        row += r.Ok() && *r >= 32 && *r < 127 ? static_cast<char>(*r) : ' ';
      }
      while (!row.empty() && row.back() == ' ') row.pop_back();
      if (!row.empty()) out.push_back(row);
    }
    if (out.empty()) out.emplace_back();
    return out;
  }
  uint64_t ToneCell() { return mm->ReadGlobal(memory::MemoryMap::MEMBASE(0) + memory::cell::SpeakerTone); }
  std::shared_ptr<RecCommand> Held(const std::string& word) {
    auto w = std::dynamic_pointer_cast<CommandWrapper>(shell->Commands.Get(word));
    return w ? std::dynamic_pointer_cast<RecCommand>(w->WrappedCommand) : nullptr;
  }
  std::shared_ptr<RecFunction> HeldPlus(const std::string& word) {
    auto w = std::dynamic_pointer_cast<PlusWrapper>(shell->Commands.Get(word));
    return w ? std::dynamic_pointer_cast<RecFunction>(w->WrappedCommand) : nullptr;
  }
  std::shared_ptr<RecFunction> Plus(const std::string& family, const std::string& name) {
    return std::dynamic_pointer_cast<RecFunction>(shell->PlusFunctions.Get(family).Get(name));
  }
  void WriteFile(const std::string& rel, const std::string& content) {
    const auto p = home / "Kestrodyn" / rel;
    std::filesystem::create_directories(p.parent_path());
    FILE* f = std::fopen(p.c_str(), "wb");
    ASSERT_TRUE(f);
    std::fwrite(content.data(), 1, content.size(), f);
    std::fclose(f);
  }

  // First: removed after everything that works in it.
  kestrodyn::testing::TempFolder tmp{"shell"};
  StepClock clock{StepClock::kIn2023};
  hardware::testing::TestRoms roms;
  hardware::testing::FakeDiskKind disk;
  std::unique_ptr<memory::MemoryMap> mm;
  std::filesystem::path home = tmp.Path();
  std::string oldHome;
  std::shared_ptr<Log> log = std::make_shared<Log>();
  std::shared_ptr<DialectShell> shell;
  std::shared_ptr<interpreter::Interpreter> real;
  std::shared_ptr<ParentEnt> ent;
};

}  // namespace kestrodyn::shell::testing
