// @cursor.pop{}: moves the cursor to the cell last pushed and takes it off the stack; an empty stack is left alone.
#pragma once

#include "core/dialect/plus/cursor_command.h"
#include "core/hardware/apple2helpers/apple2helpers.h"

namespace kestrodyn::plus {

class PlusPopCursor final : public CursorCommand {
 public:
  PlusPopCursor() : CursorCommand(&apple2helpers::TextPopCursor) {}
};

}  // namespace kestrodyn::plus
