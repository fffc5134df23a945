// SAVE: writes the stored program as program text to the file named after it with the language's extension.
//
//   Error err = SaveProgramFile(ent, "Hello");   // /local/hello.apl in Applesoft with work folder /local/
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "core/dialect/command.h"

namespace kestrodyn::interfaces {
class Interpretable;
}

namespace kestrodyn::applesoft {

class StandardCommandSAVE : public dialect::Command {
 public:
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>& env,
                                    interfaces::Interpretable& caller, const types::TokenList& tokens,
                                    std::shared_ptr<types::Algorithm> scope, types::CodeRef LPC) override;
  std::string Syntax() override { return "SAVE \"<filename>\""; }
};

// Saves the interpreter's program under the evaluated name, as SAVE does: the language's save extension added,
// the work folder put in front of a relative name, all in lower case; "Ok: Saved" and the name shown on success.
// An empty program writes nothing and is no error; the file layer's error is returned with nothing shown. A name
// whose last part is dots only, or nothing, names no file: the missing name's error.
Error SaveProgramFile(interfaces::Interpretable& ent, const std::string& name);

// The program in the file form: each line as its number, two blanks and its statements joined by " : ", escaped,
// the lines joined by CR LF with none after the last.
std::string ProgramText(interfaces::Interpretable& ent);

}  // namespace kestrodyn::applesoft
