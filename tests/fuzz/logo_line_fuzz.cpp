// Fuzz entry for a typed Logo line: any bytes are read, evaluated and run as a direct line on a real slot, for a
// bounded number of turns, without a fault, a hang or a read outside. The extension commands are left out (some
// of them reach files and the network), and so is cat, whose full-screen catalog waits for keys. What the line
// writes through Ctrl-D commands goes to a home of the process's own, removed at its end.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/dialect/logo/dialect_logo.h"
#include "core/types/entity_state.h"
#include "files/file_layer.h"
#include "fuzz_logo.h"
#include "fuzz_slot.h"

using namespace kestrodyn;

namespace {

struct LogoLineHarness {
  LogoLineHarness() : home(std::filesystem::temp_directory_path() / ("kd_logo_line_" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(home / "Kestrodyn");
    setenv("HOME", home.c_str(), 1);
    files::SetLayer(std::make_shared<files::FileLayer>(files::FileLayer::Options{.home = home.string()}));
    slot = std::make_unique<fuzz::FuzzSlot<logo::DialectLogo>>(fuzz::FuzzLogo());
  }
  ~LogoLineHarness() {
    slot.reset();
    files::SetLayer(nullptr);
    std::filesystem::remove_all(home);
  }
  std::filesystem::path home;
  std::unique_ptr<fuzz::FuzzSlot<logo::DialectLogo>> slot;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static LogoLineHarness harness;
  auto& slot = *harness.slot;
  if (!slot.ent) return 0;
  runestring::RuneString line;
  for (size_t i = 0; i < size && i < 100000; ++i) line.Runes.push_back(data[i]);
  auto& d = *slot.dialect;
  auto tokens = d.Tokenize(line);
  (void)d.ParseTokensForResult(*slot.ent, *tokens);
  slot.ent->SetState(types::EntityState::RUNNING_INTERACTIVE);
  if (Error err = d.ExecuteDirectCommand(*tokens, *slot.ent, std::make_shared<types::Algorithm>(),
                                         std::make_shared<types::CodeRef>()))
    d.HandleException(*slot.ent, err);
  for (int n = 0; n < 200 && slot.ent->GetState() == types::EntityState::RUNNING_INTERACTIVE; n++) {
    slot.clock.now += 1'000'000;
    slot.ent->RunStatementDirect();
  }
  (void)slot.ent->Halt();
  return 0;
}
