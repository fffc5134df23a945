// PACKAGE: creates and edits package files (name.q7p at the top of the user folder): CREATE, ADD and DEL entries,
// TAG the package and TAGFILE an entry with a key and value.
//
//   PACKAGE CREATE GAMES               Created GAMES.q7p
//   PACKAGE ADD GAMES F1$,F2$          the files as entries; Updated GAMES.q7p
//   PACKAGE TAGFILE GAMES F1$,K$,V$    the entry's key set
// Only a dialect that binds it has it; its values are evaluated by the calling interpreter.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "core/dialect/command.h"

namespace kestrodyn::applesoft {

class StandardCommandPACKAGE : public dialect::Command {
 public:
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>& env,
                                    interfaces::Interpretable& caller, const types::TokenList& tokens,
                                    std::shared_ptr<types::Algorithm> scope, types::CodeRef LPC) override;
  std::string Syntax() override { return "PACKAGE <ADD|DEL|META> "; }
};

}  // namespace kestrodyn::applesoft
