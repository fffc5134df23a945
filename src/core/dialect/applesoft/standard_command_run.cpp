// RUN, and the machine resets it shares: resetState and configureCPUMode.
#include "core/dialect/applesoft/standard_command_run.h"

#include "core/dialect/applesoft/standard_command_goto.h"
#include "core/dialect/applesoft/standard_command_load.h"
#include "core/dialect/token_classes.h"
#include "core/hardware/apple2_io_chip.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/hardware/apple2helpers/cpu.h"
#include "core/interfaces/command_list.h"
#include "core/interfaces/commander.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"
#include "core/memory/cells.h"
#include "core/memory/memory_map.h"
#include "core/types/loop_stack.h"
#include "core/types/persp_camera_data.h"
#include "core/types/text_buffer.h"
#include "fmt/kfmt.h"

namespace kestrodyn::applesoft {

using types::TokenList;
using types::TokenType;

namespace {

// Readies the machine and starts the stored program, or one loaded by name. Execute first settles
// what to run: no argument, a line number or a file. All its error returns lie in that first part,
// so once the paddle reset begins the run goes ahead. It then calls Run, adjusts the program
// counter that Run leaves, reloads the profile, chooses the CPU mode and finishes with the text
// screen and the cameras. resetState is the deeper wipe, used only for a file run at the prompt.
constexpr int64_t kMachineWords = 0x20000;

int RunSlot(interfaces::Interpretable& caller) { return static_cast<int>(caller.GetMemIndex()); }

// The dialect's own command of that name with no arguments; a dialect without one skips the step.
void RunNamed(const char* name, const std::shared_ptr<interfaces::Producable>& env, interfaces::Interpretable& caller,
              const std::shared_ptr<types::Algorithm>& scope, const types::CodeRef& LPC) {
  auto dialect = caller.GetDialect();
  if (!dialect) return;
  // The result is dropped, so an error in the named command does not stop the RUN that asked for
  // it.
  if (auto cmd = dialect->GetCommands().Get(name)) (void)cmd->Execute(env, caller, TokenList{}, scope, LPC);
}

void ResetCameras(interfaces::Interpretable& caller) {
  memory::MemoryMap& mm = caller.GetMemoryMap();
  for (int n = 0; n < 8; ++n) {
    // The records lie one after another in the slot's own memory, so camera n begins n * kWords
    // words after the first; camera 0 is at GFXCameraRecords itself.
    const int64_t g = memory::MemoryMap::MEMBASE(RunSlot(caller)) + memory::cell::GFXCameraRecords +
                      int64_t{types::PerspCameraData::kWords} * n;
    memory::MemoryControlBlock mcb(&mm);
    mcb.Add(mm.BlockRead(g, types::PerspCameraData::kWords), g);
    types::PerspCameraData camera(std::move(mcb));
    camera.ResetALL();
    camera.SetZoom(16);
  }
}

}  // namespace

void resetState(interfaces::Interpretable& caller) {
  memory::MemoryMap& mm = caller.GetMemoryMap();
  for (int64_t off = 0; off < kMachineWords; ++off)
    mm.WriteInterpreterMemorySilent(RunSlot(caller), static_cast<int>(off), 0);
  (void)caller.LoadSpec(caller.GetSpec());
  // Low byte first: 1 + 8 * 256 = 2049, which is $0801. These writes come after the loop above,
  // which zeroes the slot's words and would lose them.
  caller.SetMemory(int64_t{103}, 1);
  caller.SetMemory(int64_t{104}, 8);
  if (auto dialect = caller.GetDialect()) dialect->InitVarmap(caller, nullptr);
  caller.Zero(false);
}

void configureCPUMode(interfaces::Interpretable& caller) {
  types::Algorithm code = caller.GetCode();
  // The highest-numbered line decides. If there is no such line, endsWithCall stays false and the
  // CPU mode is left alone.
  const auto [line, ok] = code.Get(code.GetHighIndex());
  bool endsWithCall = false;
  if (ok) {
    for (const auto& statement : line) {
      const types::TokenPtr first = statement.Size() > 0 ? statement.Content[0] : nullptr;
      kfmt::Printf("token = %s\n", first ? first->Content : std::string());
      // Overwritten for each statement, so the last one on the line wins: HOME : CALL 768 gives
      // true, CALL 768 : END gives false. An empty last statement also gives false.
      endsWithCall = first && first->Type == TokenType::KEYWORD && dialect::Lower(first->Content) == "call";
    }
  }
  if (!endsWithCall) return;
  kfmt::Printf("configureCPUMode: BasicMode = false\n");
  apple2helpers::GetCPU(caller).BasicMode = false;
}

std::pair<int64_t, Error> StandardCommandRUN::Execute(const std::shared_ptr<interfaces::Producable>& env,
                                                      interfaces::Interpretable& caller, const TokenList& tokens,
                                                      std::shared_ptr<types::Algorithm> scope, types::CodeRef LPC) {
  // The speed and the write below come before any check, so they take effect even when RUN then
  // fails.
  apple2helpers::SetSPEED(caller, 255);
  caller.SetMemory(int64_t{0xC010}, 0);
  const bool direct = caller.IsRunningDirect();
  TokenList args = tokens;
  args.Open = true;
  const bool loneNumber = args.Size() == 1 && args.Content[0] &&
                          (args.Content[0]->Type == TokenType::NUMBER || args.Content[0]->Type == TokenType::INTEGER);
  // At the prompt everything after RUN but a lone line number names a file.
  if (direct && args.Size() > 0 && !loneNumber) {
    // The pieces are joined with nothing between them: the tokens MY and GAME give the name
    // MYGAME.
    std::string name;
    for (const auto& t : args.Content)
      if (t) name += t->Content;
    args.Content = {types::NewToken(TokenType::STRING, name)};
  }
  if (caller.IsEmpty()) return {0, Error("Current entity has no code")};

  int64_t startLine = 0;
  bool fromBeginning = true;
  if (args.Size() > 0) {
    // Inside a program a lone name that is no variable is taken as a bare file name, so RUN HELLO
    // acts as RUN "HELLO". If HELLO exists, its value decides: a string names a file, a number
    // gives a line.
    if (args.Size() == 1 && args.Content[0] && args.Content[0]->Type == TokenType::VARIABLE &&
        !caller.ExistsVar(args.Content[0]->Content))
      args.Content.set(0, types::NewToken(TokenType::STRING, args.Content[0]->Content));
    auto [value, err] = caller.GetDialect()->ParseTokensForResult(caller, args);
    if (err) return {0, err};
    if (value && value->Type == TokenType::STRING) {
      // The file is read before anything is reset, so a run that cannot load changes nothing.
      auto load = caller.GetDialect()->GetCommands().Get("load");
      if (!load) return {0, Error("FILE NOT FOUND")};
      TokenList name;
      name.Open = true;
      name.Push(value);
      if (Error lerr = load->Execute(env, caller, name, scope, LPC).second) return {0, lerr};
      // A file run from inside a program skips this wipe.
      if (direct) resetState(caller);
    } else if (value) {
      // RUN 0 passes the check below and leaves the counter on the line Run chose, yet it still
      // counts as a given line, so the loop stack is not cleared further down.
      startLine = value->AsInteger();
      fromBeginning = false;
      // A line the program does not have fails as GOTO's does, before anything is reset.
      if (startLine > 0 && !caller.GetCode().Get(startLine).second)
        return {0, MissingLine({.line = startLine, .text = value->Content})};
    }
  }

  memory::MemoryMap& mm = caller.GetMemoryMap();
  const int slot = RunSlot(caller);
  mm.SetPaddleMap(slot, {});
  for (int n = 0; n < 4; ++n) mm.IntSetPaddleValue(slot, n, 0);
  mm.IntSetZeroPageState(slot, 0);
  mm.IntSetPDState(slot, 0);
  caller.SetBreakable(true);
  // The remainder folds the slot into 0 to 9: slot 12 uses entry 2.
  for (auto& target : hardware::PDL_TARGET[static_cast<size_t>(slot % 10)]) target.store(0, std::memory_order_relaxed);

  apple2helpers::TrashCPU(caller);
  kfmt::Printf("About to run\n");
  caller.Run(false);
  kfmt::Printf("curent run state: %v\n", types::String(caller.GetState()));
  fixMemoryPtrs(caller);
  auto pc = caller.GetPC();
  // Changed on the counter fetched after Run, so the requested line replaces whatever line Run
  // set.
  if (startLine > 0) pc->Line = startLine;
  // The counter is set here: the run loop must not step past the first statement.
  pc->SubIndex = -1;
  if (fromBeginning) caller.GetLoopStack()->Clear();
  caller.SetFirstString("");
  // Raised only around this reload, so code that reads the shared flag can tell it from the reload
  // in resetState.
  types::WarmStart.store(true);
  (void)caller.LoadSpec(caller.GetSpec());
  types::WarmStart.store(false);
  configureCPUMode(caller);
  RunNamed("text", env, caller, scope, LPC);
  caller.SetMemory(int64_t{0xC05F}, 0);
  ResetCameras(caller);
  return {0, {}};
}

}  // namespace kestrodyn::applesoft
