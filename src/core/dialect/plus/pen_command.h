// What the @textdraw setting commands share: positional values counted exactly (another count changes nothing and
// shows nothing), the slot's pixel-text pen changed by Apply in both forms, and 1 as the result.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/dialect/core_function.h"
#include "core/hardware/apple2helpers/graphics_text.h"

namespace kestrodyn::plus {

class PenCommand : public dialect::CoreFunction {
 public:
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return std::vector(count_, types::TokenType::NUMBER); }
  std::string Syntax() { return "TEXTDRAW{v}"; }

 protected:
  explicit PenCommand(int count);
  virtual void Apply(apple2helpers::PixelTextPen& pen) = 0;
  // The next value as an integer, saturated to the pen's range.
  int Next();

 private:
  int count_;
};

}  // namespace kestrodyn::plus
