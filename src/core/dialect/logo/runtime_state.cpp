// Logo's freeze hooks: the run state mirrored into the slot's words before a save state and taken back after a
// thaw, and the workspace a save state carries beside memory: the procedures with their text, the names and
// property lists outside any call, and the turtle. A run goes on from a thaw only when it ran the numbered lines
// outside any procedure: a call frame would return into a procedure body the thaw did not rebuild.
#include <algorithm>
#include <string>
#include <vector>

#include "core/dialect/dyna_code.h"
#include "core/dialect/logo/dialect_logo.h"
#include "core/dialect/runtime_words.h"
#include "core/dialect/token_classes.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interfaces/call_stack.h"
#include "core/interfaces/interpretable.h"
#include "core/interfaces/stack_entry.h"
#include "core/types/entity_state.h"
#include "core/types/layer_record_mapped.h"
#include "core/types/loop_stack.h"
#include "core/types/token_map.h"
#include "core/types/turtle.h"
#include "core/types/vector_buffer.h"
#include "core/types/workspace.h"

namespace kestrodyn::logo {

namespace {

using interfaces::Interpretable;
using types::EntityState;

constexpr int64_t kTextOff = 0xC050;

// Whether the program counter names a statement of the program.
bool namesStatement(const types::Algorithm& code, const types::CodeRef& pc) {
  auto [line, found] = code.Get(pc.Line);
  return found && pc.Statement >= 0 && pc.Statement < static_cast<int64_t>(line.size());
}

// A run of the numbered lines outside any procedure goes on; anything else stops, its stacks emptied.
void keepRunOrStop(Interpretable& ent, bool running, const types::Algorithm& code) {
  const bool goesOn = running && ent.GetStack()->Size() == 0 && namesStatement(code, *ent.GetPC());
  if (!goesOn) {
    ent.GetStack()->Clear();
    ent.GetLoopStack()->Clear();
  }
  ent.SetState(goesOn ? EntityState::RUNNING : EntityState::STOPPED);
}

// The slot's turtle; none without a vector layer.
types::Turtle* turtleOf(Interpretable& ent) {
  auto [layer, found] = ent.GetGFXLayerByID("VCTR");
  if (!found || !layer || !layer->VControl) return nullptr;
  return layer->VControl->Turtle.get();
}

}  // namespace

void DialectLogo::UpdateRuntimeState(Interpretable& ent) { dialect::WriteRuntimeWords(ent); }

void DialectLogo::PreFreeze(Interpretable& ent) { UpdateRuntimeState(ent); }

void DialectLogo::PostThaw(Interpretable& ent) {
  // The read is the soft switch that leaves text mode.
  (void)ent.GetMemory(kTextOff);
  const std::vector<uint64_t> image = ReadProgramImage(ent);
  types::Algorithm code;
  code.Changed = true;
  if (!image.empty()) code = ParseMemoryRepresentation(image);
  ent.SetCode(code);

  apple2helpers::ResyncCursor(ent);
  ent.SaveCPOS();
  const uint64_t stateWord = dialect::ReadRuntimeWords(ent);
  keepRunOrStop(ent, stateWord == static_cast<uint64_t>(EntityState::RUNNING), code);
}

std::shared_ptr<types::Workspace> DialectLogo::FreezeWorkspace(Interpretable& ent) {
  auto ws = std::make_shared<types::Workspace>();
  // Commands before reporters, each by name, as SAVE writes them: defined again in this order, a reporter's name
  // in a command's body reads as its call.
  for (const auto* table : {&DynaCommands, &DynaFunctions}) {
    std::vector<std::string> keys;
    for (const auto& [key, item] : *table) keys.push_back(key);
    std::sort(keys.begin(), keys.end());
    for (const std::string& key : keys) {
      auto proc = std::dynamic_pointer_cast<dialect::DynaCode>(table->at(key));
      if (!proc) continue;
      types::WorkspaceProcedure& p = ws->Procedures.emplace_back();
      p.Name = proc->Name;
      for (const types::TokenPtr& input : proc->Params.Content)
        if (input->Type == types::TokenType::VARIABLE) p.Inputs.push_back(input->Content);
      p.Lines = proc->RawCode;
      p.Reporter = table == &DynaFunctions;
      p.Buried = proc->Hidden;
    }
  }
  // Inside a call the names outside it are the first frame's; the values are copied, as they stand now.
  ws->Names = std::make_shared<types::TokenMap>();
  const auto& stack = ent.GetStack();
  if (stack && stack->Size() > 0 && stack->Content[0] && stack->Content[0]->DataMap) {
    for (const auto& [key, value] : stack->Content[0]->DataMap->Content)
      if (value) ws->Names->Content[key] = types::MakeToken(*value);
  } else {
    for (const std::string& key : ent.GetDataNames())
      if (auto value = ent.GetData(key)) ws->Names->Content[key] = types::MakeToken(*value);
  }
  if (types::Turtle* t = turtleOf(ent)) {
    ws->Turtle = std::make_shared<types::WorkspaceTurtle>(types::WorkspaceTurtle{
        .Track = t->Track, .Position = {t->Position.x, t->Position.y, t->Position.z}, .BoundsMode = t->BoundsMode});
  }
  return ws;
}

void DialectLogo::ThawWorkspace(Interpretable& ent, const types::Workspace& ws) {
  // The frames the state kept would return into this dialect's procedures as they were read then.
  keepRunOrStop(ent, ent.GetState() == EntityState::RUNNING, ent.GetCode());
  if (ent.GetState() != EntityState::RUNNING) {
    ent.BufferEmpty();
    ent.SetNeedsPrompt(true);
  }
  for (const types::WorkspaceProcedure& p : ws.Procedures) {
    DefineProc(p.Name, p.Inputs, JoinedLines(p.Lines));
    if (!p.Buried) continue;
    const dialect::DynaMap& table = p.Reporter ? DynaFunctions : DynaCommands;
    if (auto it = table.find(dialect::Lower(p.Name)); it != table.end() && it->second) it->second->SetHidden(true);
  }
  if (ws.Names) {
    ent.ClearData();
    for (const auto& [key, value] : ws.Names->Content)
      if (value) ent.SetData(key, types::MakeToken(*value));
  }
  if (types::Turtle* t = turtleOf(ent); t && ws.Turtle) {
    t->Track = ws.Turtle->Track;
    t->BoundsMode = ws.Turtle->BoundsMode;
    t->Invalidate();
    (void)t->Render();
    // Where SETPOS put it stands until the next move, as before the save.
    t->Position = {ws.Turtle->Position[0], ws.Turtle->Position[1], ws.Turtle->Position[2]};
  }
}

void DialectLogo::ThawVideoConfig(Interpretable& ent) { apple2helpers::RestoreSoftSwitches(ent); }

void DialectLogo::HomeLeft(Interpretable& ent) { apple2helpers::HomeLeft(ent); }

void DialectLogo::DumpState(Interpretable&) {}

}  // namespace kestrodyn::logo
