// @cursor.show{}: shows the text cursor.
#pragma once

#include "core/dialect/plus/cursor_command.h"
#include "core/hardware/apple2helpers/apple2helpers.h"

namespace kestrodyn::plus {

class PlusShowCursor final : public CursorCommand {
 public:
  PlusShowCursor() : CursorCommand(&apple2helpers::TextShowCursor) {}
};

}  // namespace kestrodyn::plus
