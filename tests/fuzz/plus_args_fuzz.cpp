// Fuzz entry for the extension commands of subsystem 20 in a real Applesoft slot: any command, given up to eight
// NUMBER, STRING or UNKNOWN values in statement or expression form, returns once the slot's restart is requested
// (after at most 1 s of fake time), and writes no word of another slot. Each input picks the command, the form and
// the values.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/clock.h"
#include "core/dialect/applesoft/dialect_applesoft.h"
#include "core/dialect/plus/registry.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interfaces/functioner.h"
#include "core/interpreter/interpreter.h"
#include "core/memory/cells.h"
#include "core/memory/memory_map.h"
#include "files/file_layer.h"
#include "fuzz_input.h"
#include "hardware/test_host.h"

using namespace kestrodyn;

namespace {

constexpr int64_t kRestartAfter = 1'000'000'000;
// Sleeps a command may take once its restart is asked for; more is a hang.
constexpr int kSleepsAfterRestart = 100'000;

// Fake time; past the budget of a call it asks the slot to restart, and counts what is slept after that.
class HarnessClock final : public Clock {
 public:
  int64_t NowNanos() override { return now; }
  void Sleep(std::chrono::nanoseconds d) override {
    now += d.count();
    if (!mm || now - callStart < kRestartAfter) return;
    mm->IntSetSlotRestart(0, true);
    KD_FUZZ_CHECK(++afterRestart < kSleepsAfterRestart);
  }
  int64_t now = 1'700'000'000'000'000'000;
  int64_t callStart = 0;
  int afterRestart = 0;
  memory::MemoryMap* mm = nullptr;
};

struct Harness {
  Harness() : home(std::filesystem::temp_directory_path() / ("kd_plus_args_" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(home / "Kestrodyn");
    setenv("HOME", home.c_str(), 1);
    files::SetLayer(std::make_shared<files::FileLayer>(files::FileLayer::Options{.home = home.string(), .clock = &clock}));
    apple2helpers::SetClock(clock);
    mm = memory::NewMemoryMap();
    clock.mm = mm.get();
    dialect = applesoft::NewDialectApplesoft();
    auto made = interpreter::NewInterpreter("main", dialect, nullptr, *mm, 0, "apple2.yaml", &clock);
    if (made) ent = *made;
    for (const plus::Row& row : plus::Rows()) {
      if (row.Subsystem != 20 || !(row.Dialects & plus::kApplesoft)) continue;
      keys.push_back("@" + std::string(row.Family) + "." + std::string(row.Name));
    }
    for (int s = 1; s < memory::kSlots; s++)
      mm->SetCallback([this](int, int64_t, uint64_t) { strayWrites++; }, s);
  }
  ~Harness() { std::filesystem::remove_all(home); }

  std::filesystem::path home;
  HarnessClock clock;
  hardware::testing::TestRoms roms;
  std::unique_ptr<memory::MemoryMap> mm;
  std::shared_ptr<applesoft::DialectApplesoft> dialect;
  std::shared_ptr<interpreter::Interpreter> ent;
  std::vector<std::string> keys;
  int strayWrites = 0;
};

types::TokenPtr Value(fuzz::FuzzInput& in) {
  static const char* const kNumbers[] = {"0", "1", "-1", "-5", "2", "12", "1e9", "1e12", "1e30", "-1e30",
                                         "1048576", "9007199254740992", "nan", "inf", "0.5", "999999"};
  switch (in.Byte() % 4) {
    case 0: return types::NewToken(types::TokenType::NUMBER, kNumbers[in.Byte() % std::size(kNumbers)]);
    case 1: return types::NewToken(types::TokenType::NUMBER, std::to_string(in.Signed(4)));
    case 2: return types::NewToken(types::TokenType::STRING, in.Text(64));
    default: return types::NewToken(types::TokenType::UNKNOWN, in.Text(8));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Harness h;
  if (!h.ent || h.keys.empty()) return 0;
  fuzz::FuzzInput in(data, size);
  const std::string& key = h.keys[in.Byte() % h.keys.size()];
  const bool query = in.Byte() & 1;
  const int n = in.Byte() % 9;
  types::TokenList args;
  args.Open = true;
  for (int i = 0; i < n; i++) args.Push(Value(in));

  auto fn = h.dialect->GetPlusFunctions().Get(key);
  KD_FUZZ_CHECK(fn);
  h.clock.callStart = h.clock.now;
  h.clock.afterRestart = 0;
  fn->SetEntity(h.ent.get());
  fn->SetQuery(query);
  (void)fn->FunctionExecute(args);
  fn->SetQuery(false);
  KD_FUZZ_CHECK(h.strayWrites == 0);

  // The next input starts on a quiet slot: no restart, no pending sound, no child, no recording.
  h.mm->IntSetSlotRestart(0, false);
  h.mm->IntSetSlotInterrupt(0, false);
  h.mm->WriteGlobal(memory::cell::SoundMailbox, 0);
  h.ent->SetChild(nullptr);
  h.ent->StopRecordingHard();
  return 0;
}
