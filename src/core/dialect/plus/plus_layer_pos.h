// @layer.pos: places one layer, or every layer, of a slot.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// The slot a layer command acts on: slotid when it is 0 to 9, else the own slot.
int LayerSlot(interfaces::Interpretable& ent, int64_t slotid);

// A percentage across (x) or down (y) the picture as a layer offset in its own units: p / 100 * span - shift in
// single precision, truncated, its low 16 bits; so x 13 gives 8 and y 0 gives -8.
int16_t LayerOffset(int64_t percent, float span, float shift);

// @layer.pos{slotid, id, x, y, z}: the text layer of that id, else the graphics layer of that id, or with id "*"
// every layer of the slot, gets the position (x, y) in percent of the picture; z has no effect. An id that names
// no layer changes nothing. In an expression nothing changes. Gives the text 1.
class PlusLayerPos final : public dialect::CoreFunction {
 public:
  PlusLayerPos();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override {
    return {types::TokenType::STRING, types::TokenType::NUMBER, types::TokenType::NUMBER, types::TokenType::NUMBER};
  }
  std::string Syntax() { return "LAYER.POS{id,x,y,z}"; }
};

}  // namespace kestrodyn::plus
