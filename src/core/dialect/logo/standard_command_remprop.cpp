// REMPROP object property: takes one pair out of the object's property list.
#include "core/dialect/logo/property_lists.h"

namespace kestrodyn::logo {

// Evaluates an object and a property, fetches the object's list for editing, removes the property
// and stores the list back. A property that is not there is no error.
std::pair<int64_t, Error> StandardCommandREMPROP::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                          interfaces::Interpretable& caller,
                                                          const types::TokenList& tokens,
                                                          std::shared_ptr<types::Algorithm>, types::CodeRef) {
  auto in = PropertyInputs(caller, tokens, 2, "I NEED 2 VALUES");
  if (!in) return {0, in.Err()};
  const std::string& property = (*in)[1]->Content;
  const std::string key = PropertyKey((*in)[0]->Content);
  auto entry = EditableEntry(caller, key);
  if (!entry) return {0, entry.Err()};
  types::TokenVector& pairs = (*entry)->List->Content;
  if (const int i = PropertyIndex(*(*entry)->List, property); i >= 0) {
    // The index is that of the name, with its value right after it: in [A 1 B 2], removing B finds
    // 2 and erases items 2 and 3, leaving [A 1].
    pairs.erase(pairs.begin() + i, pairs.begin() + i + 2);
  } else if (LastPropertyWithoutValue(*(*entry)->List, property)) {
    // A name left at the end without a value has no partner to erase.
    pairs.pop_back();
  }
  StoreEntry(caller, key, *entry);
  return {0, {}};
}

}  // namespace kestrodyn::logo
