// FLUSH: zeroes the slot's RAM above the zero page: main $0100-$BFFF and the auxiliary 64 K.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "core/dialect/command.h"

namespace kestrodyn::applesoft {

class StandardCommandFLUSH : public dialect::Command {
 public:
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>& env, interfaces::Interpretable& caller,
                                    const types::TokenList& tokens, std::shared_ptr<types::Algorithm> scope,
                                    types::CodeRef LPC) override;
  std::string Syntax() override { return "FLUSH"; }
};

}  // namespace kestrodyn::applesoft
