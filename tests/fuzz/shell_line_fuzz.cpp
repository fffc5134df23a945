// Fuzz entry for shell lines: up to eight lines of any text, typed at the prompt of a real slot in the shell, run
// within a bounded number of statements, then the stored program run; every line ends in an error or a result
// without a fault, and leaves the program and variables readable. Left out: the language switches (a child slot
// of their own), the full-screen catalog, editor and help, which wait for keys, the message of the day, which asks
// the network, and extension commands ("@", their own target). Files go to a home of the process's own.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/dialect/shell/dialect_shell.h"
#include "core/types/entity_state.h"
#include "core/types/loop_stack.h"
#include "core/types/var_manager.h"
#include "core/types/variable.h"
#include "files/file_layer.h"
#include "fuzz_input.h"
#include "fuzz_slot.h"

using namespace kestrodyn;

namespace {

constexpr int kLines = 8;
constexpr size_t kLineBytes = 300;
constexpr int kStatements = 3000;

std::shared_ptr<shell::DialectShell> FuzzShell() {
  shell::ShellMakers makers;
  for (const char* word : {"fp", "logo", "int", "lang", "cat", "edit", "help"}) makers.Commands[word] = nullptr;
  makers.Functions["motd"] = nullptr;
  makers.Extensions["PlusDisplayMOTD"] = nullptr;
  return shell::NewDialectShell(makers);
}

struct ShellLineHarness {
  ShellLineHarness()
      : home(std::filesystem::temp_directory_path() / ("kd_shell_line_" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(home / "Kestrodyn");
    setenv("HOME", home.c_str(), 1);
    files::SetLayer(std::make_shared<files::FileLayer>(files::FileLayer::Options{.home = home.string()}));
    slot = std::make_unique<fuzz::FuzzSlot<shell::DialectShell>>(FuzzShell());
  }
  ~ShellLineHarness() {
    slot.reset();
    files::SetLayer(nullptr);
    std::filesystem::remove_all(home);
  }
  std::filesystem::path home;
  std::unique_ptr<fuzz::FuzzSlot<shell::DialectShell>> slot;
};

// Runs what the last line started until the slot is idle or the budget is spent.
void Drive(interpreter::Interpreter& ent, int& budget) {
  for (; budget > 0; --budget) {
    const auto s = ent.GetState();
    if (s == types::EntityState::RUNNING) {
      ent.RunStatement();
    } else if (s == types::EntityState::RUNNING_INTERACTIVE) {
      ent.RunStatementDirect();
    } else {
      return;
    }
  }
  ent.SetState(types::EntityState::STOPPED);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ShellLineHarness harness;
  auto& slot = *harness.slot;
  if (!slot.ent) return 0;
  interpreter::Interpreter& ent = *slot.ent;
  ent.Clear();
  ent.GetLoopStack()->Clear();
  int budget = kStatements;

  fuzz::FuzzInput in(data, size);
  const std::string text = in.RestText();
  size_t at = 0;
  for (int n = 0; n < kLines && at < text.size(); ++n) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, std::min(end - at, kLineBytes));
    at = end + 1;
    if (line.find('@') != std::string::npos) continue;
    ent.Parse(line);
    Drive(ent, budget);
  }
  ent.Parse("run");
  Drive(ent, budget);

  (void)ent.GetCode().String();
  if (auto vm = ent.GetLocal()) {
    for (const auto& name : vm->GetVarNames())
      if (auto v = vm->Get(name)) (void)v->GetContentScalar();
  }
  return 0;
}
