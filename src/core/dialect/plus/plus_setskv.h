// @system.setkey{key, value}: stores the value under the key in the system's store.
#pragma once

#include "core/dialect/plus/key_value_write.h"

namespace kestrodyn::plus {

class PlusSetSKV final : public KeyValueWrite {
 public:
  PlusSetSKV() : KeyValueWrite("SKS") {}
};

}  // namespace kestrodyn::plus
