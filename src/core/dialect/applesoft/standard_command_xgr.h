// XGR (keyword HGR4): the 280 x 160 extended-colour layer above four text lines, cleared, as the
// drawing page.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "core/dialect/command.h"

namespace kestrodyn::applesoft {

class StandardCommandXGR : public dialect::Command {
 public:
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>& env,
                                    interfaces::Interpretable& caller, const types::TokenList& tokens,
                                    std::shared_ptr<types::Algorithm> scope, types::CodeRef LPC) override;
  std::string Syntax() override { return "XGR"; }
};

// XGR and XGR2: the layer shown (with or without the text strip), drawn on and cleared; the cursor to the left.
void ShowExtended(interfaces::Interpretable& caller, const char* page, bool split, int height);

}  // namespace kestrodyn::applesoft
