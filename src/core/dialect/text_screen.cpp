// The cursor of the languages' screen hooks, in characters of the current font.
#include "core/dialect/text_screen.h"

#include <algorithm>

#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::dialect {

namespace {

using interfaces::Interpretable;

int64_t columnFactor(Interpretable& ent) { return std::max(1, 80 / std::max(1, apple2helpers::GetFullColumns(ent))); }
int64_t rowFactor(Interpretable& ent) { return std::max(1, 48 / std::max(1, apple2helpers::GetFullRows(ent))); }
int cell(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, -0x8000, 0x7FFF)); }

}  // namespace

int64_t CharCursorX(Interpretable& ent) { return apple2helpers::GetCursorX(ent) / columnFactor(ent); }
int64_t CharCursorY(Interpretable& ent) { return apple2helpers::GetCursorY(ent) / rowFactor(ent); }
void SetCharCursorX(Interpretable& ent, int64_t x) { apple2helpers::SetCursorX(ent, cell(x * columnFactor(ent))); }
void SetCharCursorY(Interpretable& ent, int64_t y) { apple2helpers::SetCursorY(ent, cell(y * rowFactor(ent))); }

void ReposFromZeroPage(Interpretable& ent) {
  // Cell positions as they are; Gotoxy keeps the cursor inside the window.
  const auto clamp = [](uint64_t v) { return static_cast<int>(std::min<uint64_t>(v, 0x7FFFFFFF)); };
  apple2helpers::Gotoxy(ent, clamp(ent.GetMemory(int64_t{36})), clamp(ent.GetMemory(int64_t{37})));
}

}  // namespace kestrodyn::dialect
