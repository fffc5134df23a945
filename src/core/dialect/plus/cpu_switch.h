// What the four processor switches share: a named value "enabled" (0 when absent), applied only in statement form;
// 1 as the result in both forms.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

class CpuSwitch : public dialect::CoreFunction {
 public:
  // cell: the switch word of the slot's area that Apply writes, 128 for on and 0 for off.
  explicit CpuSwitch(int cell = 0);
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {}; }
  std::string Syntax() { return "SETCLASSICCPU{}"; }

 protected:
  virtual void Apply(interfaces::Interpretable& ent, bool on);

 private:
  int cell_;
};

}  // namespace kestrodyn::plus
