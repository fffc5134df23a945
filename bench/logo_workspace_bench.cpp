// Logo's workspace files: SAVE and LOAD of 1,000 procedures of five lines each (TO, three body lines, END), the
// file written and read through the file layer in a folder of the benchmark's own. The goal is under 1 s for the
// two together; save_load_s is one round.

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "base/clock.h"
#include "core/dialect/command.h"
#include "core/dialect/logo/dialect_logo.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interpreter/interpreter.h"
#include "core/types/algorithm.h"
#include "core/types/entity_state.h"
#include "files/file_layer.h"
#include "hardware/test_host.h"

namespace kestrodyn::logo {
namespace {

constexpr int kWorkspaceProcedures = 1000;

// Every reading is a second later: no wait is ever pending.
class WorkspaceBenchClock final : public Clock {
 public:
  int64_t NowNanos() override { return now += 1'000'000'000; }
  void Sleep(std::chrono::nanoseconds d) override { now += d.count(); }
  int64_t now = 1'700'000'000'000'000'000;
};

// TO where the dialect has none of its own yet: the name and the input words, then the executor collects the
// body.
class WorkspaceBenchTo final : public dialect::Command {
 public:
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>&, interfaces::Interpretable& ent,
                                    const types::TokenList& tokens, std::shared_ptr<types::Algorithm>,
                                    types::CodeRef) override {
    if (tokens.Size() == 0) return {0, {}};
    std::vector<std::string> params;
    for (int i = 1; i < tokens.Size() && tokens.Content[static_cast<size_t>(i)]->Type == types::TokenType::VARIABLE;
         i++)
      params.push_back(tokens.Content[static_cast<size_t>(i)]->Content);
    ent.GetDialect()->StartProc(tokens.Content[0]->Content, params, "");
    return {0, {}};
  }
  std::string Syntax() override { return "TO"; }
};

// END is only ever read as the word that closes a definition here.
class WorkspaceBenchEnd final : public dialect::Command {
 public:
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>&, interfaces::Interpretable&,
                                    const types::TokenList&, std::shared_ptr<types::Algorithm>,
                                    types::CodeRef) override {
    return {0, {}};
  }
  std::string Syntax() override { return "END"; }
};

struct WorkspaceBenchHome {
  WorkspaceBenchHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kd_logo_bench_XXXXXX").string();
    if (mkdtemp(pattern.data())) path = pattern;
  }
  ~WorkspaceBenchHome() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
  std::string path;
};

void BM_LogoSaveLoad1000Procedures(benchmark::State& state) {
  WorkspaceBenchHome home;
  hardware::testing::TestRoms roms;
  WorkspaceBenchClock clock;
  apple2helpers::SetClock(clock);
  files::SetLayer(std::make_shared<files::FileLayer>(files::FileLayer::Options{.home = home.path}));
  auto mm = memory::NewMemoryMap();
  auto logo = NewDialectLogo();
  if (!logo->Commands.Get("to")) logo->AddCommand("to", std::make_shared<WorkspaceBenchTo>());
  if (!logo->Commands.Get("end")) logo->AddCommand("end", std::make_shared<WorkspaceBenchEnd>());
  auto made = interpreter::NewInterpreter("main", logo, nullptr, *mm, 0, "apple2.yaml", &clock);
  if (!made || home.path.empty()) {
    state.SkipWithError("no slot");
    return;
  }
  auto& ent = **made;
  ent.SetWorkDir("/local/");
  for (int i = 0; i < kWorkspaceProcedures; i++)
    logo->DefineProc("shape" + std::to_string(i), {":size"},
                     "REPEAT 4 [FD :size RT 90]\r\nRT :size / 2\r\nFD :size * 3 + " + std::to_string(i) + "\r\nEND");
  const auto run = [&](const char* line) {
    ent.SetState(types::EntityState::RUNNING_INTERACTIVE);
    return logo->ExecuteDirectCommand(*logo->Tokenize(runestring::Cast(line)), ent,
                                      std::make_shared<types::Algorithm>(), std::make_shared<types::CodeRef>());
  };
  int64_t rounds = 0;
  for (auto _ : state) {
    if (Error err = run("save \"bench")) {
      state.SkipWithError(err.Text().c_str());
      break;
    }
    logo->CleanDynaCommands();
    if (Error err = run("load \"bench")) {
      state.SkipWithError(err.Text().c_str());
      break;
    }
    rounds++;
  }
  if (logo->GetDynamicCommands().size() != static_cast<size_t>(kWorkspaceProcedures))
    state.SkipWithError("the procedures did not come back");
  state.counters["save_load_s"] =
      benchmark::Counter(static_cast<double>(rounds), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["procedures"] = kWorkspaceProcedures;
  files::SetLayer(nullptr);
  apple2helpers::SetClock(SystemClock());
}
BENCHMARK(BM_LogoSaveLoad1000Procedures)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace kestrodyn::logo
