// Logo's device figures: how soon READCHAR sees a key, on the injected clock, and what a transcript costs the
// printing of 1 MB.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "base/clock.h"
#include "core/dialect/logo/dialect_logo.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interpreter/interpreter.h"
#include "core/memory/memory_map.h"
#include "files/file_layer.h"
#include "hardware/test_host.h"

namespace kestrodyn::logo {
namespace {

// Time moves only when something sleeps; a key falls due at its time and enters the key buffer at the first sleep
// that reaches it.
class DeviceBenchClock final : public Clock {
 public:
  int64_t NowNanos() override { return now; }
  void Sleep(std::chrono::nanoseconds d) override {
    now += d.count();
    sleeps++;
    if (mm && keyAt >= 0 && now >= keyAt) {
      mm->KeyBufferAdd(0, 'k');
      keyAt = -1;
    }
  }
  int64_t now = 1'700'000'000'000'000'000;
  int64_t keyAt = -1;
  int64_t sleeps = 0;
  memory::MemoryMap* mm = nullptr;
};

struct DeviceBenchSlot {
  explicit DeviceBenchSlot(Clock& clock) : mm(memory::NewMemoryMap()), logo(NewDialectLogo()) {
    apple2helpers::SetClock(clock);
    auto made = interpreter::NewInterpreter("main", logo, nullptr, *mm, 0, "apple2.yaml", &clock);
    if (made) ent = *made;
  }
  ~DeviceBenchSlot() { apple2helpers::SetClock(SystemClock()); }
  hardware::testing::TestRoms roms;
  std::unique_ptr<memory::MemoryMap> mm;
  std::shared_ptr<DialectLogo> logo;
  std::shared_ptr<interpreter::Interpreter> ent;
};

// A key arrives at every phase of READCHAR's poll in turn; the latency is the injected time from its arrival until
// READCHAR hands it back, the polls the sleeps READCHAR took after the arrival.
void BM_LogoReadcharLatency(benchmark::State& state) {
  DeviceBenchClock clock;
  DeviceBenchSlot slot(clock);
  if (!slot.ent) {
    state.SkipWithError("no slot");
    return;
  }
  clock.mm = slot.mm.get();
  auto tokens = slot.logo->Tokenize(runestring::Cast("readchar"));
  int64_t worst = 0, keys = 0, pollsAfter = 0, phase = 0;
  for (auto _ : state) {
    phase = (phase + 370'000) % 5'000'000;  // 0.37 ms further into the poll each time
    const int64_t arrival = clock.now + 20'000'000 + phase;
    clock.keyAt = arrival;
    const int64_t sleepsBefore = clock.sleeps;
    auto [v, err] = slot.logo->ParseTokensForResult(*slot.ent, *tokens);
    if (err || v->Content != "k") {
      state.SkipWithError("READCHAR did not give the key");
      return;
    }
    worst = std::max(worst, clock.now - arrival);
    // Sleeps up to the arrival: 20 ms + phase in 5 ms polls.
    pollsAfter += (clock.sleeps - sleepsBefore) - (20'000'000 + phase) / 5'000'000;
    keys++;
  }
  state.counters["worst_latency_ms"] = static_cast<double>(worst) / 1e6;
  state.counters["polls_after_arrival"] = static_cast<double>(pollsAfter) / static_cast<double>(keys);
}
BENCHMARK(BM_LogoReadcharLatency);

// 1 MB printed as lines of 39 characters, without a transcript and then under DRIBBLE (started before and ended
// after, its write-back included); the ratio of the two times.
void BM_LogoTranscriptCost(benchmark::State& state) {
  DeviceBenchClock clock;
  const std::filesystem::path home = std::filesystem::temp_directory_path() / "kd_logo_device_bench";
  std::filesystem::create_directories(home);
  files::SetLayer(std::make_shared<files::FileLayer>(files::FileLayer::Options{.home = home.string()}));
  {
    DeviceBenchSlot slot(clock);
    if (!slot.ent) {
      state.SkipWithError("no slot");
      return;
    }
    slot.ent->SetWorkDir("/local/");
    std::string line(39, 'x');
    line += "\r\n";
    constexpr size_t kBytes = 1 << 20;
    auto print1MB = [&] {
      for (size_t n = 0; n < kBytes; n += line.size()) apple2helpers::PutStr(*slot.ent, line);
    };
    auto run = [&](const char* text) {
      auto tl = slot.logo->Tokenize(runestring::Cast(text));
      return slot.logo->ExecuteDirectCommand(*tl, *slot.ent, std::make_shared<types::Algorithm>(),
                                             std::make_shared<types::CodeRef>());
    };
    // The DOS-file hook's sink is installed by the first DRIBBLE and stays: the plain figure is taken with it.
    (void)run("dribble \"warm nodribble");
    double plainNs = 0, dribbleNs = 0;
    for (auto _ : state) {
      auto t0 = std::chrono::steady_clock::now();
      print1MB();
      auto t1 = std::chrono::steady_clock::now();
      if (Error err = run("dribble \"t")) {
        state.SkipWithError(err.Text().c_str());
        break;
      }
      print1MB();
      if (Error err = run("nodribble")) {
        state.SkipWithError(err.Text().c_str());
        break;
      }
      auto t2 = std::chrono::steady_clock::now();
      plainNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
      dribbleNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["plain_ms"] = plainNs / n / 1e6;
    state.counters["dribble_ms"] = dribbleNs / n / 1e6;
    state.counters["dribble_over_plain"] = plainNs > 0 ? dribbleNs / plainNs : 0;
    state.counters["transcript_bytes"] = static_cast<double>(std::filesystem::file_size(home / "Kestrodyn" / "t"));
  }
  files::SetLayer(nullptr);
  std::filesystem::remove_all(home);
}
BENCHMARK(BM_LogoTranscriptCost)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace kestrodyn::logo
