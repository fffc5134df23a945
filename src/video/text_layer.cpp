// The text layer's construction, update pass, character drawing and plane drawing.
#include "video/text_layer.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "accelimage/accel.h"
#include "core/memory/cells.h"
#include "core/memory/memory_map.h"
#include "fmt/kfmt.h"
#include "vantor/texture.h"
#include "video/cube_plane.h"
#include "video/font/decal_font.h"

namespace kestrodyn::video {

namespace {

// Turns a block of packed character words into a picture and shows that picture as one textured
// plane. Update decides whether a pass is due; MakeUpdates then reads flags, cursor and bounds,
// compares each word with the one drawn last and hands the cells that need it to PlotBM. PlotBM
// paints into Bitmap and widens dirty_, Upload sends that rectangle to ScreenTex, and Render draws
// the plane. The picture is made lazily by whichever of MakeUpdates and Render comes first. The
// font and the stretched glyphs are shared by the layers of the process.
constexpr int kSizeUnits[4] = {1, 2, 4, 8};

// Stretched glyphs of unequal width and height, by code | W << 16 | H << 20; kept for the process.
std::map<int64_t, accelimage::RGBAImage> fontcache_n, fontcache_i;

// Each target pixel takes the source pixel at its scaled position, rounded down: going from 8 to
// 16 columns, targets 0 and 1 both read source 0. A source without pixels gives back the new
// picture untouched, which also avoids reading from an empty buffer.
accelimage::RGBAImage ResizeNearest(const accelimage::RGBAImage& src, int w, int h) {
  accelimage::RGBAImage out(accelimage::Rect{0, 0, w, h});
  const int sw = src.Width(), sh = src.Height();
  if (sw <= 0 || sh <= 0) return out;
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      const int sx = x * sw / w, sy = y * sh / h;
      std::copy_n(&src.Pix[src.PixOffset(sx, sy)], 4, &out.Pix[out.PixOffset(x, y)]);
    }
  return out;
}

}  // namespace

// The loader's result is kept either way, so an error it returns comes back on every later call
// without another attempt. The pointer is borrowed from the static result, and callers must not
// free it.
Result<const font::DecalFont*> InitFonts() {
  static std::once_flag once;
  static Result<std::shared_ptr<font::DecalFont>> fontNormal = Error("font: not built");
  std::call_once(once, [] { fontNormal = font::LoadNormalFont(); });
  if (!fontNormal) return fontNormal.Err();
  return fontNormal->get();
}

// Bits 5 to 7 pick an offset for the low five bits, and bit 10 is carried over. For example 0xC1
// is group 6 with low bits 1 and gives 0x41, while 0x41 is group 2 and gives 0x41, or 0x81 in the
// alternate set. Words with bit 8 or 9 set skip the table and keep their low eleven bits.
int PokeToAscii(uint64_t word, bool usealt) {
  const int a = static_cast<int>(word & 0x400), b = static_cast<int>(word & 0x1F), c = static_cast<int>(word & 0x3FF);
  if (c >= 0x100) return static_cast<int>(word & 0x7FF);
  int v = 0;
  switch (c >> 5) {
    case 0: v = b + 0x40; break;
    case 1: v = b + 0x20; break;
    case 2: v = usealt ? b + 0x80 : b + 0x40; break;
    case 3: v = usealt ? b + 0x60 : b + 0x20; break;
    case 4: v = b + 0x40; break;
    case 5: v = b + 0x20; break;
    case 6: v = b + 0x40; break;
    default: v = b + 0x60; break;
  }
  return a | v;
}

// Tells MakeUpdates which cells to redraw though their word is unchanged: 0x41 flashes, 0xC1 does
// not, and nothing does in the alternate set. It has to agree with the AttrFlashing case in
// DecodePackedCharLegacy, or flashing cells would freeze in one phase.
bool TextLayer::Flashing(uint64_t word) const { return !UseAltSet && (word & 0x1C0) == 0x40; }

// The word holds the character low, then foreground, background, height, width and shade from bit
// 16 up. As an example, 0x050F00C1 decodes to character 0x41, normal, foreground 15, background 0,
// two units high and two wide, shade 0.
DecodedChar TextLayer::DecodePackedCharLegacy(uint64_t word) const {
  DecodedChar d;
  d.Character = PokeToAscii(word, UseAltSet);
  const int c = static_cast<int>(word & 0x3FF);
  // Bits 7 and 8 are tested first, so bit 6 matters only when both are clear.
  if (word & 0x180)
    d.Attribute = types::AttrNormal;
  else if (word & 0x40)
    d.Attribute = UseAltSet ? (c < 0x60 ? types::AttrNormal : types::AttrInverse) : types::AttrFlashing;
  else
    d.Attribute = types::AttrInverse;
  d.Foreground = (word >> 16) & 15;
  d.Background = (word >> 20) & 15;
  d.Shade = (word >> 28) & 7;
  d.Height = static_cast<float>(kSizeUnits[(word >> 24) & 3]);
  d.Width = static_cast<float>(kSizeUnits[(word >> 26) & 3]);
  return d;
}

Result<std::unique_ptr<TextLayer>> NewTextLayer(int width, int height, float glWidth, float glHeight,
                                                memory::MemoryControlBlock data,
                                                std::shared_ptr<types::LayerSpecMapped> spec, Clock* clock) {
  if (data.Data.empty() || data.GStart.empty()) return Error("text layer: the block has no range");
  if (data.Size < kTextBlockWords) return Error("text layer: the block holds fewer than 4096 words");
  // PlotBM divides the picture into 80 by 48 units and the refresh times are indexed by x + 80 *
  // y, so a larger grid would fall outside both.
  if (width < 1 || height < 1 || width > 80 || height > 48) return Error("text layer: the grid exceeds 80 x 48");
  if (!spec) return Error("text layer: no layer record");
  auto font = InitFonts();
  if (!font) return font.Err();
  auto t = std::make_unique<TextLayer>();
  t->font_ = *font;
  t->clock = clock;
  t->Spec = spec;
  t->ID = spec->GetID();
  t->Width = width;
  t->Height = height;
  t->glWidth = glWidth;
  t->glHeight = glHeight;
  t->BitmapPosX = glWidth / 2;
  t->BitmapPosY = glHeight / 2;
  t->d.Depth = 1;
  const int slot = SlotOf(data);
  t->Controller = std::make_unique<types::PerspCameraData>(CameraBlock(data.GetMM(), slot, memory::cell::TextCameraRecord));
  // Needs the grid and plane sizes set above, since it divides one by the other.
  t->CalcDims();
  t->IM = std::make_unique<types::InlineImageManager>(spec->Index, spec->Mm);
  t->d.Width = SW;
  t->d.Height = SH;
  t->Palette = spec->GetPalette();
  t->PreviousBuffer.assign(static_cast<size_t>(data.Size), 0);
  // Moved last because the slot, the camera block and the size are all read from data before this.
  t->Buffer = std::move(data);
  return t;
}

TextLayer::~TextLayer() = default;

// Does one piece of work per call, so the cost can be spread out: the first call makes the
// picture, the second its texture, and later ones return false.
bool SparePicture::MakePart() {
  if (taken_ || texture_) return false;
  if (picture_.Pix.empty())
    picture_ = accelimage::RGBAImage(accelimage::Rect{0, 0, SW, SH});
  else
    texture_ = vantor::NewTextureFromRGBA(picture_);
  return true;
}

// Hands over nothing, and leaves the arguments alone, until both parts exist. Afterwards taken_
// keeps MakePart from building a second pair out of the emptied members.
bool SparePicture::Take(accelimage::RGBAImage& picture, std::shared_ptr<vantor::Texture>& texture) {
  if (!texture_) return false;
  picture = std::move(picture_);
  texture = std::move(texture_);
  taken_ = true;
  return true;
}

// A layer gets its picture and texture when it is first drawn: the layers a slot keeps hidden (the second page,
// the monitor, the notices) and those of the slots nobody shows hold none.
void TextLayer::MakePicture() {
  if (Spare && Spare->Take(Bitmap, ScreenTex))
    d.Texture = ScreenTex;
  else
    Bitmap = accelimage::RGBAImage(accelimage::Rect{0, 0, SW, SH});
  // A spare's texture was made from the very picture handed over, so nothing is outstanding yet.
  // Without a spare ScreenTex stays null and Upload creates it from the whole picture.
  dirty_ = {};
  BitmapUpdate = true;
}

void TextLayer::Upload() {
  // Only the rectangle the cells drawn since the last upload cover goes to the texture; the first upload makes
  // the texture from the whole picture.
  const accelimage::Rect full = Bitmap.Bounds();
  // A large character near the right or bottom edge makes dirty_ reach past the picture: eight
  // units wide at column 79 it would end at column 87. Clipping keeps the row copies below inside
  // Bitmap.
  const accelimage::Rect r = ScreenTex ? accelimage::Rect{std::max(dirty_.X0, full.X0), std::max(dirty_.Y0, full.Y0),
                                                          std::min(dirty_.X1, full.X1), std::min(dirty_.Y1, full.Y1)}
                                       : accelimage::Rect{};
  const accelimage::Rect sent = r.Empty() ? full : r;
  // Unlike dirty_, damage_ is not reset here, so it grows to enclose what successive uploads sent.
  damage_ = damage_.Empty() ? sent
                            : accelimage::Rect{std::min(damage_.X0, sent.X0), std::min(damage_.Y0, sent.Y0),
                                               std::max(damage_.X1, sent.X1), std::max(damage_.Y1, sent.Y1)};
  if (!ScreenTex) {
    ScreenTex = vantor::NewTextureFromRGBA(Bitmap);
    d.Texture = ScreenTex;
  } else if (r.X0 >= r.X1 || r.Y0 >= r.Y1 || (r.Dx() == full.Dx() && r.Dy() == full.Dy())) {
    ScreenTex->SetSourceSame(Bitmap);
  } else {
    // The scratch picture is kept between uploads and replaced only when the rectangle's size
    // differs.
    if (part_.Width() != r.Dx() || part_.Height() != r.Dy()) part_ = accelimage::RGBAImage(accelimage::Rect{0, 0, r.Dx(), r.Dy()});
    const size_t row = static_cast<size_t>(r.Dx()) * 4;
    for (int y = r.Y0; y < r.Y1; ++y)
      std::memcpy(part_.Pix.data() + part_.PixOffset(0, y - r.Y0), Bitmap.Pix.data() + Bitmap.PixOffset(r.X0, y), row);
    ScreenTex->SetSourcePartial(r.X0, r.Y0, part_);
  }
  dirty_ = {};
  Uploads++;
  const int rows = full.Dy(), rowBytes = full.Dx() * 4;
  if (static_cast<int>(opaqueRows_.size()) != rows) {
    opaqueRows_.assign(static_cast<size_t>(rows), 0);
    opaqueCount_ = 0;
  }
  // Only the rows just sent can have changed, so only they are scanned again. Each row holds 1 if
  // it has a pixel with nonzero alpha and the count moves by the difference: a row going from 1 to
  // 0 lowers it by one.
  for (int y = std::max(sent.Y0, full.Y0); y < std::min(sent.Y1, full.Y1); ++y) {
    const uint8_t* p = Bitmap.Pix.data() + Bitmap.PixOffset(full.X0, y);
    uint8_t opaque = 0;
    for (int i = 3; i < rowBytes && !opaque; i += 4) opaque = p[i] != 0;
    uint8_t& row = opaqueRows_[static_cast<size_t>(y - full.Y0)];
    opaqueCount_ += opaque - row;
    row = opaque;
  }
  Blank = opaqueCount_ == 0;
}

// Has to run again whenever glWidth, glHeight or the grid changes, as the unit sizes and the mesh
// are derived from them.
void TextLayer::CalcDims() {
  UnitWidth = BoxWidth = glWidth / static_cast<float>(Width);
  UnitHeight = BoxHeight = glHeight / static_cast<float>(Height);
  d.Mesh = GetPlaneAsTrianglesInv(glWidth, glHeight);
}

// MakeUpdates calls this only while framedata is shorter than a block; otherwise it draws the
// words framedata already holds.
void TextLayer::Fetch() { Buffer.ReadSliceInto(0, kTextBlockWords, framedata); }

void TextLayer::UpdateCursor(int x, int y) {
  CX = x;
  CY = y;
  Changed = true;
}

// The phase comes from the clock alone: with an interval of 500 ms it is on from 251 to 499 of
// each period. The new phase is stored, so a change is reported once.
bool TextLayer::CursorChanged() {
  const int64_t t = clock->NowNanos() / 1000000;
  const bool on = (t % CursorInterval) > CursorInterval / 2;
  const bool changed = on != CursorOn;
  CursorOn = on;
  return changed;
}

bool TextLayer::FlashChanged() {
  const int64_t t = clock->NowNanos() / 1000000;
  const bool on = (t % FlashInterval) > FlashInterval / 2;
  const bool changed = on != FlashOn;
  FlashOn = on;
  return changed;
}

void TextLayer::Update() {
  // The tests stop at the first that holds, so a flash change can leave the cursor phase unread
  // until a later call.
  if (NeedRefresh || FlashChanged() || CursorChanged() || Changed || PosChanged) MakeUpdates();
}

int TextLayer::IndexFor(int x, int y) const {
  if (static_cast<int>(Format) == 0) return baseOffsetLinear(x, y);
  return SwitchInterleave ? baseOffsetVrimAlt(x, y) : baseOffsetVrim(x, y);
}

void TextLayer::MakeUpdates() {
  // PlotBM paints into Bitmap, so the picture must exist before any cell is drawn.
  if (!ScreenTex) MakePicture();
  if (framedata.size() < kTextBlockWords) Fetch();
  const int slot = SlotOf(Buffer);
  if (memory::MemoryMap* mm = Buffer.GetMM()) UseAltSet = mm->IntGetAltChars(slot);
  LoadInlines(framedata);
  CX = static_cast<int>(Buffer.Read(kCursorX));
  CY = static_cast<int>(Buffer.Read(kCursorY));

  const uint64_t flags = Buffer.Read(kTextFlags);
  bool forceAll = (flags & kFlagRedraw) != 0;
  // Only the low eight bits go back, so a flag above them acts for one pass, while one within them
  // stays set until it is cleared elsewhere.
  Buffer.Write(kTextFlags, flags & 0xFF);
  CursorVisible = (flags & kFlagCursorHidden) == 0;
  CanCopy = (flags & kFlagCopy) != 0;
  const bool swap = (flags & kFlagSwapParity) != 0;
  // Swapping parity changes which word each cell shows, so comparing old and new words at the same
  // index would miss the change.
  if (swap != SwitchInterleave) forceAll = true;
  SwitchInterleave = swap;

  if (TintChanged) {
    // Starting again from the layer's own palette keeps successive tints from piling up.
    Palette = Spec->GetPalette();
    if (Tint) Palette = Palette.Desaturate().Tint(Tint->Red, Tint->Green, Tint->Blue);
    TintChanged = false;
    forceAll = true;
  }
  if (Palette.Size() == 0) Palette = Spec->GetPalette();

  const types::LayerRect bounds = Spec->GetBoundsRect();
  bool boundsChanged = !bounds.Equals(LastBounds);
  types::LayerRect sel;
  if (CanCopy && SelActive)
    sel = {static_cast<uint16_t>(Buffer.Read(SelSX)), static_cast<uint16_t>(Buffer.Read(SelSY)),
           static_cast<uint16_t>(Buffer.Read(SelEX)), static_cast<uint16_t>(Buffer.Read(SelEY))};
  const int64_t now = clock->NowNanos();

  forceAll = forceAll || NeedRefresh;
  const types::LayerSubFormat sf = Spec->GetSubFormat();
  forceAll = forceAll || sf != lastSubFormat;
  int xstep = 1, ystep = 1;
  int (*fixedIndex)(int, int) = nullptr;
  // The fixed formats choose their own index function and unit size. Case 3 on an 80 x 48 grid
  // visits every second column and row, giving 40 x 24 units of 2 x 2.
  switch (static_cast<int>(sf)) {
    case 1: fixedIndex = baseOffsetVrimAlt; break;
    case 2: ystep = 2, fixedIndex = baseOffsetVrimAlt; break;
    case 3: xstep = 2, ystep = 2, fixedIndex = baseOffsetVrim; break;
    case 4: xstep = 2, fixedIndex = baseOffsetVrim; break;
    default: break;
  }
  const bool fixed = static_cast<int>(sf) != 0;
  if (fixed) CursorVisible = false;
  // An empty palette draws nothing rather than dividing by its size.
  const bool canDraw = Palette.Size() > 0;

  // The cursor's unit is redrawn when the cursor moved or its blink phase shows differently, not on every pass.
  const bool cursorShown = CursorOn && CursorVisible;
  const bool cursorLook = cursorShown != lastCursorShown || CX != LastCX || CY != LastCY;
  lastCursorShown = cursorShown;
  // Runs from the bottom right to the top left because a large character extends right and down
  // from its own cell: it is painted after the units it covers and so lies on top of them.
  for (int y = Height - ystep; y >= 0; y -= ystep)
    for (int x = Width - xstep; x >= 0; x -= xstep) {
      const int i = fixedIndex ? fixedIndex(x, y) : IndexFor(x, y);
      if (i < 0 || static_cast<size_t>(i) >= framedata.size() || static_cast<size_t>(i) >= PreviousBuffer.size())
        continue;
      const uint64_t ov = PreviousBuffer[i], nv = framedata[i];
      // Stored before the tests below, so units outside the bounds are recorded too; when the
      // bounds move, boundsChanged redraws them without relying on this comparison.
      PreviousBuffer[i] = nv;
      const bool inside = bounds.Contains(static_cast<uint16_t>(x), static_cast<uint16_t>(y));
      const bool isCursor = x == CX && y == CY, wasCursor = x == LastCX && y == LastCY;
      const bool cursorRedraw = (isCursor || wasCursor) && cursorLook;
      const bool selected =
          inside && SelActive && InSelection(sel, static_cast<uint16_t>(y), static_cast<uint16_t>(x));
      if (inside && SelActive && !sel.Equals(LastSelBounds)) boundsChanged = true;
      // Most cells of most passes stand as they were: they are not decoded at all.
      if (!(forceAll || boundsChanged || nv != ov || cursorRedraw || selected || Flashing(nv) ||
            (inside && PointIsInline(x, y))))
        continue;
      DecodedChar c = DecodePackedCharLegacy(nv);
      if (fixed) {
        c.Width = static_cast<float>(xstep), c.Height = static_cast<float>(ystep);
        c.Foreground = 15, c.Background = 0, c.Shade = 0;
      }
      if (inside) {
        if (nv == types::cmSpace || nv == types::cmFilled) {
          // A cmFilled unit leaves the picture as it is, except in a forced pass, where it is
          // drawn as a plain space like cmSpace.
          if (nv == types::cmFilled && !forceAll) continue;
          c = DecodedChar{.Character = 32, .Attribute = types::AttrNormal, .Foreground = 15, .Background = 0,
                          .Shade = 0, .Width = 1, .Height = 1};
        }
        if (isCursor && CursorOn && CursorVisible) {
          // A one-unit cell shows the cursor as an inverse space, a wider one as character 127.
          if (c.Width == 1) {
            c.Character = 32;
            c.Attribute = types::AttrInverse;
          } else {
            c.Character = 127;
          }
        }
        if (selected && nv != 0) std::swap(c.Foreground, c.Background);
        if (canDraw) PlotBM(c.Character, c.Foreground, c.Background, c.Shade, c.Attribute, c.Width, c.Height, x, y);
        CellLastRefreshed[static_cast<size_t>(x + 80 * y)] = now;
      } else if (boundsChanged && canDraw) {
        // Every unit outside is visited, so each blanks itself alone: a blank the size of a wide character, or the
        // 8 x 8 that a covered unit's word decodes to, would reach into the bounds drawn before it.
        PlotBM(32, 15, 0, 0, types::AttrNormal, fixed ? c.Width : 1, fixed ? c.Height : 1, x, y);
      }
    }

  Changed = NeedRefresh = false;
  LastCX = CX;
  LastCY = CY;
  PosChanged = false;
  LastBounds = bounds;
  LastSelBounds = sel;
  // One upload at the end serves all cells of the pass, and a pass that drew none sends nothing.
  if (BitmapUpdate) {
    Upload();
    BitmapUpdate = false;
  }
  lastSubFormat = sf;
}

// Clears the unit's rectangle, then paints either its part of an inline image or the glyph in two
// tinted layers, foreground and background. The texture is not touched here; BitmapUpdate and
// dirty_ leave that to Upload.
void TextLayer::PlotBM(int32_t ch, uint64_t fg, uint64_t bg, uint64_t shade, types::VideoAttribute attr, float w,
                       float h, int x, int y) {
  UnitsDrawn++;
  // Characters 256 to 511 move down to 160 to 415, so 300 becomes 204.
  if (ch >= 256 && ch <= 511) ch -= 96;
  const int cw = ScreenTexW / 80, rh = ScreenTexH / 48;
  const int W = static_cast<int>(w), H = static_cast<int>(h);
  const accelimage::Rect rect{x * cw, y * rh, x * cw + cw * W, y * rh + rh * H};
  if (attr == types::AttrInverse || (attr == types::AttrFlashing && FlashOn)) std::swap(fg, bg);
  const accelimage::RGBAImage* gN = font_->Glyph(false, W, ch);
  const accelimage::RGBAImage* gI = font_->Glyph(true, W, ch);
  // Clearing and marking come before the early returns, so a character without a glyph or image
  // still wipes what stood there.
  accelimage::FillRGBA(Bitmap, rect, accelimage::kClear);
  BitmapUpdate = true;
  if (dirty_.X0 >= dirty_.X1 || dirty_.Y0 >= dirty_.Y1)
    dirty_ = rect;
  else
    dirty_ = {std::min(dirty_.X0, rect.X0), std::min(dirty_.Y0, rect.Y0), std::max(dirty_.X1, rect.X1),
              std::max(dirty_.Y1, rect.Y1)};

  auto bounds = InlineBounds.find(ch);
  if (bounds != InlineBounds.end()) {
    for (const InlinePos& p : bounds->second) {
      if (!(p.SX <= x && x <= p.EX && p.SY <= y && y < p.EY)) continue;
      const accelimage::RGBAImage* img = GetInlineImageByRune(ch, cw * (p.EX - p.SX), rh * (p.EY - p.SY));
      // The offset selects this cell's part of the image: two columns right of SX it starts 2 * cw
      // pixels in.
      if (img) accelimage::DrawImageRGBAOffset(Bitmap, rect, *img, {cw * (x - p.SX), rh * (y - p.SY)});
      return;
    }
    return;
  }
  if (!gN && !gI) return;
  // Glyphs are fetched by width alone, so only unequal sizes need stretching. Character 65 at
  // width 2 and height 1 has the key 0x120041; the fields stay apart because decoded characters
  // fit in 16 bits and widths in four.
  if (W != H) {
    const int64_t key = int64_t{ch} | int64_t{W} << 16 | int64_t{H} << 20;
    auto it = fontcache_n.find(key);
    if (it == fontcache_n.end()) {
      if (gN) fontcache_n[key] = ResizeNearest(*gN, cw * W, rh * H);
      if (gI) fontcache_i[key] = ResizeNearest(*gI, cw * W, rh * H);
    }
    auto n = fontcache_n.find(key);
    auto iv = fontcache_i.find(key);
    gN = n != fontcache_n.end() ? &n->second : nullptr;
    gI = iv != fontcache_i.end() ? &iv->second : nullptr;
  }
  if (ch == 0) return;
  // Shade 0 keeps the full colour and shade 7 leaves 31/255 of it; at shade 4 the factor is 127,
  // so a red of 200 becomes 99.
  const int k255 = 255 - 32 * static_cast<int>(shade);
  auto shaded = [&](uint64_t idx) {
    const types::VideoColor c = Palette.Get(static_cast<int>(idx)).value_or(types::VideoColor{});
    return accelimage::Color{static_cast<uint8_t>(c.Red * k255 / 255), static_cast<uint8_t>(c.Green * k255 / 255),
                             static_cast<uint8_t>(c.Blue * k255 / 255), 255};
  };
  // Colour index 0 is not painted, which leaves those pixels clear instead of filling them with
  // palette entry 0.
  if (fg != 0 && gN) accelimage::DrawImageRGBATintAlpha(Bitmap, {rect.X0, rect.Y0}, *gN, shaded(fg), 128);
  if (bg != 0 && gI) accelimage::DrawImageRGBATintAlpha(Bitmap, {rect.X0, rect.Y0}, *gI, shaded(bg), 128);
}

void TextLayer::Render() {
  const double a = Controller->GetAspect();
  // Written as a negated equality so that NaN also enters; the check below then keeps it out of
  // glWidth.
  if (!(a == lastAspect)) {
    lastAspect = a;
    if (std::isfinite(a) && a > 0) {
      glWidth = static_cast<float>(glHeight * a);
      CalcDims();
    }
  }
  // Covers a draw that comes before the first update: the layer gets a cleared picture, and
  // d.Texture is set before it is bound.
  if (!ScreenTex) {
    MakePicture();
    Upload();
  }
  // A picture with no opaque pixel leaves no trace through the alpha test: neither colour nor depth.
  if (Blank && glIsEnabled(GL_ALPHA_TEST)) {
    GLint func = 0;
    GLfloat ref = -1;
    glGetIntegerv(GL_ALPHA_TEST_FUNC, &func);
    glGetFloatv(GL_ALPHA_TEST_REF, &ref);
    // With alpha 0 everywhere, a greater-than test against 0 or more rejects each pixel. Other
    // functions might let some through, so the plane is drawn; the starting ref of -1 does not
    // meet this condition by itself.
    if ((func == GL_GREATER && ref >= 0) || func == GL_NEVER) return;
  }
  d.Texture->Bind();
  MBO.Begin(vantor::kTriangles);
  MBO.Draw(BitmapPosX, BitmapPosY, BitmapPosZ, d.Mesh);
  MBO.Send(true);
}

}  // namespace kestrodyn::video
