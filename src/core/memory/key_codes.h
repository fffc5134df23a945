// The key codes the front end puts into a slot's key buffer (signed 32-bit), by name: every module that writes or
// reads them names them through this header.
//
//   1-26           Control with a letter (3 is also the break code)
//   8 9 10 13 27   Backspace, Tab, Line feed, Return, Escape
//   32-126         printable ASCII; other values below 256 are raw key codes of unmapped keys
//   0x421-0x47E    extended characters: 0x400 + the character typed with Control+Alt
//                  (unshifted) or Shift+Control+Alt (shifted)
//   0xE000-0xE0A9  special keys and shortcuts          0xE100-0xE10F  foreground colour 0-15
//   0xE110-0xE11F  background colour 0-15              0xE200, 0xE300-0xE312  more shortcuts
//   0xE320-0xE32B  game controller codes
#pragma once

#include <cstdint>

namespace kestrodyn::memory::key {

constexpr int32_t Break = 3;
constexpr int32_t Backspace = 8;
constexpr int32_t Tab = 9;
constexpr int32_t LineFeed = 10;
constexpr int32_t Return = 13;
constexpr int32_t Escape = 27;
constexpr int32_t Space = 32;
constexpr int32_t Extended = 0x400;  // + the character typed with Control+Alt

constexpr int32_t Left = 0xE000;
constexpr int32_t Right = 0xE001;
constexpr int32_t Up = 0xE002;
constexpr int32_t Down = 0xE003;
constexpr int32_t PageUp = 0xE004;    // also Shift+Up
constexpr int32_t PageDown = 0xE005;  // also Shift+Down
constexpr int32_t End = 0xE006;
constexpr int32_t Home = 0xE007;
constexpr int32_t Insert = 0xE008;
constexpr int32_t Delete = 0xE009;
constexpr int32_t ShiftInsert = 0xE00A;
constexpr int32_t OrbitLeft = 0xE010;
constexpr int32_t OrbitRight = 0xE011;
constexpr int32_t RollLeft = 0xE012;
constexpr int32_t RollRight = 0xE013;
constexpr int32_t CapsLock = 0xE016;
constexpr int32_t ZoomIn = 0xE018;
constexpr int32_t ZoomOut = 0xE019;
constexpr int32_t OrbitUp = 0xE01A;
constexpr int32_t OrbitDown = 0xE01B;
constexpr int32_t CameraReset = 0xE01C;
constexpr int32_t FullScreen = 0xE01D;
constexpr int32_t ControlSpace = 0xE01E;
// F2, F3 and F5-F9 are F0 + their number; F1 and F4 give no code.
constexpr int32_t F0 = 0xE020;
constexpr int32_t F2 = 0xE022;
constexpr int32_t F3 = 0xE023;
constexpr int32_t F5 = 0xE025;  // F5-F8: 0xE025-0xE028, near-plane adjustment
constexpr int32_t F9 = 0xE029;
constexpr int32_t ControlDigit = 0xE030;  // Control+1-8: 0xE030-0xE037
constexpr int32_t ShiftLeft = 0xE05B;
constexpr int32_t ShiftRight = 0xE05C;
constexpr int32_t PaddleButton0Pulse = 0xE05D;
constexpr int32_t PaddleButton1Pulse = 0xE05E;
constexpr int32_t AltDigit = 0xE060;  // Alt+1-8: 0xE060-0xE067
// Shift+Control with the grave accent: the slot's interrupt, and the key that opens the catalog.
constexpr int32_t SlotInterrupt = 0xE068;
constexpr int32_t Catalog = 0xE068;
// Shift+Control with A-Z: CtrlShiftA + (letter - 'A').
constexpr int32_t CtrlShiftA = 0xE071;
constexpr int32_t SpecialBreak = 0xE073;   // Shift+Control+C
constexpr int32_t HelpInterrupt = 0xE078;  // Shift+Control+H
constexpr int32_t SnapLayers = 0xE079;     // Shift+Control+I
constexpr int32_t Paste = 0xE086;          // Shift+Control+V
constexpr int32_t CtrlShiftZ = 0xE08A;
constexpr int32_t SlotReset = 0xE08B;
constexpr int32_t PlaybackBack = 0xE08D;
constexpr int32_t PlaybackForward = 0xE08E;
constexpr int32_t Pause = 0xE08F;
constexpr int32_t CtrlShiftReturn = 0xE090;
constexpr int32_t ProcessorBreak = 0xE091;
constexpr int32_t SelectSlot = 0xE0A0;  // Shift+Control+1-9, 0: 0xE0A0-0xE0A9
constexpr int32_t Foreground = 0xE100;  // + colour 0-15
constexpr int32_t Background = 0xE110;  // + colour 0-15
constexpr int32_t ColoursEnd = 0xE11F;  // the last background colour
constexpr int32_t CtrlAltSpace = 0xE200;
constexpr int32_t AltF = 0xE300;
constexpr int32_t AltT = 0xE301;
constexpr int32_t EndRemoteSessions = 0xE302;
constexpr int32_t ShiftEscape = 0xE303;
constexpr int32_t StrafeLeft = 0xE304;
constexpr int32_t StrafeRight = 0xE305;
constexpr int32_t Ascend = 0xE306;
constexpr int32_t Descend = 0xE307;
constexpr int32_t VolumeUp = 0xE309;
constexpr int32_t VolumeDown = 0xE30A;
constexpr int32_t PaddleTimingUp = 0xE311;
constexpr int32_t PaddleTimingDown = 0xE312;

// Game controller codes.
constexpr int32_t PadStickUp = 0xE320;
constexpr int32_t PadStickDown = 0xE321;
constexpr int32_t PadStickLeft = 0xE322;
constexpr int32_t PadStickRight = 0xE323;
constexpr int32_t PadButtonThird = 0xE324;
constexpr int32_t PadButtonSecond = 0xE326;
constexpr int32_t PadButtonFirst = 0xE327;
constexpr int32_t PadStickCentred = 0xE328;
constexpr int32_t PadStickCentredToo = 0xE329;
// What the catalog's key repeat hands back for a held stick.
constexpr int32_t PadRepeatUp = 0xE32A;
constexpr int32_t PadRepeatDown = 0xE32B;

// Every name above with its code, in the order above, for tools that take the keys by name.
struct KeyName {
  const char* name;
  int32_t code;
};
inline constexpr KeyName kKeyNames[] = {
    {"Break", Break},
    {"Backspace", Backspace},
    {"Tab", Tab},
    {"LineFeed", LineFeed},
    {"Return", Return},
    {"Escape", Escape},
    {"Space", Space},
    {"Extended", Extended},
    {"Left", Left},
    {"Right", Right},
    {"Up", Up},
    {"Down", Down},
    {"PageUp", PageUp},
    {"PageDown", PageDown},
    {"End", End},
    {"Home", Home},
    {"Insert", Insert},
    {"Delete", Delete},
    {"ShiftInsert", ShiftInsert},
    {"OrbitLeft", OrbitLeft},
    {"OrbitRight", OrbitRight},
    {"RollLeft", RollLeft},
    {"RollRight", RollRight},
    {"CapsLock", CapsLock},
    {"ZoomIn", ZoomIn},
    {"ZoomOut", ZoomOut},
    {"OrbitUp", OrbitUp},
    {"OrbitDown", OrbitDown},
    {"CameraReset", CameraReset},
    {"FullScreen", FullScreen},
    {"ControlSpace", ControlSpace},
    {"F0", F0},
    {"F2", F2},
    {"F3", F3},
    {"F5", F5},
    {"F9", F9},
    {"ControlDigit", ControlDigit},
    {"ShiftLeft", ShiftLeft},
    {"ShiftRight", ShiftRight},
    {"PaddleButton0Pulse", PaddleButton0Pulse},
    {"PaddleButton1Pulse", PaddleButton1Pulse},
    {"AltDigit", AltDigit},
    {"SlotInterrupt", SlotInterrupt},
    {"Catalog", Catalog},
    {"CtrlShiftA", CtrlShiftA},
    {"SpecialBreak", SpecialBreak},
    {"HelpInterrupt", HelpInterrupt},
    {"SnapLayers", SnapLayers},
    {"Paste", Paste},
    {"CtrlShiftZ", CtrlShiftZ},
    {"SlotReset", SlotReset},
    {"PlaybackBack", PlaybackBack},
    {"PlaybackForward", PlaybackForward},
    {"Pause", Pause},
    {"CtrlShiftReturn", CtrlShiftReturn},
    {"ProcessorBreak", ProcessorBreak},
    {"SelectSlot", SelectSlot},
    {"Foreground", Foreground},
    {"Background", Background},
    {"ColoursEnd", ColoursEnd},
    {"CtrlAltSpace", CtrlAltSpace},
    {"AltF", AltF},
    {"AltT", AltT},
    {"EndRemoteSessions", EndRemoteSessions},
    {"ShiftEscape", ShiftEscape},
    {"StrafeLeft", StrafeLeft},
    {"StrafeRight", StrafeRight},
    {"Ascend", Ascend},
    {"Descend", Descend},
    {"VolumeUp", VolumeUp},
    {"VolumeDown", VolumeDown},
    {"PaddleTimingUp", PaddleTimingUp},
    {"PaddleTimingDown", PaddleTimingDown},
    {"PadStickUp", PadStickUp},
    {"PadStickDown", PadStickDown},
    {"PadStickLeft", PadStickLeft},
    {"PadStickRight", PadStickRight},
    {"PadButtonThird", PadButtonThird},
    {"PadButtonSecond", PadButtonSecond},
    {"PadButtonFirst", PadButtonFirst},
    {"PadStickCentred", PadStickCentred},
    {"PadStickCentredToo", PadStickCentredToo},
    {"PadRepeatUp", PadRepeatUp},
    {"PadRepeatDown", PadRepeatDown},
};

constexpr int32_t CtrlShift(char letter) { return CtrlShiftA + (letter - 'A'); }

}  // namespace kestrodyn::memory::key
