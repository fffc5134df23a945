// @cursor.hide{}: hides the text cursor.
#pragma once

#include "core/dialect/plus/cursor_command.h"
#include "core/hardware/apple2helpers/apple2helpers.h"

namespace kestrodyn::plus {

class PlusHideCursor final : public CursorCommand {
 public:
  PlusHideCursor() : CursorCommand(&apple2helpers::TextHideCursor) {}
};

}  // namespace kestrodyn::plus
