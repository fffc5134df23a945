// @textdraw.pos{x, y}: the left pixel column of the text and the top row of its next line.
#pragma once

#include "core/dialect/plus/pen_command.h"

namespace kestrodyn::plus {

class PlusTextDrawPos final : public PenCommand {
 public:
  PlusTextDrawPos() : PenCommand(2) {}

 protected:
  void Apply(apple2helpers::PixelTextPen& pen) override {
    pen.X = Next();
    pen.Y = Next();
  }
};

}  // namespace kestrodyn::plus
