// DRAW s AT x, y: shape s of the table at $E8/$E9 in the hi-res colour, turned by ROT= and sized
// by SCALE=; without AT at the last point.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "core/dialect/command.h"

namespace kestrodyn::applesoft {

class StandardCommandDRAW : public dialect::Command {
 public:
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>& env,
                                    interfaces::Interpretable& caller, const types::TokenList& tokens,
                                    std::shared_ptr<types::Algorithm> scope, types::CodeRef LPC) override;
  std::string Syntax() override { return "DRAW <shape> AT <x>, <y>"; }
};

// DRAW with draw, XDRAW without (every point inverted).
Error DrawShape(interfaces::Interpretable& caller, const types::TokenList& tokens, bool draw);

}  // namespace kestrodyn::applesoft
