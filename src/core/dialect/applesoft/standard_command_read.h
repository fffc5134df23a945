// READ: the next DATA items of the running program into the variables, through the implied assignment.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "core/dialect/command.h"

namespace kestrodyn::applesoft {

class StandardCommandREAD : public dialect::Command {
 public:
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>& env, interfaces::Interpretable& caller,
                                    const types::TokenList& tokens, std::shared_ptr<types::Algorithm> scope,
                                    types::CodeRef LPC) override;
  std::string Syntax() override { return "READ"; }
};

// Whether the text reads as a decimal number, blanks anywhere ignored; on success it becomes that number's text
// without blanks or a leading "+". Used for DATA items and typed replies that go into numeric variables.
bool NumberText(std::string& text);

}  // namespace kestrodyn::applesoft
