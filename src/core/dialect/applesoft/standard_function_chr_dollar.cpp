// CHR$.
#include "core/dialect/applesoft/standard_function_chr_dollar.h"

#include <cstdint>

#include "core/dialect/applesoft/function_values.h"
#include "runestring/rune_string.h"

namespace kestrodyn::applesoft {

// Checks the code, then builds a one-rune string and stores its encoded text.
Error StandardFunctionCHRDollar::Apply(std::span<const dialect::Value> args, dialect::Value& out) {
  const int64_t n = IntegerOf(args.back());
  // Unicode ends at 0x10FFFF, and 0xD800 to 0xDFFF are surrogate halves, not characters.
  if (n < 0 || n > 0x10FFFF || (n >= 0xD800 && n <= 0xDFFF)) return Error(kIllegalQuantity);
  runestring::RuneString s;
  s.Runes.push_back(static_cast<char32_t>(n));
  out = dialect::Value::String(s.String());
  return {};
}

}  // namespace kestrodyn::applesoft
