// @dos.mount: a DSK image of the working folder shown as a disk volume.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @dos.mount{path,drive}: the image becomes "/disk0/" (drive 0) or "/disk1/" (drive 1) and the working folder; a
// name that is no DSK image, or an image the disk layer refuses, changes nothing.
class PlusMount : public dialect::CoreFunction {
 public:
  PlusMount();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::STRING}; }
  std::string Syntax() { return "CD{path}"; }
};

}  // namespace kestrodyn::plus
