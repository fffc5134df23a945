// A DOS file printed one character at a time, as a program's PRINT to an open
// file does: appending must stay amortised O(1) per character.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>

#include "files/file_layer.h"

using namespace kestrodyn::files;

namespace {

void BM_DOSPRINT_1MiB(benchmark::State& state) {
  std::string templ = (std::filesystem::temp_directory_path() / "kestrodyn-bench-XXXXXX").string();
  const std::filesystem::path home = mkdtemp(templ.data());
  {
    FileLayer layer(FileLayer::Options{.home = home.string()});
    constexpr int kBytes = 1 << 20;
    for (auto _ : state) {
      layer.DOSOPEN("local", "big.t", 0);
      layer.DOSWRITE("local", "big.t", 0);
      for (int i = 0; i < kBytes; i++) {
        const char c = static_cast<char>('A' + i % 26);
        benchmark::DoNotOptimize(layer.DOSPRINT("local", "big.t", std::string_view(&c, 1)));
      }
      state.PauseTiming();
      layer.DOSCLOSEALL();
      state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * kBytes);
  }
  std::error_code ec;
  std::filesystem::remove_all(home, ec);
}
// The time column is the time to print the whole 1 MiB file.
BENCHMARK(BM_DOSPRINT_1MiB)->Unit(benchmark::kMillisecond);

}  // namespace
