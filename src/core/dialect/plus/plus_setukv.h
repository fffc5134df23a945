// @user.setkey{key, value}: stores the value under the key in the user's store.
#pragma once

#include "core/dialect/plus/key_value_write.h"

namespace kestrodyn::plus {

class PlusSetUKV final : public KeyValueWrite {
 public:
  PlusSetUKV() : KeyValueWrite("SKU") {}
};

}  // namespace kestrodyn::plus
