// @textdraw.inverse{flag}: anything but 0 draws the inverse glyphs.
#pragma once

#include "core/dialect/plus/pen_command.h"

namespace kestrodyn::plus {

class PlusTextDrawInverse final : public PenCommand {
 public:
  PlusTextDrawInverse() : PenCommand(1) {}

 protected:
  void Apply(apple2helpers::PixelTextPen& pen) override { pen.Inverse = Next() != 0; }
};

}  // namespace kestrodyn::plus
