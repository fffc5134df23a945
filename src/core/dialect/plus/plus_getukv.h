// @user.getkey{key}: the text stored under the key in the user's store.
#pragma once

#include "core/dialect/plus/key_value_read.h"

namespace kestrodyn::plus {

class PlusGetUKV final : public KeyValueRead {
 public:
  PlusGetUKV() : KeyValueRead("GKU") {}
};

}  // namespace kestrodyn::plus
