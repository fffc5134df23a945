// @image.splash{image}: the splash image's name, always empty; changes nothing.
#pragma once

#include "core/dialect/plus/image_name.h"

namespace kestrodyn::plus {

class PlusSplash final : public ImageName {
 public:
  PlusSplash() : ImageName("SPLASH", Splash) {}
};

}  // namespace kestrodyn::plus
