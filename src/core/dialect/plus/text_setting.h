// What @color.fg, @color.bg and @font.shade share: one named number "color" handed to a setting of the slot's text
// screen in statement form only, for the characters written from then on; 0 as the result in both forms.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

class TextSetting : public dialect::CoreFunction {
 public:
  using Setter = void (*)(interfaces::Interpretable&, uint64_t);
  // The setter gets the value AND mask.
  TextSetting(const char* name, const char* fallback, Setter set, uint64_t mask);
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::INTEGER}; }
  std::string Syntax() { return Name + "{color}"; }

 private:
  Setter set_;
  uint64_t mask_;
};

}  // namespace kestrodyn::plus
