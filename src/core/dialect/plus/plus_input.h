// @system.nbi: a line read from the keyboard while the program keeps running.
#pragma once

#include <string>
#include <vector>

#include "core/dialect/core_function.h"
#include "runestring/rune_string.h"

namespace kestrodyn::plus {

// @system.nbi{prompt, var, max}, called once per turn of a program's loop: the first call starts an input at the
// cursor and returns at once; each later call takes at most one key (Backspace removes, Return assigns the text to
// the variable named by var and ends the input, Ctrl-C is ignored), redraws the prompt, the last max characters
// typed and a cursor mark where the input started, puts the cursor back and waits 100 ms. Gives the empty text.
// In an expression it changes nothing.
class PlusInput : public dialect::CoreFunction {
 public:
  PlusInput();
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override {
    return {types::TokenType::STRING, types::TokenType::STRING, types::TokenType::NUMBER};
  }
  std::string Syntax() { return "INPUT{prompt,var,max}"; }

  // One input for every call through this registration.
  bool InProgress = false;
  std::string CVar;
  runestring::RuneString Content;
  std::string Prompt;
  int cx = 0, cy = 0;
  int64_t maxwidth = 0;

 private:
  // Takes the waiting key, if any; true when it was Return.
  bool TakeKey(interfaces::Interpretable& ent);
  void Assign(interfaces::Interpretable& ent);
  void Redraw(interfaces::Interpretable& ent);
};

}  // namespace kestrodyn::plus
