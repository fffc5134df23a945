// The rows of the key table, in family order, and their registration.
#include "core/dialect/plus/registry.h"

#include <string>
#include <vector>

#include "core/dialect/dialect.h"
#include "core/dialect/plus/plus_sound.h"

namespace kestrodyn::plus {

namespace {

template <class T>
std::shared_ptr<dialect::CoreFunction> Make() {
  return std::make_shared<T>();
}

constexpr DialectSet AI = kApplesoft | kInteger;
constexpr DialectSet AIL = AI | kLogo;

const Row kRows[] = {
    {.Family = "audio", .Name = "tone{", .Type = "PlusSound", .Dialects = AIL, .Make = Make<PlusSound>},
};

}  // namespace

std::span<const Row> Rows() { return kRows; }

const Row* FindType(std::string_view type) {
  for (const Row& row : kRows)
    if (row.Type == type) return &row;
  return nullptr;
}

void Register(dialect::Dialect& d, DialectSet dialect) {
  Register(d, dialect, [](const Row& row) -> std::shared_ptr<interfaces::Functioner> { return row.Make(); });
}

void Register(dialect::Dialect& d, DialectSet dialect, const Maker& make) {
  const std::string prefix = (dialect & (kApplesoft | kInteger)) ? "@" : "";
  for (const Row& row : kRows) {
    if (!(row.Dialects & dialect)) continue;
    if (auto fn = make(row)) d.AddPlusFunction(prefix + std::string(row.Family), std::string(row.Name), std::move(fn));
  }
}

}  // namespace kestrodyn::plus
