// @color.bg (also @font.bgcol){color}: the background colour of the characters printed from now on, 0 when absent;
// stored as given, the cells keep its low four bits.
#pragma once

#include "core/dialect/plus/text_setting.h"
#include "core/hardware/apple2helpers/apple2helpers.h"

namespace kestrodyn::plus {

class PlusBGColor final : public TextSetting {
 public:
  PlusBGColor() : TextSetting("BGCOLOR", "0", apple2helpers::SetBGColor, ~uint64_t{0}) {}
};

}  // namespace kestrodyn::plus
