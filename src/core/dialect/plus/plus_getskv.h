// @system.getkey{key}: the text stored under the key in the system's store.
#pragma once

#include "core/dialect/plus/key_value_read.h"

namespace kestrodyn::plus {

class PlusGetSKV final : public KeyValueRead {
 public:
  PlusGetSKV() : KeyValueRead("GKS") {}
};

}  // namespace kestrodyn::plus
