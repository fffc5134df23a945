// @textdraw.print: the machine helpers' graphics text.
#include "core/dialect/plus/plus_text_draw_print.h"

#include "core/dialect/plus/support.h"
#include "core/hardware/apple2helpers/graphics_text.h"

namespace kestrodyn::plus {

PlusTextDrawPrint::PlusTextDrawPrint() {
  Name = "CubePlot";
  MinParams = 1;
  MaxParams = 1;
  Stack->Open = true;
}

Error PlusTextDrawPrint::FunctionExecute(const types::TokenList& params) {
  // Another number of values draws nothing, and is no failure to show.
  if (CoreFunction::FunctionExecute(params)) return {};
  const std::string text = Stack->Pop()->Content;
  if (interfaces::Interpretable* ent = GetEntity()) apple2helpers::DrawGraphicsText(*ent, text);
  PushNumber(*this, 1);
  return {};
}

}  // namespace kestrodyn::plus
