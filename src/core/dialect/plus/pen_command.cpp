// The pixel-text pen commands' common frame.
#include "core/dialect/plus/pen_command.h"

#include "core/dialect/plus/support.h"

namespace kestrodyn::plus {

PenCommand::PenCommand(int count) : count_(count) {
  Name = "CubePlot";
  MinParams = count;
  MaxParams = count;
  Stack->Open = true;
}

int PenCommand::Next() { return ClampInt(Stack->Shift()->AsInteger()); }

Error PenCommand::FunctionExecute(const types::TokenList& params) {
  // Another number of values changes nothing, and is no failure to show or to stop a program for.
  if (CoreFunction::FunctionExecute(params)) return {};
  interfaces::Interpretable* ent = GetEntity();
  if (!ent) return {};
  const int slot = SlotOf(*ent);
  apple2helpers::PixelTextPen pen = apple2helpers::GetPixelTextPen(slot);
  Apply(pen);
  apple2helpers::SetPixelTextPen(slot, pen);
  Stack->Clear();
  PushNumber(*this, 1);
  return {};
}

}  // namespace kestrodyn::plus
