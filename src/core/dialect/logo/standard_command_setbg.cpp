// SETBG n.
#include "core/dialect/logo/standard_command_setbg.h"

#include <algorithm>
#include <limits>

#include "core/dialect/logo/turtle_steps.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interfaces/interpretable.h"
#include "core/memory/memory_map.h"
#include "core/types/layer_record_mapped.h"

namespace kestrodyn::logo {

// Picks an entry from the palette of the "VCTR" layer by the input number, wrapped to the
// palette's size, and makes it the background colour in the memory map.
std::pair<int64_t, Error> StandardCommandSETBG::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                        interfaces::Interpretable& caller,
                                                        const types::TokenList& tokens,
                                                        std::shared_ptr<types::Algorithm>, types::CodeRef) {
  auto value = TurtleInput(caller, tokens);
  if (!value) return {0, value.Err()};
  const int64_t n = TurtleWholeNumber(**value);
  const auto layer = apple2helpers::GETGFX(caller, "VCTR");
  const uint64_t size = layer->GetPaletteSize();
  // An empty palette names no colour; a negative n counts back from the end.
  if (size == 0) return {0, {}};
  // Capped before the cast, since a larger unsigned size would turn negative.
  const auto s = static_cast<int64_t>(std::min<uint64_t>(size, std::numeric_limits<int64_t>::max()));
  int64_t entry = n % s;
  // The remainder takes the sign of n: with 16 entries, -1 gives -1 and then 15, while 17 gives 1
  // directly.
  if (entry < 0) entry += s;
  // GetPaletteColor is called with an int, so a larger index must not reach the cast.
  if (entry > std::numeric_limits<int>::max()) return {0, {}};
  const auto colour = layer->GetPaletteColor(static_cast<int>(entry));
  // When the layer gives no colour, the old background stays.
  if (colour) caller.GetMemoryMap().SetBGColor(colour->Red, colour->Green, colour->Blue, colour->Alpha);
  return {0, {}};
}

}  // namespace kestrodyn::logo
