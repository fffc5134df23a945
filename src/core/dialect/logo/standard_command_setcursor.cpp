// SETCURSOR [column row].
#include "core/dialect/logo/standard_command_setcursor.h"

#include <algorithm>

#include "core/dialect/logo/turtle_steps.h"
#include "core/dialect/logo/values.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::logo {

// Evaluates the input through TurtleInput, takes the first two list elements as column and row and
// stores them in memory cells 36 and 37, where the Apple II keeps its text cursor. Elements after
// the second are ignored, and on an error neither cell is written.
std::pair<int64_t, Error> StandardCommandSETCURSOR::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                            interfaces::Interpretable& caller,
                                                            const types::TokenList& tokens,
                                                            std::shared_ptr<types::Algorithm>, types::CodeRef) {
  auto value = TurtleInput(caller, tokens);
  if (!value) return {0, value.Err()};
  const types::Token& list = **value;
  // IsList can hold for a token whose List pointer is null, so the pointer is tested before
  // Size().
  if (!IsList(list) || !list.List || list.List->Size() < 2) return {0, Error("I NEED A LIST")};
  // The cells hold a byte each; the machine keeps the cursor inside the window from there.
  auto cell = [&](int k) {
    // The clamp comes before the unsigned cast: -5 becomes 0 and 300 becomes 255, where a bare
    // cast would turn -5 into a huge number.
    return static_cast<uint64_t>(
        std::clamp<int64_t>(TurtleWholeNumber(*list.List->Content[static_cast<size_t>(k)]), 0, 255));
  };
  caller.SetMemory(36, cell(0));
  caller.SetMemory(37, cell(1));
  return {0, {}};
}

}  // namespace kestrodyn::logo
