// The text screen as the languages' screen hooks see it: the cursor in characters of the current font (the layer
// is 80 x 48 cells, a character covering 80 / full columns across and 48 / full rows down), and the cursor set
// from the zero-page bytes 36 and 37.
#pragma once

#include <cstdint>

namespace kestrodyn::interfaces {
class Interpretable;
}

namespace kestrodyn::dialect {

int64_t CharCursorX(interfaces::Interpretable& ent);
int64_t CharCursorY(interfaces::Interpretable& ent);
void SetCharCursorX(interfaces::Interpretable& ent, int64_t x);
void SetCharCursorY(interfaces::Interpretable& ent, int64_t y);
void ReposFromZeroPage(interfaces::Interpretable& ent);

}  // namespace kestrodyn::dialect
