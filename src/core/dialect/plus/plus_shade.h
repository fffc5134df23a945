// @font.shade{color}: the shade 0 to 7 (the value AND 7) that the text screen packs into every cell it writes from
// now on; text already shown keeps its own.
#pragma once

#include "core/dialect/plus/text_setting.h"
#include "core/hardware/apple2helpers/apple2helpers.h"

namespace kestrodyn::plus {

class PlusShade final : public TextSetting {
 public:
  PlusShade() : TextSetting("BGCOLOR", "0", apple2helpers::SetShade, 7) {}
};

}  // namespace kestrodyn::plus
