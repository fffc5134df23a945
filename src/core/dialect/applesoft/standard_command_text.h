// TEXT: back to the full text screen: text display, no extended graphics, the whole grid as the window, the
// cursor at the left edge of its line (scrolled when that was the last) and normal characters.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "core/dialect/command.h"

namespace kestrodyn::applesoft {

class StandardCommandTEXT : public dialect::Command {
 public:
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>& env,
                                    interfaces::Interpretable& caller, const types::TokenList& tokens,
                                    std::shared_ptr<types::Algorithm> scope, types::CodeRef LPC) override;
  std::string Syntax() override { return "TEXT"; }
};

}  // namespace kestrodyn::applesoft
