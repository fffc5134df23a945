// The key codes the slots' key buffers receive (signed 32-bit):
//
//   1-26           Control with a letter (3 is also the break code)
//   8 9 13 27      Backspace, Tab, Return, Escape
//   32-126         printable ASCII; other values below 256 are raw key codes of unmapped keys
//   0x421-0x47E    extended characters: 0x400 + the character typed with Control+Alt
//                  (unshifted) or Shift+Control+Alt (shifted)
//   0xE000-0xE0A9  special keys and shortcuts          0xE100-0xE10F  foreground colour 0-15
//   0xE110-0xE11F  background colour 0-15              0xE200, 0xE300-0xE312  more shortcuts
//   0xE320-0xE329  controller codes (clientperipherals/controller_input.h)
#pragma once

#include <cstdint>

namespace kestrodyn::frontend {

constexpr int32_t kCodeBreak = 3;
constexpr int32_t kCodeBackspace = 8;
constexpr int32_t kCodeTab = 9;
constexpr int32_t kCodeReturn = 13;
constexpr int32_t kCodeEscape = 27;
constexpr int32_t kCodeExtended = 0x400;

constexpr int32_t kCodeLeft = 0xE000;
constexpr int32_t kCodeRight = 0xE001;
constexpr int32_t kCodeUp = 0xE002;
constexpr int32_t kCodeDown = 0xE003;
constexpr int32_t kCodePageUp = 0xE004;
constexpr int32_t kCodePageDown = 0xE005;
constexpr int32_t kCodeEnd = 0xE006;
constexpr int32_t kCodeHome = 0xE007;
constexpr int32_t kCodeInsert = 0xE008;
constexpr int32_t kCodeDelete = 0xE009;
constexpr int32_t kCodeShiftInsert = 0xE00A;
constexpr int32_t kCodeOrbitLeft = 0xE010;
constexpr int32_t kCodeOrbitRight = 0xE011;
constexpr int32_t kCodeRollLeft = 0xE012;
constexpr int32_t kCodeRollRight = 0xE013;
constexpr int32_t kCodeCapsLock = 0xE016;
constexpr int32_t kCodeZoomIn = 0xE018;
constexpr int32_t kCodeZoomOut = 0xE019;
constexpr int32_t kCodeOrbitUp = 0xE01A;
constexpr int32_t kCodeOrbitDown = 0xE01B;
constexpr int32_t kCodeCameraReset = 0xE01C;
constexpr int32_t kCodeFullScreen = 0xE01D;
constexpr int32_t kCodeControlSpace = 0xE01E;
constexpr int32_t kCodeF2 = 0xE022;
constexpr int32_t kCodeF3 = 0xE023;
constexpr int32_t kCodeF5 = 0xE025;  // F5-F8: 0xE025-0xE028, near-plane adjustment
constexpr int32_t kCodeF9 = 0xE029;
constexpr int32_t kCodeControlDigit = 0xE030;  // Control+1-8: 0xE030-0xE037
constexpr int32_t kCodeShiftLeft = 0xE05B;
constexpr int32_t kCodeShiftRight = 0xE05C;
constexpr int32_t kCodePaddleButton0Pulse = 0xE05D;
constexpr int32_t kCodePaddleButton1Pulse = 0xE05E;
constexpr int32_t kCodeAltDigit = 0xE060;  // Alt+1-8: 0xE060-0xE067
constexpr int32_t kCodeSlotInterrupt = 0xE068;
constexpr int32_t kCodeShiftControlLetter = 0xE071;  // + letter - 'A'
constexpr int32_t kCodeSpecialBreak = 0xE073;       // Shift+Control+C
constexpr int32_t kCodeSlotReset = 0xE08B;
constexpr int32_t kCodePlaybackBack = 0xE08D;
constexpr int32_t kCodePlaybackForward = 0xE08E;
constexpr int32_t kCodePause = 0xE08F;
constexpr int32_t kCodeShiftControlEnter = 0xE090;
constexpr int32_t kCodeProcessorBreak = 0xE091;
constexpr int32_t kCodeSelectSlot = 0xE0A0;  // Shift+Control+1-9, 0: 0xE0A0-0xE0A9
constexpr int32_t kCodeForeground = 0xE100;  // + colour 0-15
constexpr int32_t kCodeBackground = 0xE110;  // + colour 0-15
constexpr int32_t kCodeControlAltSpace = 0xE200;
constexpr int32_t kCodeAltF = 0xE300;
constexpr int32_t kCodeAltT = 0xE301;
constexpr int32_t kCodeEndRemoteSessions = 0xE302;
constexpr int32_t kCodeShiftEscape = 0xE303;
constexpr int32_t kCodeStrafeLeft = 0xE304;
constexpr int32_t kCodeStrafeRight = 0xE305;
constexpr int32_t kCodeAscend = 0xE306;
constexpr int32_t kCodeDescend = 0xE307;
constexpr int32_t kCodeVolumeUp = 0xE309;
constexpr int32_t kCodeVolumeDown = 0xE30A;
constexpr int32_t kCodePaddleTimingUp = 0xE311;
constexpr int32_t kCodePaddleTimingDown = 0xE312;

}  // namespace kestrodyn::frontend
