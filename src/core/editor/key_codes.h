// The key codes the editor, the catalog, the disk picker and the help browser act on, as the front end's key
// table puts them into a slot's key buffer.
#pragma once

#include <cstdint>

namespace kestrodyn::editor {

constexpr int32_t kKeyBackspace = 8;
constexpr int32_t kKeyTab = 9;
constexpr int32_t kKeyLineFeed = 10;
constexpr int32_t kKeyReturn = 13;
constexpr int32_t kKeyEscape = 27;
constexpr int32_t kKeySpace = 32;

constexpr int32_t kKeyLeft = 0xE000;
constexpr int32_t kKeyRight = 0xE001;
constexpr int32_t kKeyUp = 0xE002;
constexpr int32_t kKeyDown = 0xE003;
constexpr int32_t kKeyPageUp = 0xE004;    // also Shift+Up
constexpr int32_t kKeyPageDown = 0xE005;  // also Shift+Down
constexpr int32_t kKeyEnd = 0xE006;
constexpr int32_t kKeyHome = 0xE007;
constexpr int32_t kKeyInsert = 0xE008;
constexpr int32_t kKeyDelete = 0xE009;
constexpr int32_t kKeyShiftInsert = 0xE00A;
// F2, F3 and F5-F9; F1 and F4 give no code.
constexpr int32_t kKeyF0 = 0xE020;
// Ctrl+Shift with the grave accent: the key that opens the catalog.
constexpr int32_t kKeyCatalog = 0xE068;
// Ctrl+Shift with A-Z: kKeyCtrlShiftA + (letter - 'A').
constexpr int32_t kKeyCtrlShiftA = 0xE071;
constexpr int32_t kKeyCtrlShiftZ = 0xE08A;
constexpr int32_t kKeyCtrlShiftReturn = 0xE090;
constexpr int32_t kKeyCtrlAltSpace = 0xE200;

constexpr int32_t CtrlShift(char letter) { return kKeyCtrlShiftA + (letter - 'A'); }

// Game controller codes.
constexpr int32_t kPadStickUp = 0xE320;
constexpr int32_t kPadStickDown = 0xE321;
constexpr int32_t kPadStickLeft = 0xE322;
constexpr int32_t kPadStickRight = 0xE323;
constexpr int32_t kPadButtonThird = 0xE324;
constexpr int32_t kPadButtonSecond = 0xE326;
constexpr int32_t kPadButtonFirst = 0xE327;
constexpr int32_t kPadStickCentred = 0xE328;
constexpr int32_t kPadStickCentredToo = 0xE329;
// What the catalog's key repeat hands back for a held stick.
constexpr int32_t kPadRepeatUp = 0xE32A;
constexpr int32_t kPadRepeatDown = 0xE32B;

}  // namespace kestrodyn::editor
