// Property lists: PPROP, GPROP, REMPROP and PPS over the names MAKE writes. An entry is a LIST token with its
// IsPropList flag set whose items are the pairs laid flat: property 1, value 1, property 2, value 2, ...
//
//   pprop "bird "colour "red      gprop "bird "COLOUR  -> red      remprop "bird "colour      pps
//
// Only a property with a value after it counts as a pair; a last item left over in a list of odd length (a list
// MAKE stored) is a property that has no value yet. A name holding a word is no property list: PPROP and REMPROP
// refuse it, GPROP reports the empty list.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"
#include "core/dialect/command.h"
#include "core/dialect/core_function.h"
#include "core/types/token.h"
#include "core/types/token_list.h"

namespace kestrodyn::logo {

// A property list holds at most this many items (properties and values): "LIST TOO LONG".
inline constexpr size_t kMaxPropertyListItems = 1'000'000;

class StandardCommandPPROP : public dialect::Command {
 public:
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>& env,
                                    interfaces::Interpretable& caller, const types::TokenList& tokens,
                                    std::shared_ptr<types::Algorithm> scope, types::CodeRef LPC) override;
  std::string Syntax() override { return "TEXT"; }
};

class StandardCommandREMPROP : public dialect::Command {
 public:
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>& env,
                                    interfaces::Interpretable& caller, const types::TokenList& tokens,
                                    std::shared_ptr<types::Algorithm> scope, types::CodeRef LPC) override;
  std::string Syntax() override { return "TEXT"; }
};

// Every property list of the current frame's names as PPROP lines, in the order of their names.
class StandardCommandPPS : public dialect::Command {
 public:
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>& env,
                                    interfaces::Interpretable& caller, const types::TokenList& tokens,
                                    std::shared_ptr<types::Algorithm> scope, types::CodeRef LPC) override;
  std::string Syntax() override { return "TEXT"; }
};

class StandardFunctionGPROP : public dialect::CoreFunction {
 public:
  std::vector<types::TokenType> FunctionParams() override {
    return {types::TokenType::NUMBER, types::TokenType::NUMBER};
  }
  Error FunctionExecute(const types::TokenList& params) override;
  std::string Syntax() { return "GPROP object"; }
};

// The store key of an object: its text with ":" put in front unless it begins with one.
std::string PropertyKey(std::string_view object);

// The position of the property among the pairs (0, 2, 4, ... with a value after it), its text compared in lower
// case; -1 when no pair has it.
int PropertyIndex(const types::TokenList& pairs, std::string_view property);

// True when the list's last item is left over without a value and is the property.
bool LastPropertyWithoutValue(const types::TokenList& pairs, std::string_view property);

// A list the reader made (closed) as a new open list of the same items, so that a change to it leaves the line it
// was read from as it was; any other value unchanged.
types::TokenPtr OpenShallowCopy(const types::TokenPtr& value);

// PPROP's and REMPROP's inputs evaluated: exactly count values, else wrongCount; "I NEED A VALUE" without tokens.
Result<std::vector<types::TokenPtr>> PropertyInputs(interfaces::Interpretable& ent, const types::TokenList& tokens,
                                                    size_t count, const char* wrongCount);
// The entry under key, ready to change: a copy of the stored token whose list is open (a new open copy of a list
// the reader made), or a new empty list; "I NEED A LIST" when the name holds a word.
Result<types::TokenPtr> EditableEntry(interfaces::Interpretable& ent, const std::string& key);
// The entry marked as a property list and stored in the current frame's names.
void StoreEntry(interfaces::Interpretable& ent, const std::string& key, const types::TokenPtr& entry);

}  // namespace kestrodyn::logo
