// Slots, values and requests of the share commands.
#include "core/dialect/plus/share_sessions.h"

#include "core/dialect/core_function.h"
#include "core/dialect/plus/support.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::plus {

// Turns the slot number of a share request into the interpreter to ask, and the answer into the
// command's value. AskSession drives this: it reads the slot with IntAt, resolves it with
// SessionHolder and pushes what ask returns. The range is tested here, ahead of SlotInterpreter's
// own test, so that 10 gives the share commands' message.
Result<std::shared_ptr<interfaces::Interpretable>> SessionHolder(interfaces::Interpretable& ent, int64_t slot,
                                                                 bool innermost) {
  if (slot < 0 || slot > 9) return Error(kSlotOutOfRange);
  auto holder = SlotInterpreter(ent, slot);
  if (!holder.Ok() || !innermost) return holder;
  std::shared_ptr<interfaces::Interpretable> inner = *holder;
  while (auto child = inner->GetChild()) inner = child;
  return inner;
}

int64_t IntAt(const types::TokenList& params, size_t i) {
  // A null entry counts as absent, like a position past the end.
  if (i >= params.Content.size() || !params.Content[i]) return 0;
  return types::Token(*params.Content[i]).AsInteger();
}

std::string TextAt(const types::TokenList& params, size_t i) {
  if (i >= params.Content.size() || !params.Content[i]) return {};
  return params.Content[i]->Content;
}

Error AskSession(dialect::CoreFunction& fn, const types::TokenList& params, bool innermost,
                 const std::function<int64_t(interfaces::Interpretable&)>& ask) {
  // The qualified name bypasses virtual dispatch: a plain call from a command whose override uses
  // AskSession would re-enter that override without end.
  if (Error err = fn.dialect::CoreFunction::FunctionExecute(params)) return err;
  interfaces::Interpretable* ent = fn.GetEntity();
  if (!ent) return {};
  auto holder = SessionHolder(*ent, IntAt(params, 0), innermost);
  if (!holder.Ok()) return holder.Err();
  PushNumber(fn, ask(**holder));
  return {};
}

}  // namespace kestrodyn::plus
