// @image.backdrop{image}: the backdrop image's name, always empty; changes nothing.
#pragma once

#include "core/dialect/plus/image_name.h"

namespace kestrodyn::plus {

class PlusBackdrop final : public ImageName {
 public:
  PlusBackdrop() : ImageName("BACKDROP", Backdrop) {}
};

}  // namespace kestrodyn::plus
