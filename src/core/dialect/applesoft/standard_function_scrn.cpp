// SCRN(x, y).
#include "core/dialect/applesoft/standard_function_scrn.h"

#include <string>

#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::applesoft {

// Evaluates both coordinates through the base class and pushes the colour found there, or 0 when
// there is no entity.
Error StandardFunctionSCRN::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  // The arguments come off the Stack in reverse, so y must be popped before x or the point is
  // mirrored.
  const int64_t y = Stack->Pop()->AsInteger();
  const int64_t x = Stack->Pop()->AsInteger();
  auto* ent = GetEntity();
  // Coordinates past the screen wrap around it.
  const uint64_t c =
      ent ? apple2helpers::LOGRGet40(*ent, static_cast<uint64_t>(x), static_cast<uint64_t>(y)) : 0;
  Stack->Push(types::NewToken(types::TokenType::NUMBER, std::to_string(c)));
  return {};
}

}  // namespace kestrodyn::applesoft
