// SPLITSCREEN and SS, FULLSCREEN and FS: the vector layer shown, with the text in the bottom four lines or hidden.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "core/dialect/command.h"

namespace kestrodyn::logo {

class StandardCommandGRAPHICS : public dialect::Command {
 public:
  bool Split = false;  // text in the bottom four lines
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>& env,
                                    interfaces::Interpretable& caller, const types::TokenList& tokens,
                                    std::shared_ptr<types::Algorithm> scope, types::CodeRef LPC) override;
  std::string Syntax() override { return "GRAPHICS"; }
};

}  // namespace kestrodyn::logo
