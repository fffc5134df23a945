// The extension commands that the languages share: every command is a function object on the function base,
// registered by each language under its family and name. This header holds @audio.tone.
//
//   auto tone = std::make_shared<plus::PlusSound>();      // "SOUND", exactly two values
//   tone->SetEntity(&interpreter);
//   Error err = tone->FunctionExecute(values);           // pitch (Hz), duration (ms): plays, then waits
//   auto one = tone->GetStack()->Pop();                  // the result "1"
//
// A command runs on the task of the interpreter it is given and blocks that task while it waits.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

// @audio.tone{pitch, duration}: writes the duration and then the pitch into the slot's speaker tone cells, where the
// front end picks them up and plays the tone, then waits out the duration on the slot's task. A duration of zero or
// less is written as 0 (a tone that stops at once) and waits nothing; the slot's interrupt or restart cell ends
// the wait early.
class PlusSound : public dialect::CoreFunction {
 public:
  PlusSound();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override {
    return {types::TokenType::NUMBER, types::TokenType::NUMBER};
  }
  std::string Syntax() { return "SOUND{f,delay}"; }
};

}  // namespace kestrodyn::plus
