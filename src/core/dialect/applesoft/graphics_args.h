// The arguments of the graphics statements: values cut at top-level commas and at the words AT and TO, evaluated
// by the calling dialect, and the bounds of the screens they address.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/error.h"
#include "core/types/token_list.h"
#include "core/types/token_list_array.h"

namespace kestrodyn::interfaces {
class Interpretable;
}

namespace kestrodyn::applesoft {

inline constexpr int kLoresRows = 48;
// What one lo-res point costs in ns; a line costs half of it per point after its first.
inline constexpr int64_t kLoresPointCost = 1250000;
inline constexpr int kHiresWidth = 280;
inline constexpr int kDoubleHiresWidth = 560;
inline constexpr int kHiresRows = 192;

// The parts of tokens around every occurrence of the keyword word (lower case; case is ignored).
types::TokenListArray SplitOnWord(interfaces::Interpretable& caller, const types::TokenList& tokens, const char* word);

// Every piece of tokens between top-level commas, evaluated in order: the first evaluation's error; countError
// unless there are want pieces; "SYNTAX ERROR" for a piece that has no value (an empty one).
Result<std::vector<types::TokenPtr>> EvaluatePieces(interfaces::Interpretable& caller, const types::TokenList& tokens,
                                                    size_t want, const char* countError);

bool IsNumeric(const types::Token& t);

// 40 or 80: the lo-res columns the text width selects.
int LoresColumns(interfaces::Interpretable& caller);

// The one argument of a setting (COLOR=, HCOLOR=, ROT=, SCALE=) as a whole number: "SYNTAX ERROR" without
// tokens, "ILLEGAL QUANTITY ERROR" outside lo to hi; a string counts as 1 or 0.
Result<int64_t> SettingIn(interfaces::Interpretable& caller, const types::TokenList& tokens, int64_t lo, int64_t hi);

// Makes page the drawing and display page, clears it and puts the cursor at the window's left edge.
void DrawOnPage(interfaces::Interpretable& caller, const char* page);

// "ILLEGAL QUANTITY ERROR" unless 0 <= x < width and 0 <= y < height.
Error CheckPoint(int64_t x, int64_t y, int64_t width, int64_t height);

}  // namespace kestrodyn::applesoft
