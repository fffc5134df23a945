// @cursor.push{}: appends the cursor's cell to the text screen's cursor stack.
#pragma once

#include "core/dialect/plus/cursor_command.h"
#include "core/hardware/apple2helpers/apple2helpers.h"

namespace kestrodyn::plus {

class PlusPushCursor final : public CursorCommand {
 public:
  PlusPushCursor() : CursorCommand(&apple2helpers::TextPushCursor) {}
};

}  // namespace kestrodyn::plus
