// PRINT, PR and TYPE: values in segments split at ";" and ",", numbers in the BASIC form, each character paced by
// the slot's output speed; TYPE leaves the line open.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "core/dialect/command.h"

namespace kestrodyn::logo {

class StandardCommandPRINT : public dialect::Command {
 public:
  bool NoNL = false;  // no line end after the last segment (TYPE)

  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>& env, interfaces::Interpretable& ent,
                                    const types::TokenList& tokens, std::shared_ptr<types::Algorithm> scope,
                                    types::CodeRef position) override;
  std::string Syntax() override { return "PRINT <expression> [<;|>, <expression>]"; }

  // Each character through the character output, then the pause the speed asks; false when a restart, an
  // interrupt or the break key ended the text early.
  static bool PutStr(const std::string& text, interfaces::Interpretable& ent);
  // A restart, an interrupt or the break key (where the slot takes it) asks the output to stop here.
  static bool OutputEnded(interfaces::Interpretable& ent);
  // A value's printed text through PutStr: a number in the BASIC form, a list's elements without its brackets, a
  // quoted word among them in quotes, a nested list in brackets.
  static bool PutValue(const types::Token& v, interfaces::Interpretable& ent);

 private:
  static bool putItems(const types::Token& list, interfaces::Interpretable& ent);
};

}  // namespace kestrodyn::logo
