// ASC.
#include "core/dialect/applesoft/standard_function_asc.h"

#include "core/dialect/applesoft/function_values.h"

#include <cstdint>

#include "runestring/rune_string.h"
#include "utils/number.h"

namespace kestrodyn::applesoft {

// Stores the code of the first character as an integer; empty text skips the lookup and leaves 0.
Error StandardFunctionASC::Apply(std::span<const dialect::Value> args, dialect::Value& out) {
  std::string scratch;
  const std::string& s = args.back().ContentRef(scratch);
  int64_t code = 0;
  if (!s.empty()) {
    const auto first = static_cast<unsigned char>(s[0]);
    // A byte below 0x80 is its own code, so "A" gives 65 without decoding the whole text into
    // runes.
    code = first < 0x80 ? first : static_cast<int64_t>(runestring::Cast(s).Runes.front());
  }
  out.SetInteger(code);
  return {};
}

}  // namespace kestrodyn::applesoft
