// @textdraw.width{scale}: screen pixels across per font pixel.
#pragma once

#include "core/dialect/plus/pen_command.h"

namespace kestrodyn::plus {

class PlusTextDrawWidth final : public PenCommand {
 public:
  PlusTextDrawWidth() : PenCommand(1) {}

 protected:
  void Apply(apple2helpers::PixelTextPen& pen) override { pen.Width = Next(); }
};

}  // namespace kestrodyn::plus
