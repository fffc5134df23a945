// Integer BASIC completions at the prompt (target: under 1 ms a call): a command word, a function in an
// expression, an extension command and a file name in a work folder of two hundred files, on a slot's interpreter
// over the full tables. Every call collects and sorts the tables anew.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "core/dialect/appleinteger/dialect_appleinteger.h"
#include "core/interpreter/interpreter.h"
#include "core/memory/memory_map.h"
#include "files/file_layer.h"
#include "hardware/test_host.h"

namespace {

using namespace kestrodyn;

void BM_AppleIntegerCompletions(benchmark::State& state, const std::string& text) {
  namespace fs = std::filesystem;
  const fs::path home = fs::temp_directory_path() / ("kd_int_completions_" + std::to_string(::getpid()));
  fs::create_directories(home / "Kestrodyn");
  for (int i = 0; i < 200; ++i) std::ofstream(home / "Kestrodyn" / ("prog" + std::to_string(i) + ".i")) << "10 END\n";
  files::SetLayer(std::make_shared<files::FileLayer>(files::FileLayer::Options{.home = home.string()}));
  {
    hardware::testing::TestRoms roms;
    auto mm = memory::NewMemoryMap();
    auto dialect = appleinteger::NewDialectAppleInteger();
    auto made = interpreter::NewInterpreter("main", dialect, nullptr, *mm, 0, "apple2.yaml");
    if (!made) {
      state.SkipWithError(made.Err().Text().c_str());
    } else {
      auto ent = *made;
      ent->SetWorkDir("/local/");
      const auto line = runestring::Cast(text);
      int64_t offered = 0;
      for (auto _ : state) {
        auto [n, list] = dialect->GetCompletions(*ent, line, line.Length());
        offered += list->Size();
        benchmark::DoNotOptimize(n);
      }
      state.counters["candidates"] =
          benchmark::Counter(static_cast<double>(offered) / static_cast<double>(std::max<int64_t>(1, state.iterations())));
    }
  }
  files::SetLayer(nullptr);
  fs::remove_all(home);
}
BENCHMARK_CAPTURE(BM_AppleIntegerCompletions, command, std::string("PR"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_AppleIntegerCompletions, function, std::string("PRINT A"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_AppleIntegerCompletions, extension, std::string("@AU"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_AppleIntegerCompletions, file, std::string("LOAD PROG1"))->Unit(benchmark::kMicrosecond);

}  // namespace
