// The steps the property-list primitives share: the object's key, finding a pair, the entry made ready to change and
// stored back.
#include "core/dialect/logo/property_lists.h"

#include "core/dialect/logo/values.h"
#include "core/dialect/token_classes.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::logo {

using types::Token;
using types::TokenList;
using types::TokenPtr;

// A property list is one flat list of names and values in turn, such as [color red size 5], kept
// in the entity's data under the object's name with a colon in front. A change takes an entry from
// EditableEntry, finds the pair with PropertyIndex, and hands the entry to StoreEntry.
std::string PropertyKey(std::string_view object) {
  if (object.starts_with(':')) return std::string(object);
  return ":" + std::string(object);
}

// Stepping by two compares names and skips values: in [a b c], "a" gives 0, with its value at
// index 1, while "b" and the unpaired "c" give -1.
int PropertyIndex(const TokenList& pairs, std::string_view property) {
  const std::string want = dialect::Lower(property);
  for (size_t i = 0; i + 1 < pairs.Content.size(); i += 2)
    if (dialect::Lower(pairs.Content[i]->Content) == want) return static_cast<int>(i);
  return -1;
}

// Covers the odd last name that PropertyIndex passes over. The size test comes first, so back() is
// not reached on an empty list.
bool LastPropertyWithoutValue(const TokenList& pairs, std::string_view property) {
  return pairs.Content.size() % 2 == 1 && dialect::EqualFold(pairs.Content.back()->Content, property);
}

TokenPtr OpenShallowCopy(const TokenPtr& value) {
  if (!value || !IsList(*value) || (value->List && value->List->Open)) return value;
  auto copy = types::MakeToken(*value);
  copy->List = std::make_shared<TokenList>();
  copy->List->Open = true;
  if (value->List) copy->List->Content = value->List->Content;
  return copy;
}

// A result that is null or not a list gets the wrongCount error too, even when count is 1.
Result<std::vector<TokenPtr>> PropertyInputs(interfaces::Interpretable& ent, const TokenList& tokens, size_t count,
                                             const char* wrongCount) {
  if (tokens.Size() == 0) return Error("I NEED A VALUE");
  auto [value, err] = ent.GetDialect()->ParseTokensForResult(ent, tokens);
  if (err) return err;
  if (!value || !IsList(*value) || !value->List || value->List->Content.size() != count) return Error(wrongCount);
  return value->List->Content.ToVector();
}

// A missing entry starts as an empty list. The token is copied, but a list already open is not
// copied here.
Result<TokenPtr> EditableEntry(interfaces::Interpretable& ent, const std::string& key) {
  const TokenPtr found = ent.GetData(key);
  if (!found) return NewList({});
  if (!IsList(*found)) return Error("I NEED A LIST");
  auto entry = types::MakeToken(*found);
  if (!entry->List) {
    entry->List = std::make_shared<TokenList>();
    entry->List->Open = true;
    return entry;
  }
  return OpenShallowCopy(entry);
}

// The entry must not be null, and it is marked before it is stored.
void StoreEntry(interfaces::Interpretable& ent, const std::string& key, const TokenPtr& entry) {
  entry->IsPropList = true;
  ent.SetData(key, entry);
}

}  // namespace kestrodyn::logo
