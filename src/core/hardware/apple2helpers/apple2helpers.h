// The machine helpers: the operations interpreters, dialects, the editor and the front end use on one slot's machine
// and screen. Each takes the slot's interpreter first and finds the layer it needs by id through it.
//
//   apple2helpers::PutStr(ent, "HELLO\r");     // through RealPut, control codes acted on
//   apple2helpers::TEXT(ent).CX;               // the selected text layer's buffer
//   apple2helpers::HGRPlot(ent, x, y, c);      // on the interpreter's current graphics page
//
// A missing layer, or one without the buffer an operation needs, is a Panic with a fixed text; the slot's crash
// handling catches it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "core/hardware/soft_switch_config.h"
#include "core/hardware/apple2helpers/slot_access.h"
#include "core/types/hgr_controllable.h"
#include "core/types/packed_char.h"
#include "core/types/text_buffer.h"

namespace kestrodyn {
class Clock;
}
namespace kestrodyn::interfaces {
class Interpretable;
}
namespace kestrodyn::types {
class VectorBuffer;
}

namespace kestrodyn::apple2helpers {

using Ent = interfaces::Interpretable;
using LayerPtr = SlotAccess::LayerPtr;

// Every wait of the helpers (beeps, key polls) sleeps on this clock.
void SetClock(Clock& clock);
Clock& GetClock();

// Layer lookup and the selected text layer.
LayerPtr GETHUD(Ent& ent, const std::string& name);
LayerPtr GETGFX(Ent& ent, const std::string& name);
types::TextBuffer& TEXT(Ent& ent);
types::VectorBuffer& VECTOR(Ent& ent);
void SelectHUD(Ent& ent, const std::string& name);
// The slot's selected text layer id ("TEXT" at start).
std::string TextSelect(int slot);

// Text screen, on the selected text layer.
void Put(Ent& ent, char32_t ch);
void PutStr(Ent& ent, std::string_view s);
void Clearscreen(Ent& ent);
void ClearToEOL(Ent& ent);
void ClearToBottom(Ent& ent);
void Gotoxy(Ent& ent, int x, int y);
void NLIN(Ent& ent);
void HomeLeft(Ent& ent);
void Backspace(Ent& ent);
void HTab(Ent& ent, int v);
void VTab(Ent& ent, int v);
void CursorLeft(Ent& ent);
void CursorRight(Ent& ent);
void CursorUp(Ent& ent);
void CursorDown(Ent& ent);
void ScrollWindow(Ent& ent);
int GetCursorX(Ent& ent);
int GetCursorY(Ent& ent);
int GetCursorRelativeX(Ent& ent);
void SetCursorX(Ent& ent, int x);
void SetCursorY(Ent& ent, int y);
void ResyncCursor(Ent& ent);
void Attribute(Ent& ent, types::VideoAttribute va);
types::VideoAttribute GetAttribute(Ent& ent);
void SetFGColor(Ent& ent, uint64_t c);
void SetBGColor(Ent& ent, uint64_t c);
void SetShade(Ent& ent, uint64_t c);
void SetTextSize(Ent& ent, uint64_t c);
uint64_t GetFGColor(Ent& ent);
uint64_t GetBGColor(Ent& ent);
void UseAltChars(Ent& ent, bool b);
void SetClientCopy(Ent& ent, bool b);
void TextHideCursor(Ent& ent);
void TextShowCursor(Ent& ent);
void TextSaveScreen(Ent& ent);
void TextRestoreScreen(Ent& ent);
void TextPushCursor(Ent& ent);
void TextPopCursor(Ent& ent);
void TextAddWindow(Ent& ent, const std::string& s, int sx, int sy, int ex, int ey);
void TextUseWindow(Ent& ent, const std::string& s);
void TextDrawBox(Ent& ent, int x, int y, int w, int h, std::string_view content, bool shadow, bool window);
int GetFullColumns(Ent& ent);
int GetFullRows(Ent& ent);
int GetColumns(Ent& ent);
int GetRows(Ent& ent);
int GetActualRows(Ent& ent);
// The margin setters keep the window inside the 80 x 48 grid.
void SetTextLeftMargin(Ent& ent, int value);
void SetTextWidth(Ent& ent, int value);
void SetTextTopMargin(Ent& ent, int value);
void SetTextBottomMargin(Ent& ent, int value);
int GetTextLeftMargin(Ent& ent);
int GetTextWidth(Ent& ent);
int GetTextTopMargin(Ent& ent);
int GetTextBottomMargin(Ent& ent);
int GetVrimOffsetLine(Ent& ent);

// Text modes, palettes and beeps.
void TEXT40(Ent& ent);
void TEXT80(Ent& ent);
void TEXTMAX(Ent& ent);
void MODE40(Ent& ent);
void MODE80(Ent& ent);
void MODE40Preserve(Ent& ent);
void MODE80Preserve(Ent& ent);
void TextMode(Ent& ent);
void RotatePalette(Ent& ent, int min, int max, int change);
// Entry c remainder the layer's palette size; a negative c, or a slot without the layer, changes nothing.
void SetColorRGBA(Ent& ent, const std::string& layer, int64_t c, int r, int g, int b, int a);
void SetColorOffset(Ent& ent, const std::string& layer, int64_t c, int o);
// Writes the slot's speaker tone cells, which the front end plays as a tone of that pitch (Hz) and length (ms).
void Tone(Ent& ent, uint64_t ms, uint64_t pitch);
void Beep(Ent& ent);
void BeepError(Ent& ent);
void BeepReset(Ent& ent);

// Character output and the Real cursor family, in grid cells.
void RealPut(Ent& ent, char32_t ch);
// While one lives on a thread, what RealPut writes there stays out of the transcript (the line editor's redraws).
class TranscriptPause {
 public:
  TranscriptPause();
  ~TranscriptPause();
  TranscriptPause(const TranscriptPause&) = delete;
  TranscriptPause& operator=(const TranscriptPause&) = delete;
};
// While one lives on a thread, what RealPut writes there reaches the screen whatever output channel a program
// opened: for what the system tells the user (the prompt and typed line, error reports), not what programs print.
class ScreenOnly {
 public:
  ScreenOnly();
  ~ScreenOnly();
  ScreenOnly(const ScreenOnly&) = delete;
  ScreenOnly& operator=(const ScreenOnly&) = delete;
};
// Adds text to the transcript, when one runs, as RealPut would: one byte per character, its low eight bits.
void Transcribe(std::u32string_view text);
std::pair<int, int> GetRealCursorPos(Ent& ent);
void SetRealCursorPos(Ent& ent, int x, int y);
std::tuple<int, int, int, int, int, int> GetRealWindow(Ent& ent);
void SetRealWindow(Ent& ent, int sx, int sy, int ex, int ey);
// One line typed at the keyboard latch; ends early (with what was typed) when
// the slot is asked to restart or the wait is otherwise cut off.
std::string GetCRTLine(Ent& ent);

// Soft switches and video modes.
void ReconfigureSoftSwitches(Ent& ent, const hardware::SoftSwitchConfig& of, const hardware::SoftSwitchConfig& nf,
                             bool force);
void RestoreSoftSwitches(Ent& ent);
std::string GetVideoMode(Ent& ent);
bool IsVectorLayerEnabled(Ent& ent);
void VectorLayerEnable(Ent& ent, bool b, bool split);
void VectorLayerEnableCustom(Ent& ent, bool b, bool split, int width, int height);
void XGRLayerEnableCustom(Ent& ent, const std::string& page, bool b, bool split, int width, int height);
void SaveVSTATE(Ent& ent);

// Lo-res pixels and hi-res drawing on the current page.
void LOGRPlot40(Ent& ent, uint64_t x, uint64_t y, uint64_t c);
void LOGRPlot80(Ent& ent, uint64_t x, uint64_t y, uint64_t c);
uint64_t LOGRGet40(Ent& ent, uint64_t x, uint64_t y);
void LOGRHLine40(Ent& ent, uint64_t x0, uint64_t x1, uint64_t y0, uint64_t c);
void LOGRHLine80(Ent& ent, uint64_t x0, uint64_t x1, uint64_t y0, uint64_t c);
void LOGRVLine40(Ent& ent, uint64_t y0, uint64_t y1, uint64_t x0, uint64_t c);
void LOGRVLine80(Ent& ent, uint64_t y0, uint64_t y1, uint64_t x0, uint64_t c);
void LOGRClear(Ent& ent, uint64_t c, uint64_t lines);
void LOGRClear80(Ent& ent, uint64_t c, uint64_t lines);
types::HGRControllable& CurrentHGR(Ent& ent);
void HGRClear(Ent& ent);
void HGRFill(Ent& ent, int c);
void HGRPlot(Ent& ent, int x, int y, int c);
void HGRLine(Ent& ent, int x0, int y0, int x1, int y1, int c);
void HGRShape(Ent& ent, const types::ShapeEntry& shape, int x, int y, int scl, int rot, int c, bool usecol);
int GetHGRCollisionCount(Ent& ent);
void SetHGRCollisionCount(Ent& ent, int n);
// The slot's last hi-res point.
std::pair<int, int> GetLastXY(int slot);

// Zero-page graphics state at Applesoft's addresses.
void SetCOLOR(Ent& ent, int c);
int GetCOLOR(Ent& ent);
void SetSPEED(Ent& ent, int s);
int GetSPEED(Ent& ent);
void SetSCALE(Ent& ent, int s);
int GetSCALE(Ent& ent);
void SetROT(Ent& ent, int s);
int GetROT(Ent& ent);
void SetHCOLOR(Ent& ent, int c);
int GetHCOLOR(Ent& ent);

}  // namespace kestrodyn::apple2helpers
