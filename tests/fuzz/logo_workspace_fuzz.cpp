// Fuzz entry for a Logo workspace file: any bytes run as LOAD runs a file's lines, on a real slot in a folder of
// its own, then the workspace they left written as SAVE writes it and that text run again, without a fault or a
// hang. The procedures the lines call run until the slot is asked to restart, which the clock does after a number
// of waits, as a user's break would end them.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "base/clock.h"
#include "core/dialect/logo/workspace_files.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interpreter/interpreter.h"
#include "core/memory/memory_map.h"
#include "core/types/entity_state.h"
#include "files/file_layer.h"
#include "fuzz_logo.h"
#include "hardware/test_host.h"
#include "support/step_clock.h"

using namespace kestrodyn;

namespace {

using ::kestrodyn::testing::StepClock;

constexpr int kSleepsPerInput = 2000;
constexpr size_t kMaxInput = 1 << 20;

// A user folder under the temporary folder, removed when the process ends.
struct FuzzHome {
  FuzzHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kd_logo_workspace_XXXXXX").string();
    if (mkdtemp(pattern.data())) path = pattern;
  }
  ~FuzzHome() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
  std::string path;
};

struct WorkspaceSlot {
  WorkspaceSlot() : mm(memory::NewMemoryMap()), dialect(fuzz::FuzzLogo()) {
    // Time moves only by what is slept; past the budget every wait is cut short by the slot's restart.
    clock.onSleep = [this] {
      if (clock.sleeps > kSleepsPerInput) mm->IntSetSlotRestart(0, true);
    };
    apple2helpers::SetClock(clock);
    files::SetLayer(std::make_shared<files::FileLayer>(files::FileLayer::Options{.home = home.path, .clock = &clock}));
    auto made = interpreter::NewInterpreter("main", dialect, nullptr, *mm, 0, "apple2.yaml", &clock);
    if (made) ent = *made;
    if (ent) ent->SetWorkDir("/local/");
  }
  FuzzHome home;
  StepClock clock{StepClock::kIn2023};
  hardware::testing::TestRoms roms;
  std::unique_ptr<memory::MemoryMap> mm;
  std::shared_ptr<logo::DialectLogo> dialect;
  std::shared_ptr<interpreter::Interpreter> ent;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static WorkspaceSlot slot;
  if (!slot.ent || slot.home.path.empty()) return 0;
  auto& d = *slot.dialect;
  auto& ent = *slot.ent;
  // Each input starts from an empty workspace: a name an earlier input made must not change what this one does.
  d.CleanDynaCommands();
  ent.Zero(false);
  d.DefineMode = false;
  slot.clock.sleeps = 0;
  slot.mm->IntSetSlotRestart(0, false);
  ent.SetState(types::EntityState::RUNNING_INTERACTIVE);
  const std::string_view text(reinterpret_cast<const char*>(data), size < kMaxInput ? size : kMaxInput);
  (void)logo::ApplyLogoText(ent, text);
  d.DefineMode = false;
  if (auto saved = logo::WorkspaceText(ent); saved.Ok()) {
    slot.mm->IntSetSlotRestart(0, false);
    slot.clock.sleeps = 0;
    ent.SetState(types::EntityState::RUNNING_INTERACTIVE);
    (void)logo::ApplyLogoText(ent, *saved);
  }
  (void)ent.Halt();
  slot.mm->IntSetSlotRestart(0, false);
  return 0;
}
