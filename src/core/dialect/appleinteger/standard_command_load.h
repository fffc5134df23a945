// LOAD of Integer BASIC: a program file found as name.z, .a, .i, then .bat, .apl, .int, read, the slot switched to
// the file's language, its numbered lines stored; "!" takes the slot's feed buffer and "@" the clipboard.
//
//   LOAD HELLO        hello.i from the work folder, or hello.a after switching to Applesoft
//   fixMemoryPtrs(ent);   // image below $9600, variables afresh
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "core/dialect/command.h"

namespace kestrodyn::appleinteger {

class StandardCommandLOAD : public dialect::Command {
 public:
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>& env,
                                    interfaces::Interpretable& caller, const types::TokenList& tokens,
                                    std::shared_ptr<types::Algorithm> scope, types::CodeRef LPC) override;
  std::string Syntax() override { return "LOAD \"<filename>\""; }
};

// Writes the image of the interpreter's program below $9600 and installs a new variable manager. The lines whose
// records would reach the variable area are dropped first ("MEM FULL ERR"). With keepVariables the variables
// defined stay when their records walk below the new image; otherwise, and always without it, they start empty.
Error fixMemoryPtrs(interfaces::Interpretable& ent, bool keepVariables);
void fixMemoryPtrs(interfaces::Interpretable& ent);

}  // namespace kestrodyn::appleinteger
