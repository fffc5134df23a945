// GR2: full-screen lo-res graphics in 40-column text, all rows cleared.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "core/dialect/command.h"

namespace kestrodyn::applesoft {

class StandardCommandGR2 : public dialect::Command {
 public:
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>& env,
                                    interfaces::Interpretable& caller, const types::TokenList& tokens,
                                    std::shared_ptr<types::Algorithm> scope, types::CodeRef LPC) override;
  std::string Syntax() override { return "GR"; }
};

// The steps GR2 and GR3 share after the text mode is set: the clear, the window cells, the switches, the cursor.
void ShowFullLores(interfaces::Interpretable& caller, std::initializer_list<int64_t> switches);

}  // namespace kestrodyn::applesoft
