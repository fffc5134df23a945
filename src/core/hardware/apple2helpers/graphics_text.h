// Text drawn as dots of the pixel font onto the graphics mode a slot shows (lo-res, double lo-res, hi-res,
// double hi-res), with a pen of colour, dot size, inverse flag and position kept per slot.
//
//   SetPixelTextPos(ent, 1, 1);
//   DrawGraphicsText(ent, "SCORE\r100");   // the next call starts on the line below
#pragma once

#include <memory>
#include <string>

namespace kestrodyn::font {
class DecalFont;
}
namespace kestrodyn::interfaces {
class Interpretable;
}

namespace kestrodyn::apple2helpers {

struct PixelTextPen {
  int Color = 3;
  int Width = 1;   // screen dots per font dot, across
  int Height = 1;  // and down
  bool Inverse = false;
  int X = 1, Y = 1;  // left edge of the line, top of the next line
};

// The font of the sheets "fonts/Zu21Normal_0.png" and "fonts/Zu21Alt_0.png"; a
// Panic when the built-in file set lacks them.
std::shared_ptr<font::DecalFont> LoadNormalFontGlyphs();

PixelTextPen GetPixelTextPen(int slot);
void SetPixelTextPen(int slot, const PixelTextPen& pen);

// Draws on the slot's current graphics mode; in text mode nothing changes.
void DrawGraphicsText(interfaces::Interpretable& ent, const std::string& text);

}  // namespace kestrodyn::apple2helpers
