// Registration of commands, functions and extension commands in the base.
#include "core/dialect/dialect.h"

#include <cctype>

#include "core/dialect/token_classes.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interfaces/dyna_coder.h"

namespace kestrodyn::dialect {

// Keeps the base's tables of built-in and user-defined code, and passes cursor and window requests
// on to the machine helpers. Each registration changes its table first and renews Maker last.
// User-defined commands and functions sit in two maps that are emptied together and searched by
// exact name, while the listings give command names in upper case.
void Dialect::AddCommand(const std::string& keyword, std::shared_ptr<interfaces::Commander> command) {
  Commands.Put(Lower(keyword), std::move(command));
  Maker.Renew();
}

void Dialect::AddFunction(const std::string& name, std::shared_ptr<interfaces::Functioner> function) {
  Functions.Put(Lower(name), std::move(function));
  Maker.Renew();
}

void Dialect::AddPlusFunction(const std::string& family, const std::string& name,
                              std::shared_ptr<interfaces::Functioner> function) {
  // The first Put gets a copy and the second takes the pointer by move, so swapping them would
  // file an empty function under the family. Only the name is folded here; family is used as given
  // in both tables.
  PlusFunctions.Content[family].Put(Lower(name), function);
  ShadowPlusFunctions.Put(family + "." + name, std::move(function));
  Maker.Renew();
}

void Dialect::SetThrottle(float throttle) {
  // CostWait divides 100 by this value, so a zero leaves the previous setting standing. At 50, a
  // cost of 1000 waits 2000 ns.
  if (throttle != 0) Throttle = throttle;
}

std::pair<int64_t, types::TokenListPtr> Dialect::GetCompletions(interfaces::Interpretable&,
                                                                const runestring::RuneString&, int64_t) {
  auto list = std::make_shared<types::TokenList>();
  list->Open = true;
  return {0, list};
}


void Dialect::CleanDynaCommands() {
  // UserCommands is a separate map and keeps its entries.
  DynaCommands = DynaMap();
  DynaFunctions = DynaMap();
}

namespace {

std::shared_ptr<interfaces::DynaCoder> FindExact(const DynaMap& map, const std::string& name) {
  // Names are folded when they are added, so the caller must pass lower case: "Foo" misses an item
  // stored as "foo".
  const auto it = map.find(name);
  return it == map.end() ? nullptr : it->second;
}

std::vector<std::string> UpperNames(const DynaMap& map, bool publicOnly) {
  std::vector<std::string> names;
  names.reserve(map.size());
  for (const auto& [name, item] : map) {
    // An entry without an item cannot be asked whether it is hidden, so it is listed even when
    // publicOnly is set.
    if (publicOnly && item && item->IsHidden()) continue;
    std::string upper = name;
    // toupper is undefined for negative values, hence the cast of each byte to unsigned first.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    names.push_back(std::move(upper));
  }
  return names;
}

}  // namespace

std::shared_ptr<interfaces::DynaCoder> Dialect::GetDynaCommand(const std::string& name) {
  return FindExact(DynaCommands, name);
}

std::shared_ptr<interfaces::DynaCoder> Dialect::GetDynaFunction(const std::string& name) {
  return FindExact(DynaFunctions, name);
}

std::vector<std::string> Dialect::GetDynamicCommands() { return UpperNames(DynaCommands, false); }
std::vector<std::string> Dialect::GetPublicDynamicCommands() { return UpperNames(DynaCommands, true); }

std::pair<int64_t, int64_t> Dialect::GetRealCursorPos(interfaces::Interpretable& ent) {
  const auto [x, y] = apple2helpers::GetRealCursorPos(ent);
  return {x, y};
}

void Dialect::SetRealCursorPos(interfaces::Interpretable& ent, int64_t x, int64_t y) {
  apple2helpers::SetRealCursorPos(ent, static_cast<int>(x), static_cast<int>(y));
}

std::tuple<int64_t, int64_t, int64_t, int64_t, int64_t, int64_t> Dialect::GetRealWindow(
    interfaces::Interpretable& ent) {
  const auto [a, b, c, d, e, f] = apple2helpers::GetRealWindow(ent);
  return {a, b, c, d, e, f};
}

void Dialect::ThawVideoConfig(interfaces::Interpretable& ent) {
  if (Embedded) Embedded->ThawVideoConfig(ent);
}

}  // namespace kestrodyn::dialect
