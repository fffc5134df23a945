// What Logo's printing, word, list and arithmetic primitives share: the reporter base, the bounds on the values
// they build, and positions inside a word counted in characters (code points), not bytes.
//
//   class StandardFunctionCOUNT : public LogoReporter {        // FunctionExecute: the count check, then Report
//     Error Report(types::TokenList& stack) override;          // pops the inputs, pushes the output
//   };
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/error.h"
#include "core/dialect/core_function.h"
#include "core/types/token.h"
#include "core/types/token_list.h"

namespace kestrodyn::logo {

// The longest list a primitive builds ("LIST TOO LONG" past it); the depth bound is kMaxListDepth, shared with the
// reader.
inline constexpr size_t kMaxListItems = 1'000'000;

// A Logo reporter: the base step (inputs onto Stack, their count checked), then its own work. A failed count
// leaves nothing on Stack.
class LogoReporter : public dialect::CoreFunction {
 public:
  Error FunctionExecute(const types::TokenList& params) final;

 protected:
  // Stack holds MinParams to MaxParams inputs, the last on top; the output is pushed last.
  virtual Error Report(types::TokenList& stack) = 0;
};

// Token.AsInteger, which writes "0" into an input word with empty text; a list reads as 0 and keeps its empty
// text, so that a list in a stored line is not changed by being read as a number.
int64_t IntegerOf(types::Token& t);

// A new STRING word.
types::TokenPtr NewWord(std::string text);
// A new NUMBER holding the decimal integer.
types::TokenPtr IntegerWord(int64_t n);

// Characters of a word: a byte that is no part of a valid UTF-8 sequence counts as one character of its own, so a
// word cut at these positions and joined again gives back the same bytes.
size_t RuneEnd(std::string_view text, size_t pos);
size_t LastRuneStart(std::string_view text);
int64_t RuneCount(std::string_view text);
// The byte position where the 1-based character index starts; text.size() past the end.
size_t RuneOffset(std::string_view text, int64_t index);
char32_t FirstRune(std::string_view text);

// Each character by its Unicode simple case mapping; bytes that are no character stay as they are.
std::string MapCase(std::string_view text, bool upper);

// FPUT's and LPUT's step on (thing, list): a word thing as a new WORD with its text, a list thing as itself (as
// LIST puts it), before the first or after the last element. An open list (made by code) changes in place; a
// closed one (read from the text of a line, so the same object on every run) is left as it is and a changed copy
// is the output; a word becomes a new list.
Error PutThing(types::TokenList& stack, bool front);

// How deep lists nest in t: a word is 0, a list one more than its deepest element; found no deeper than limit + 1.
// A t that is or holds the list into counts as limit + 1: put there, it would nest in itself without end.
int ListDepth(const types::Token& t, int limit, const types::TokenList* into = nullptr);

}  // namespace kestrodyn::logo
