// INPUT and PINPUT: lines typed on the slot's text screen, or fields of the open DOS text file, into variables
// through the dialect's implied assignment. A reply a variable cannot take prints "?REENTER" and the whole reply is
// read again; text left over after the last variable prints "?EXTRA IGNORED".
//
//   INPUT "NAME";N$       prompt "NAME", no "?" after it
//   INPUT A,B             "?", and "?" again when the reply held one value only
//
// Key waits poll the keyboard register every 10 ms through the injectable clock and end on the slot's interrupt or
// restart cell.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "core/dialect/command.h"

namespace kestrodyn::applesoft {

class StandardCommandINPUT : public dialect::Command {
 public:
  std::string promptString = "?";
  bool HighChars = false;    // typed characters stored with bit 7 set
  bool Masked = false;       // "*" echoed for every typed character
  bool FileMode = false;     // the last line came from the open file or the feed buffer, not the keyboard
  bool Break = false;        // Ctrl-C ended the line
  bool IgnoreComma = false;  // the whole line goes to one variable
  bool NoFunctionNames = false;  // a function's name is no variable to read into (Integer BASIC)
  // The values go through this assignment, else through the dialect's implied one (the shell has none).
  std::shared_ptr<interfaces::Commander> Assign;

  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>& env, interfaces::Interpretable& caller,
                                    const types::TokenList& tokens, std::shared_ptr<types::Algorithm> scope,
                                    types::CodeRef LPC) override;
  std::string Syntax() override { return "GET <var>[,<var>,...]"; }

  // One line: from the open file while there is one ("END OF DATA" once it is exhausted), else from the feed
  // buffer while it holds text, else from the screen.
  Result<std::string> GetLine(interfaces::Interpretable& caller, const std::shared_ptr<interfaces::Producable>& env);
  Result<std::string> GetFileLine(interfaces::Interpretable& caller);
  std::string GetCRTLine(interfaces::Interpretable& caller, const std::shared_ptr<interfaces::Producable>& env);
  // The feed buffer's first line, taken out of it.
  static std::string TakeFeedLine(interfaces::Interpretable& caller, std::string feed);
  void SetHigh(bool on) { HighChars = on; }

 private:
  bool interrupted_ = false;  // a slot interrupt or restart ended the last key wait
};

// The masked registration's object.
std::shared_ptr<dialect::Command> MakeMaskedInput();

// Waits for a key in the keyboard register, polling every period through the injectable clock; clears the strobe
// and gives the key's low seven bits, or -1 when the slot's interrupt or restart cell ended the wait.
int WaitForKey(interfaces::Interpretable& caller, int64_t periodMs);

}  // namespace kestrodyn::applesoft
