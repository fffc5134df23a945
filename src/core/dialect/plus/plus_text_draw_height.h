// @textdraw.height{scale}: screen pixels down per font pixel.
#pragma once

#include "core/dialect/plus/pen_command.h"

namespace kestrodyn::plus {

class PlusTextDrawHeight final : public PenCommand {
 public:
  PlusTextDrawHeight() : PenCommand(1) {}

 protected:
  void Apply(apple2helpers::PixelTextPen& pen) override { pen.Height = Next(); }
};

}  // namespace kestrodyn::plus
