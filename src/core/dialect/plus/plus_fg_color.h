// @color.fg (also @font.fgcol){color}: the foreground colour of the characters printed from now on, 15 when absent;
// stored as given, the cells keep its low four bits.
#pragma once

#include "core/dialect/plus/text_setting.h"
#include "core/hardware/apple2helpers/apple2helpers.h"

namespace kestrodyn::plus {

class PlusFGColor final : public TextSetting {
 public:
  PlusFGColor() : TextSetting("FGCOLOR", "15", apple2helpers::SetFGColor, ~uint64_t{0}) {}
};

}  // namespace kestrodyn::plus
