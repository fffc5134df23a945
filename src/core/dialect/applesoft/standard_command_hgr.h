// HGR: hi-res page 1 above four text lines, cleared, as the drawing page.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "core/dialect/command.h"

namespace kestrodyn::applesoft {

class StandardCommandHGR : public dialect::Command {
 public:
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>& env,
                                    interfaces::Interpretable& caller, const types::TokenList& tokens,
                                    std::shared_ptr<types::Algorithm> scope, types::CodeRef LPC) override;
  std::string Syntax() override { return "HGR"; }
};

// The steps of HGR, HGR2 and HGR3 after any text change: the switches, the page drawn on, its clear, the cursor
// at the window's left edge.
void ShowHires(interfaces::Interpretable& caller, std::initializer_list<int64_t> switches, const char* page);

}  // namespace kestrodyn::applesoft
