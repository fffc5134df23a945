// The key table of the extension commands: every key a program writes after "@" (the two BASICs) or bare (Logo
// and the shell), the command type bound to it and the dialects that register it. A row joins as its type is built.
//
//   plus::Register(*this, plus::kApplesoft);     // in a dialect's Init: "@audio" "tone{" and the rest
//   const plus::Row* row = plus::FindType("PlusNoBreak");   // the shell's plain command words
//   auto command = row->Make();                  // a new object, as every registration makes
//
// Every registration builds its own object, also where one type is bound to two keys.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string_view>

namespace kestrodyn::dialect {
class CoreFunction;
class Dialect;
}  // namespace kestrodyn::dialect
namespace kestrodyn::interfaces {
class Functioner;
}

namespace kestrodyn::plus {

// The dialects, one bit each.
enum : unsigned { kApplesoft = 1, kInteger = 2, kLogo = 4, kShell = 8 };
using DialectSet = unsigned;

struct Row {
  std::string_view Family;  // without "@"
  std::string_view Name;    // with its "{"
  std::string_view Type;
  int Subsystem = 20;
  DialectSet Dialects = 0;
  std::shared_ptr<dialect::CoreFunction> (*Make)() = nullptr;
};

std::span<const Row> Rows();
// The first row bound to the type; none when the type is not built.
const Row* FindType(std::string_view type);

// Registers every key of the dialect's set in d (the BASICs write the family with "@").
void Register(dialect::Dialect& d, DialectSet dialect);
// The same with objects from make; a row it makes nothing for is left out.
using Maker = std::function<std::shared_ptr<interfaces::Functioner>(const Row&)>;
void Register(dialect::Dialect& d, DialectSet dialect, const Maker& make);

}  // namespace kestrodyn::plus
