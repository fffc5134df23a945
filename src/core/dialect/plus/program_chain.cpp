// Chaining: the dialect's LOAD, then the program counter at the new first line.
#include "core/dialect/plus/program_chain.h"

#include <memory>

#include "core/interfaces/command_list.h"
#include "core/interfaces/commander.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"
#include "core/types/entity_state.h"

namespace kestrodyn::plus {

Error LoadProgram(interfaces::Interpretable& ent, const std::string& name) {
  auto dia = ent.GetDialect();
  std::shared_ptr<interfaces::Commander> load = dia ? dia->GetCommands().Get("load") : nullptr;
  if (!load) return Error("FILE NOT FOUND");
  types::TokenList tl;
  tl.Open = true;
  tl.Push(types::NewToken(types::TokenType::STRING, name));
  auto scope = std::make_shared<types::Algorithm>(ent.GetCode());
  const auto lpc = ent.GetLPC();
  return load->Execute(nullptr, ent, tl, scope, lpc ? *lpc : types::CodeRef{}).second;
}

void ContinueAtFirstLine(interfaces::Interpretable& ent) {
  const int64_t first = ent.GetCode().GetLowIndex();
  if (first < 0) {
    // There is no line -1 to run on at.
    ent.EndProgram();
    return;
  }
  auto pc = ent.GetPC();
  if (!pc) return;
  pc->Line = first;
  pc->Statement = 0;
  pc->Token = 0;
  // The run loop must not step past the first statement once the calling statement returns.
  pc->SubIndex = -1;
  ent.SetPC(pc);
  ent.SetState(types::EntityState::RUNNING);
}

}  // namespace kestrodyn::plus
