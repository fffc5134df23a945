// @textdraw.color{colour}: the colour of the pixel text, taken modulo the screen's colour count when drawn.
#pragma once

#include "core/dialect/plus/pen_command.h"

namespace kestrodyn::plus {

class PlusTextDrawColor final : public PenCommand {
 public:
  PlusTextDrawColor() : PenCommand(1) {}

 protected:
  void Apply(apple2helpers::PixelTextPen& pen) override { pen.Color = Next(); }
};

}  // namespace kestrodyn::plus
