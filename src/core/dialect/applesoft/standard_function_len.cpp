// LEN.
#include "core/dialect/applesoft/standard_function_len.h"

#include "core/dialect/applesoft/function_values.h"

#include "runestring/rune_string.h"
#include "utils/number.h"

namespace kestrodyn::applesoft {

// Stores the LengthOf count as an integer; scratch is a local that stays alive until the text has
// been counted.
Error StandardFunctionLEN::Apply(std::span<const dialect::Value> args, dialect::Value& out) {
  std::string scratch;
  out.SetInteger(LengthOf(args.back().ContentRef(scratch)));
  return {};
}

}  // namespace kestrodyn::applesoft
