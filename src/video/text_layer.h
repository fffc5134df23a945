// The text layer of one slot: the 4,096-word TEXT block turned into glyphs on a 1120 x 384 bitmap, uploaded
// into one texture and drawn as one plane through the slot's text camera.
//
//   auto tl = NewTextLayer(80, 48, 1399.68f, 960, block, spec);   // needs a current GL context
//   tl->Format = types::LayerFormat(1);                            // Apple interleave
//   every sync: tl->Fetch();   every frame: tl->Fetch(); tl->Changed = true; tl->Update(); tl->Render();
//
// Units are redrawn only when their word or their look changed; the bitmap is uploaded only when drawn on, and
// made, with its texture, at the first pass that draws the layer.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "accelimage/rgba_image.h"
#include "base/clock.h"
#include "base/error.h"
#include "core/types/inline_image_manager.h"
#include "core/types/layer_rect.h"
#include "core/types/packed_char.h"
#include "core/types/video_palette.h"
#include "vantor/mesh.h"
#include "vantor/mesh_buffer_object.h"
#include "video/base_layer.h"

namespace kestrodyn::vantor {
class Texture;
}
namespace kestrodyn::font {
class DecalFont;
}

namespace kestrodyn::video {

constexpr int W_HALF = 1, W_NORMAL = 2, W_DOUBLE = 4, W_QUAD = 8;
constexpr int H_HALF = 1, H_NORMAL = 2, H_DOUBLE = 4, H_QUAD = 8;
// Words of the TEXT block.
constexpr int kTextBlockWords = 4096;
constexpr int SelSX = 3068, SelSY = 3069, SelEX = 3070, SelEY = 3071;
constexpr int kTextFlags = 4089, kCursorX = 4094, kCursorY = 4095;
constexpr uint64_t kFlagCopy = 0x10, kFlagSwapParity = 0x20, kFlagCursorHidden = 0x80, kFlagRedraw = 0x100;

struct Decal {
  std::shared_ptr<vantor::Texture> Texture;
  vantor::Mesh Mesh;
  float Width = 0, Height = 0, Depth = 1;
};

struct InlinePos {
  int SX = 0, SY = 0, EX = 0, EY = 0;
  std::pair<int, int> Dimensions(int cw, int ch) const { return {(EX - SX) * cw, (EY - SY) * ch}; }
};

// A text word read: character code, attribute, colours, shade and size in units.
struct DecodedChar {
  int32_t Character = 0;
  types::VideoAttribute Attribute = types::AttrNormal;
  uint64_t Foreground = 0, Background = 0, Shade = 0;
  float Width = 1, Height = 1;
};

// The glyph code of a text word.
int PokeToAscii(uint64_t word, bool usealt);

// Runs external programs for the clipboard; tests give their own.
class ClipboardWriter {
 public:
  virtual ~ClipboardWriter() = default;
  virtual Error Write(const std::string& utf8) = 0;
};
// xclip or xsel, run directly (no shell) with the text on standard input and a time-out.
ClipboardWriter& SystemClipboard();

// A clear picture and its texture, made ahead a part at a time while the window has time to spare: the first
// text layer to draw takes them rather than make its own in that frame. GL thread only.
class SparePicture {
 public:
  // Makes the next part still missing, the picture and then its texture; false once there is none to make.
  bool MakePart();
  // Hands over both once both are made; no other is made after.
  bool Take(accelimage::RGBAImage& picture, std::shared_ptr<vantor::Texture>& texture);

 private:
  accelimage::RGBAImage picture_;
  std::shared_ptr<vantor::Texture> texture_;
  bool taken_ = false;
};

class TextLayer : public BaseLayer {
 public:
  TextLayer() = default;
  ~TextLayer() override;

  void Fetch();
  void Update();
  void MakeUpdates();
  void Render() override;
  void CalcDims();
  void UpdateCursor(int x, int y);
  bool CursorChanged();
  bool FlashChanged();
  DecodedChar DecodePackedCharLegacy(uint64_t word) const;
  // The word shows flashing (what DecodePackedCharLegacy's attribute says, without the rest).
  bool Flashing(uint64_t word) const;
  void PlotBM(int32_t ch, uint64_t fg, uint64_t bg, uint64_t shade, types::VideoAttribute attr, float w, float h,
              int x, int y);

  // Inline images and selection.
  void CheckInlines();
  void LoadInlines(const std::vector<uint64_t>& data);
  bool PointIsInline(int x, int y) const;
  const accelimage::RGBAImage* GetInlineImageByRune(int32_t ch, int w, int h);
  bool InSelection(const types::LayerRect& r, uint16_t l, uint16_t c) const;
  void StartSelect(int x, int y);
  void DragSelect(int x, int y);
  void DoneSelect();
  // The text of the units in r; also handed to the clipboard.
  std::string CopyText(const types::LayerRect& r);

  std::vector<uint64_t> PreviousBuffer;
  int CX = 0, LastCX = 0, CY = 0, LastCY = 0;
  bool FlashOn = false;
  int64_t FlashInterval = 1000;
  bool CursorOn = false;
  int64_t CursorInterval = 500;
  bool Changed = false;
  bool NeedRefresh = false;
  bool CursorVisible = true;
  bool CanCopy = false;
  bool SelActive = false;
  bool UseAltSet = false;
  bool SwitchInterleave = false;
  types::VideoPalette Palette;
  vantor::MeshBufferObject MBO;
  std::shared_ptr<vantor::Texture> ScreenTex;
  int ScreenTexW = SW, ScreenTexH = SH;
  Decal d;
  accelimage::RGBAImage Bitmap;
  bool BitmapUpdate = false;
  float BitmapPosX = 0, BitmapPosY = 0, BitmapPosZ = 0;
  types::LayerRect LastBounds, LastSelBounds;
  std::vector<int64_t> CellLastRefreshed = std::vector<int64_t>(80 * 48);
  std::unique_ptr<types::InlineImageManager> IM;
  uint64_t CountInline = 0;
  std::map<int32_t, std::string> InlineMap;
  std::map<std::string, accelimage::RGBAImage> InlineCache;
  std::map<int32_t, std::vector<InlinePos>> InlineBounds;
  bool InlinePalettize = true;
  std::vector<uint64_t> framedata;
  types::LayerSubFormat lastSubFormat{};

  // Counts of bitmap uploads and of units drawn, for tests and benchmarks.
  int64_t Uploads = 0;
  // The part of the picture uploaded since the last take (bitmap pixels, top row 0); empty when nothing was.
  accelimage::Rect TakeDamage() { return std::exchange(damage_, accelimage::Rect{}); }
  // The picture uploaded last has no pixel with any opacity.
  bool Blank = false;
  int64_t UnitsDrawn = 0;
  Clock* clock = &SystemClock();
  ClipboardWriter* clipboard = &SystemClipboard();
  SparePicture* Spare = nullptr;  // where the first picture comes from, when it is ready

 private:
  friend Result<std::unique_ptr<TextLayer>> NewTextLayer(int, int, float, float, memory::MemoryControlBlock,
                                                         std::shared_ptr<types::LayerSpecMapped>, Clock*);
  void MakePicture();
  void Upload();
  int IndexFor(int x, int y) const;
  bool lastCursorShown = false;
  const font::DecalFont* font_ = nullptr;
  // The part of Bitmap drawn since the last upload (empty: all of it goes), and its copy for the upload.
  accelimage::Rect dirty_{};
  accelimage::Rect damage_{};
  // Per row of Bitmap, whether it has an opaque pixel, and how many rows have: kept over the rows uploaded.
  std::vector<uint8_t> opaqueRows_;
  int opaqueCount_ = 0;
  accelimage::RGBAImage part_;
};

// The process-wide glyph font of the text layers, built on first use.
Result<const font::DecalFont*> InitFonts();

// Refuses a block without ranges or of fewer than 4,096 words, and a grid beyond 80 x 48 units.
Result<std::unique_ptr<TextLayer>> NewTextLayer(int width, int height, float glWidth, float glHeight,
                                                memory::MemoryControlBlock data,
                                                std::shared_ptr<types::LayerSpecMapped> spec,
                                                Clock* clock = &SystemClock());

}  // namespace kestrodyn::video
