// The values a name is given.
#include "core/dialect/logo/name_key.h"

#include <memory>

#include "core/types/token_list.h"

namespace kestrodyn::logo {

// Null, non-lists and open lists come back as the same pointer. The copy is shallow: its items,
// nested lists included, are still shared with the line.
types::TokenPtr StoredValue(types::TokenPtr value) {
  if (!value || value->Type != types::TokenType::LIST || (value->List && value->List->IsOpen())) return value;
  auto copy = types::MakeToken(*value);
  copy->List = std::make_shared<types::TokenList>();
  if (value->List) copy->List->Content = value->List->Content;
  copy->List->Open = true;
  return copy;
}

}  // namespace kestrodyn::logo
