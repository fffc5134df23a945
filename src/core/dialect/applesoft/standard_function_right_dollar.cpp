// RIGHT$.
#include "core/dialect/applesoft/standard_function_right_dollar.h"

#include <cstdint>
#include <string>

#include "core/dialect/applesoft/function_values.h"
#include "runestring/rune_string.h"

namespace kestrodyn::applesoft {

// Turns a count from the end into an inclusive range of positions: 2 of "HELLO" gives 4 to 5,
// "LO".
Error StandardFunctionRIGHTDollar::Apply(std::span<const dialect::Value> args, dialect::Value& out) {
  size_t k = args.size();
  const int64_t n = IntegerOf(args[--k]);
  std::string scratch;
  const std::string& s = args[--k].ContentRef(scratch);
  const int64_t length = LengthOf(s);
  // The range 1 to 0 is empty, so a count of 0 or below yields no characters.
  if (n <= 0)
    SliceInto(s, 1, 0, out);
  else
    SliceInto(s, n >= length ? 1 : length - n + 1, length, out);
  return {};
}

}  // namespace kestrodyn::applesoft
