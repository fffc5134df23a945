// Fuzz entry for the extension commands of a real Applesoft slot (no network service: its requests fail at once):
// any command, given up to eight NUMBER, STRING or UNKNOWN values in statement or expression form, returns once
// the slot's restart is requested (after at most 1 s of fake time), and writes no word of another slot but the
// aspects of its cameras, which @camera.aspect{s,a} sets in slot s on purpose. Each input picks the command, the
// form and the values.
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
#include "support/step_clock.h"

using namespace kestrodyn;

namespace {

using ::kestrodyn::testing::StepClock;

constexpr int64_t kRestartAfter = 1'000'000'000;
// Sleeps a command may take once its restart is asked for; more is a hang.
constexpr int kSleepsAfterRestart = 100'000;

// Word 16 of the text-layer camera record or of graphics cameras 0-7.
bool CameraAspect(int64_t off) {
  const int64_t k = off - memory::cell::TextCameraRecord;
  return k >= 0 && k < 9 * memory::cell::CameraRecordWords && k % memory::cell::CameraRecordWords == 16;
}

struct Harness {
  Harness() : home(std::filesystem::temp_directory_path() / ("kd_plus_args_" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(home / "Kestrodyn");
    setenv("HOME", home.c_str(), 1);
    files::SetLayer(std::make_shared<files::FileLayer>(files::FileLayer::Options{.home = home.string(), .clock = &clock}));
    apple2helpers::SetClock(clock);
    mm = memory::NewMemoryMap();
    // Past the budget of a call the slot is asked to restart, and what is slept after that is counted.
    clock.onSleep = [this] {
      if (clock.now - callStart < kRestartAfter) return;
      mm->IntSetSlotRestart(0, true);
      KD_FUZZ_CHECK(++afterRestart < kSleepsAfterRestart);
    };
    dialect = applesoft::NewDialectApplesoft();
    auto made = interpreter::NewInterpreter("main", dialect, nullptr, *mm, 0, "apple2.yaml", &clock);
    if (made) ent = *made;
    if (ent) workDir = ent->GetWorkDir();
    for (const plus::Row& row : plus::Rows()) {
      if (!(row.Dialects & plus::kApplesoft)) continue;
      keys.push_back("@" + std::string(row.Family) + "." + std::string(row.Name));
    }
    for (int s = 1; s < memory::kSlots; s++)
      mm->SetCallback([this](int, int64_t g, uint64_t) { strayWrites += !CameraAspect(g & 0xFFFFF); }, s);
  }
  ~Harness() { std::filesystem::remove_all(home); }

  std::filesystem::path home;
  StepClock clock{StepClock::kIn2023};
  int64_t callStart = 0;
  int afterRestart = 0;
  hardware::testing::TestRoms roms;
  std::unique_ptr<memory::MemoryMap> mm;
  std::shared_ptr<applesoft::DialectApplesoft> dialect;
  std::shared_ptr<interpreter::Interpreter> ent;
  std::vector<std::string> keys;
  std::string workDir;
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
  h.callStart = h.clock.now;
  h.afterRestart = 0;
  fn->SetEntity(h.ent.get());
  fn->SetQuery(query);
  (void)fn->FunctionExecute(args);
  fn->SetQuery(false);
  KD_FUZZ_CHECK(h.strayWrites == 0);

  // The next input starts on a quiet slot: no restart, no pending sound, no child, no recording, no open file.
  h.mm->IntSetSlotRestart(0, false);
  h.mm->IntSetSlotInterrupt(0, false);
  h.mm->WriteGlobal(memory::cell::SoundMailbox, 0);
  h.ent->SetChild(nullptr);
  h.ent->StopRecordingHard();
  (void)files::Layer()->DOSCLOSEALL();
  h.ent->SetOutChannel("");
  h.ent->SetInChannel("");
  h.ent->SetWorkDir(h.workDir);
  return 0;
}
