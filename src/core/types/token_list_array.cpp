// The token list array's checked access.
#include "core/types/token_list_array.h"

#include "base/panic.h"

namespace kestrodyn::types {

TokenList& TokenListArray::Get(int i) {
  if (i < 0 || i >= Size()) throw Panic("token list array index out of range");
  return (*this)[i];
}

const TokenList& TokenListArray::Get(int i) const { return const_cast<TokenListArray*>(this)->Get(i); }

}  // namespace kestrodyn::types
