// The process-wide backdrop and splash image names, and what @image.backdrop and @image.splash share: a named
// "image" taken and not used, and the name as the result in both forms. Nothing in the system assigns either name,
// so every report of them is the empty text.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

const std::string& Backdrop();
const std::string& Splash();

class ImageName : public dialect::CoreFunction {
 public:
  using Reader = const std::string& (*)();
  ImageName(const char* name, Reader read);
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::STRING}; }
  std::string Syntax() { return Name + "{image}"; }

 private:
  Reader read_;
};

}  // namespace kestrodyn::plus
