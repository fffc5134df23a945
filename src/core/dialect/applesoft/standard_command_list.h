// LIST: the stored program, or a range of its lines, on the slot's text screen. Each line shows its number in a
// column of fixed width and its statements rebuilt from their tokens, wrapped at word boundaries with continuation
// rows indented; after every screenful "(press a key)" waits for a key (Ctrl-C ends the listing).
//
//   LIST            every line          LIST 100        line 100 only (and into the input history)
//   LIST 100-200    100 to 200          LIST -200       0 to 200          LIST 100-    100 to the end
//
// The pause polls the keyboard register every 5 ms through the injectable clock and ends the listing when the
// slot's interrupt or restart cell is set.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/dialect/command.h"

namespace kestrodyn::applesoft {

class StandardCommandLIST : public dialect::Command {
 public:
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>& env, interfaces::Interpretable& caller,
                                    const types::TokenList& tokens, std::shared_ptr<types::Algorithm> scope,
                                    types::CodeRef LPC) override;
  std::string Syntax() override { return "LIST"; }

  // Blanks appended on the right up to the width.
  static std::u32string PadLeft(std::u32string text, int64_t width);
  // Words for wrapping, each with the blanks that follow it.
  static std::vector<std::u32string> fields(const std::u32string& text);
  // The rows of the text wrapped to the width. A word longer than a row is cut, at least one character a row.
  static std::vector<std::u32string> wraptext(int64_t width, const std::u32string& text);
  // One statement as listed: blanks after keywords, operators and separators and before words.
  static std::string StatementText(const types::TokenList& statement);
};

}  // namespace kestrodyn::applesoft
