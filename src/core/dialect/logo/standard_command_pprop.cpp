// PPROP object property value: puts one pair into the object's property list.
#include "core/dialect/logo/property_lists.h"

#include "core/dialect/logo/dialect_logo.h"
#include "core/dialect/logo/value_support.h"

namespace kestrodyn::logo {

std::pair<int64_t, Error> StandardCommandPPROP::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                        interfaces::Interpretable& caller,
                                                        const types::TokenList& tokens,
                                                        std::shared_ptr<types::Algorithm>, types::CodeRef) {
  auto in = PropertyInputs(caller, tokens, 3, "I NEED 3 VALUES");
  if (!in) return {0, in.Err()};
  const types::TokenPtr& property = (*in)[1];
  const std::string key = PropertyKey((*in)[0]->Content);
  auto entry = EditableEntry(caller, key);
  if (!entry) return {0, entry.Err()};
  types::TokenVector& pairs = (*entry)->List->Content;
  // A literal list would otherwise change in the line it was read from, on every later run of that line.
  types::TokenPtr value = OpenShallowCopy((*in)[2]);
  // The object's own list given as a value would hold itself: every later print or save of it never ends.
  if (ListDepth(*value, kMaxListDepth, (*entry)->List.get()) >= kMaxListDepth) return {0, Error("LIST TOO DEEP")};
  if (const int i = PropertyIndex(*(*entry)->List, property->Content); i >= 0) {
    pairs.set(static_cast<size_t>(i) + 1, std::move(value));
  } else if (pairs.size() + 2 > kMaxPropertyListItems) {
    return {0, Error("LIST TOO LONG")};
  } else if (LastPropertyWithoutValue(*(*entry)->List, property->Content)) {
    pairs.push_back(std::move(value));
  } else {
    // Before a property left over without a value, so that the pairs stay in step.
    pairs.insert(pairs.begin() + static_cast<std::ptrdiff_t>(pairs.size() & ~size_t{1}), {property, value});
  }
  StoreEntry(caller, key, *entry);
  return {0, {}};
}

}  // namespace kestrodyn::logo
