// Graphics layers: construction, the sub-format and depth switches, and the updates from slot memory into
// colour indices and texture bitmaps.
#include "video/graphics_layer.h"

#include <algorithm>
#include <cstdlib>

#include "accelimage/accel.h"
#include "core/hires/dhgr_screen.h"
#include "core/hires/hgr_screen.h"
#include "core/hires/indexed_video_buffer.h"
#include "core/memory/cells.h"
#include "core/memory/mapped_region.h"
#include "core/memory/memory_map.h"
#include "core/memory/memory_management_unit.h"
#include "core/types/vector_buffer.h"
#include "base/str_printf.h"
#include "fmt/kfmt.h"
#include "vantor/texture.h"
#include "video/cube_plane.h"
#include "video/font/decal_font.h"

namespace kestrodyn::video {

namespace {

// Builds a layer from a memory block and its record, then turns the slot's words into colour
// indices in PixelData and, for the textured sub-formats, into bitmaps with one plane per colour
// or a single shared plane. For hi-res pages, writes mark rows in RowMarks, Fetch copies the words
// and moves those marks into fscanchanged, and Update decodes the marked rows and sets Changed for
// the renderers. Changes of sub-format or depth clear the pixels and mark every row, so that the
// next pass decodes the picture again. PlotPixel finds the colour to erase in PixelData, so it has
// to run before the new index is stored there.
constexpr const char* fontpixel = "images/pixel-glow-crop-sl.png";

// Format 7, the vector list, is left out: its size is clamped in NewGraphicsLayer instead of being
// refused.
bool IsBitmapFormat(int f) { return f == 2 || f == 3 || f == 5 || f == 6 || f == 8; }

}  // namespace

bool lsfIn(types::LayerSubFormat l, std::initializer_list<int> list) {
  return std::find(list.begin(), list.end(), static_cast<int>(l)) != list.end();
}

// Runs on the writing task, so it does no more than set an atomic flag; the words themselves are
// read later by Fetch.
memory::ListenerAnswer RowMarks::ProcessEvent(const std::string&, int address, uint64_t&, memory::MemoryAction) {
  const int offset = address - Start;
  // Each 128-byte group holds three 40-byte rows, and its last 8 bytes belong to no row.
  if (offset >= 0 && offset % 128 < 120) {
    // Undoes the interleaved page order. Offset 1064 is 40 bytes into its 128-byte group, which
    // gives 64, plus 0 for the group within its 1024 bytes, plus 1 for the second 1024-byte block:
    // row 65. The last row of a page comes out as 128 + 56 + 7 = 191.
    const int row = (offset % 128) / 40 * 64 + (offset % 1024) / 128 * 8 + offset / 1024;
    if (row >= 0 && row < kMaxLayerHeight) Rows[row].store(true, std::memory_order_relaxed);
  }
  return {true, true};
}

Result<std::unique_ptr<GraphicsLayer>> NewGraphicsLayer(int width, int height, float glWidth, float glHeight,
                                                        types::LayerFormat format, memory::MemoryControlBlock data,
                                                        std::shared_ptr<types::LayerSpecMapped> spec) {
  const int f = static_cast<int>(format);
  if (data.Data.empty() || data.GStart.empty()) return Error("graphics layer: the block has no range");
  if (!spec) return Error("graphics layer: no layer record");
  if (IsBitmapFormat(f) && (width < 1 || width > kMaxLayerWidth || height < 1 || height > kMaxLayerHeight))
    return Error("graphics layer: a bitmap layer is 1-560 x 1-192 pixels");
  // Bitmap formats have passed the range check above, so this changes sizes for the other formats
  // alone. It also keeps the divisions by width and height below from dividing by zero.
  width = std::clamp(width, 1, kMaxLayerWidth);
  height = std::clamp(height, 1, kMaxLayerHeight);
  if (f == 5 && data.Size < hires::kHGRWords)
    return Error(StrPrintf("bad hgr buffer - got %d bytes", static_cast<int>(data.Size)));
  if (f == 8 && data.Size < 2 * hires::kHGRWords)
    return Error(StrPrintf("bad dhgr buffer - got %d bytes", static_cast<int>(data.Size)));
  auto pixel = font::LoadPNG(fontpixel);
  if (!pixel) return pixel.Err();

  auto g = std::make_unique<GraphicsLayer>();
  g->Width = width;
  g->Height = height;
  g->glWidth = glWidth;
  g->glHeight = glHeight;
  memory::MemoryMap* mm = data.GetMM();
  // The slot, the camera block and the size for PreviousBuffer are taken from data before it is
  // moved into Buffer.
  const int slot = SlotOf(data);
  g->Controller = std::make_unique<types::PerspCameraData>(CameraBlock(mm, slot, memory::cell::GFXCameraRecords));
  g->BitmapPosX = glWidth / 2;
  g->BitmapPosY = glHeight / 2;
  g->CalcDims();
  g->Spec = spec;
  g->ID = spec->GetID();
  g->Changed = false;
  // Zeros here match the cleared PixelData: a word that is still 0 needs no drawing, since both of
  // its pixels are already index 0.
  if (f == 2 || f == 3) g->PreviousBuffer.assign(static_cast<size_t>(data.Size), 0);
  g->Format = format;
  g->fscanchanged.assign(static_cast<size_t>(height), false);
  g->Buffer = std::move(data);
  // The address within the slot: each slot spans 0x100000 addresses.
  const int start = static_cast<int>(g->Buffer.GStart[0] % 0x100000);
  switch (f) {
    case 3:
      g->DoubleRes = width == 80;
      g->UsePaletteOffsets = true;
      break;
    case 5:
    case 8:
      if (f == 5)
        g->HControl = hires::NewHGRScreen(g->Buffer);
      else
        g->HControl = hires::NewDHGRScreen(g->Buffer);
      g->UsePaletteOffsets = true;
      if (mm) {
        g->scanchanged->Start = start;
        mm->BlockMapper(slot).RegisterListener(
            {memory::MemoryAction::WRITE, start, start + 0x2000, g->ID, g->scanchanged});
        // Set once the listener is registered; the destructor unregisters when this is not
        // negative.
        g->listenerSlot_ = slot;
      }
      break;
    case 6:
      g->HControl = std::make_shared<hires::IndexedVideoBuffer>(g->Buffer, width, height);
      g->scandata.resize(static_cast<size_t>(height));
      g->UsePaletteOffsets = true;
      break;
    case 7:
      if (mm) {
        g->region_ = memory::NewMappedRegionFromHint(mm, slot * 0x100000, start, static_cast<int>(g->Buffer.Size),
                                                     "Vector Graphics buffer", "VCTR");
        if (g->region_) g->VControl = types::NewVectorBufferMapped(start, 0x10000, *g->region_);
      }
      break;
    default:
      break;
  }
  g->Pixel = font::ToRGBA(font::ResizeLanczos3(*pixel, SW / width, SH / height));
  // The record already holds this sub-format, so without force the call would return before
  // setting anything up. Buffer, Spec, Format and the GL size must be set by now, because the call
  // reads them.
  g->SetSubFormat(spec->GetSubFormat(), true);
  // Made clear after the sub-format's set-up, which would only clear it again.
  g->PixelData.resize(static_cast<size_t>(width) * height);
  // SetSubFormat leaves Palette alone for sub-formats 12, 13 and 14, so it is loaded here for
  // every layer.
  g->Palette = spec->GetPalette();
  return g;
}

// The listener is removed first, by the same ID and RowMarks it was registered with.
GraphicsLayer::~GraphicsLayer() {
  if (listenerSlot_ >= 0 && Buffer.GetMM())
    Buffer.GetMM()->BlockMapper(listenerSlot_).UnregisterListener(ID, scanchanged.get());
  Done();
}

void GraphicsLayer::Done() { DropPlanes(); }

// Empties d, BitmapLayers and BitmapDirty together: they share one index, and NumTextures must not
// exceed their length. Needs the GL context, since textures are deleted.
void GraphicsLayer::DropPlanes() {
  // Textures delete their GL names when let go.
  NumTextures = 0;
  d.clear();
  BitmapLayers.clear();
  BitmapDirty.clear();
}

// A zero width stands for a plane that has not been made; i must be below BitmapLayers.size().
bool GraphicsLayer::HasPlane(size_t i) const { return BitmapLayers[i].Width() > 0; }

accelimage::RGBAImage& GraphicsLayer::Plane(size_t i) {
  accelimage::RGBAImage& img = BitmapLayers[i];
  // Two columns wider than SW, which leaves room for the shift to the right that PlotPixel gives
  // hi-res colours from 4 up.
  if (img.Width() == 0) img = accelimage::RGBAImage({0, 0, SW + 2, SH});
  return img;
}

int GraphicsLayer::PlanesHeld() const {
  int n = 0;
  for (size_t i = 0; i < BitmapLayers.size(); i++) n += HasPlane(i) || d[i].Texture ? 1 : 0;
  return n;
}

void GraphicsLayer::MarkAllRows() {
  for (auto& r : scanchanged->Rows) r.store(true, std::memory_order_relaxed);
}

// A clear picture is a fresh store rather than zeros written over the old one: its pages stay untouched until
// something is drawn (the render-mode and depth checks clear every new layer of a slot).
void GraphicsLayer::ClearPixels() {
  if (!PixelData.empty()) PixelData = PixelStore(PixelData.size());
}

// Drops the old planes, prepares empty slots for new ones, and has the whole picture decoded again
// by clearing the pixels and marking all rows. Does nothing when the sub-format is unchanged,
// unless forced.
void GraphicsLayer::SetSubFormat(types::LayerSubFormat lsf, bool force) {
  if (lsf == Spec->GetSubFormat() && !force) return;
  Force = true;
  if (NumTextures > 0) DropPlanes();
  if (lsfIn(lsf, {12, 10, 14, 13, 11})) {
    // Sub-format 11 draws all colours on one plane; the others get a plane per palette entry, at
    // most 256.
    const int n = static_cast<int>(lsf) == 11 ? 1 : static_cast<int>(std::min<uint64_t>(Spec->GetPaletteSize(), 256));
    NumTextures = n;
    // A plane's bitmap and texture are made when something is first drawn on it (Plane, RenderTextureLayers):
    // most slots never draw graphics, and most planes of a palette stay clear.
    for (int i = 0; i < n; i++) {
      Decal dc;
      dc.Width = SW;
      dc.Height = SH;
      dc.Depth = 1;
      dc.Mesh = GetPlaneAsTrianglesInv(glWidth, glHeight);
      d.push_back(std::move(dc));
    }
    BitmapLayers.resize(static_cast<size_t>(n));
    BitmapDirty.assign(static_cast<size_t>(n), false);
  }
  if (!lsfIn(lsf, {14, 13, 12})) Palette = Spec->GetPalette();
  MarkAllRows();
  // Must come before SetVoxelDepth, which reads the sub-format back from the record to choose the
  // depth.
  Spec->SetSubFormat(lsf);
  memory::MemoryMap* mm = Buffer.GetMM();
  SetVoxelDepth(mm ? static_cast<int>(mm->IntGetVoxelDepth(Spec->Index)) : 0);
  PxMesh.reset();
  for (auto& m : meshcache) m.reset();
  Changed = true;
  ClearPixels();
}

// Depth is counted in box heights: v = 0 gives one, and v = 2 gives three, or six in sub-format
// 15. Cached meshes have the old depth built in, so they are dropped and made again on demand.
void GraphicsLayer::SetVoxelDepth(int v) {
  BoxDepth = BoxHeight * static_cast<float>(v + 1);
  if (static_cast<int>(Spec->GetSubFormat()) == 15) BoxDepth = 2 * BoxHeight * static_cast<float>(v + 1);
  PxMesh.reset();
  for (auto& m : meshcache) m.reset();
  if (FormatNo() != 3) ClearPixels();
  // The clear above loses the decoded rows, so the next Update has to decode them even if no
  // memory write follows.
  std::fill(fscanchanged.begin(), fscanchanged.end(), true);
  MarkAllRows();
  Changed = true;
  DepthChanged = true;
}

// Derives the size of one pixel from the GL size; 280 x 192 pixels on 1399.68 x 960 give units of
// about 5 x 5. BoxDepth is not set here but in SetVoxelDepth, from BoxHeight. Render calls this
// again when the camera's aspect changes.
void GraphicsLayer::CalcDims() {
  UnitWidth = glWidth / static_cast<float>(std::max(Width, 1));
  UnitHeight = glHeight / static_cast<float>(std::max(Height, 1));
  UnitDepth = UnitHeight;
  BoxWidth = UnitWidth;
  BoxHeight = UnitHeight;
  for (Decal& dc : d) dc.Mesh = GetPlaneAsTrianglesInv(glWidth, glHeight);
  PxMesh.reset();
  for (auto& m : meshcache) m.reset();
  Changed = true;
}

void GraphicsLayer::RedoMeshes() {
  if (!Spec) return;
  const size_t n = std::min<size_t>(d.size(), Spec->GetPaletteSize());
  for (size_t i = 0; i < n; i++) d[i].Mesh = GetPlaneAsTrianglesInv(glWidth, glHeight);
}

// Both edges are scaled and truncated the same way, so one box ends where the next begins, without
// gaps or overlap. With a 560-wide texture and a 280-wide layer, x = 3 covers columns 6 up to but
// not including 8.
accelimage::Rect GraphicsLayer::GetPixelBox(int x, int y) const {
  const float sx = static_cast<float>(ScreenTexW) / static_cast<float>(Width);
  const float sy = static_cast<float>(ScreenTexH) / static_cast<float>(Height);
  int x0 = static_cast<int>(static_cast<float>(x) * sx), x1 = static_cast<int>(static_cast<float>(x + 1) * sx);
  int y0 = static_cast<int>(static_cast<float>(y) * sy), y1 = static_cast<int>(static_cast<float>(y + 1) * sy);
  if (x1 < x0) std::swap(x0, x1);
  if (y1 < y0) std::swap(y0, y1);
  return {x0, y0, x1, y1};
}

accelimage::Rect GraphicsLayer::GetScanLineBox(int, int y) const {
  const float sx = static_cast<float>(ScreenTexW) / static_cast<float>(Width);
  accelimage::Rect r = GetPixelBox(0, y);
  r.X0 = 0;
  r.X1 = static_cast<int>(static_cast<float>(Width) * sx);
  return r;
}

// Inverse of GetHashKey for coordinates inside the layer. At 280 x 192 the point (3, 2, 1) has key
// 3 + 280 * (2 + 192) = 54323, which splits back into 3, 194 % 192 = 2 and 54323 / 53760 = 1.
void GraphicsLayer::GetPointFromHashKey(int64_t key, int& x, int& y, int& z) const {
  x = static_cast<int>(key % Width);
  y = static_cast<int>((key / Width) % Height);
  z = static_cast<int>(key / (int64_t{Width} * Height));
}

// Raises Changed but never lowers it, so several plots add up until an update pass resets it.
void GraphicsLayer::Plot(int x, int y, int c) {
  if (x < 0 || y < 0 || x >= Width || y >= Height) return;
  int& p = PixelData[static_cast<size_t>(x + y * Width)];
  if (p != c) Changed = true;
  p = c;
}

void GraphicsLayer::Fill(int c) {
  // A transparent colour is stored as index 0, whatever c was.
  if (IsTransparent(c)) {
    ClearPixels();
    Changed = false;
    return;
  }
  for (int& p : PixelData) {
    if (p != c) Changed = true;
    p = c;
  }
}

void GraphicsLayer::Clear() {
  ClearPixels();
  Changed = false;
}

// Integer error stepping that plots both end points; parts outside the layer are dropped by Plot.
// From (0,0) to (2,1) it plots (0,0), (1,0) and (2,1).
void GraphicsLayer::Line(int x0, int y0, int x1, int y1, int c) {
  const int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int e = dx - dy;
  for (;;) {
    Plot(x0, y0, c);
    if (x0 == x1 && y0 == y1) break;
    // Taken once per step, so that the second test does not see the change the first makes to e.
    const int e2 = 2 * e;
    if (e2 > -dy) e -= dy, x0 += sx;
    if (e2 < dx) e += dx, y0 += sy;
  }
}

// Moves one pixel on the planes from its old colour to c. PixelData is read for the old colour but
// not written, so the caller stores c afterwards.
void GraphicsLayer::PlotPixel(int x, int y, int c) {
  if (x < 0 || y < 0 || x >= Width || y >= Height || NumTextures == 0) return;
  const int sf = static_cast<int>(Spec->GetSubFormat());
  const int recordSize = static_cast<int>(std::min<uint64_t>(Spec->GetPaletteSize(), 256));
  // Without colours there is nothing to draw with.
  if (recordSize == 0 || Palette.Size() == 0) return;
  const int oc = PixelData[static_cast<size_t>(x + y * Width)];
  int target = 0, old = -1;
  if (sf == 11) {
    target = 0;
  } else if (lsfIn(Spec->GetSubFormat(), {12, 10, 14, 13})) {
    // The second modulo brings negative indices into range: with 16 entries, -1 becomes 15.
    target = ((c % recordSize) + recordSize) % recordSize;
    old = ((oc % recordSize) + recordSize) % recordSize;
  } else {
    return;
  }
  if (target >= NumTextures || old >= NumTextures) return;
  const types::VideoColor col = Palette.Get(c).value_or(types::VideoColor{});
  const accelimage::Rect box = GetPixelBox(x, y);
  const bool hires = FormatNo() == 5, blackFour = FormatNo() == 5 || FormatNo() == 6;
  // Hi-res colours from 4 up sit two texture columns to the right, much as RenderPoints moves them
  // by half a pixel. The erase box follows the old colour's shift, not the new one's, or part of
  // the old dot would remain.
  const int placeX = hires && c >= 4 ? box.X0 + 2 : box.X0;
  const accelimage::Rect erase = hires && oc >= 4 ? box.Add({2, 0}) : box;
  // A plane not made yet is clear: there is nothing on it to erase.
  const size_t erased = sf == 11 ? 0 : static_cast<size_t>(std::max(old, 0));
  // With one plane, a pixel is erased here just when it turns black; with a plane per colour, the
  // old colour's plane is erased unless that is plane 0. Going from 2 to 5 clears the box on plane
  // 2 and draws on plane 5.
  const bool erase0 = sf == 11 ? (c == 0 && oc != 0) || (blackFour && c == 4 && oc != 4) : old != 0;
  if (erase0 && HasPlane(erased)) {
    accelimage::FillRGBA(BitmapLayers[erased], erase, accelimage::kClear);
    BitmapDirty[erased] = true;
  }
  if (c == 0 || (blackFour && c == 4)) return;
  const accelimage::RGBAImage* tinted =
      accelimage::GetTintedVariant(&Pixel, {col.Red, col.Green, col.Blue, col.Alpha});
  if (!tinted) return;
  accelimage::DrawImageRGBA(Plane(static_cast<size_t>(target)), {placeX, box.Y0}, *tinted);
  BitmapDirty[static_cast<size_t>(target)] = true;
}

// Wipes a row of the single plane before it is redrawn. BitmapDirty is left alone, because
// PlotPixel marks the plane for each pixel it then draws or turns black.
void GraphicsLayer::PlotScanLine(int y, int) {
  if (NumTextures == 0 || y < 0 || y >= Height || !HasPlane(0)) return;
  accelimage::FillRGBA(BitmapLayers[0], GetScanLineBox(0, y), accelimage::kClear);
}

void GraphicsLayer::FetchWords() {
  const size_t n = static_cast<size_t>(Buffer.Size);
  framedata.resize(n);
  // A block in one piece is read straight through its view; one made of several ranges goes
  // through Buffer.Read, which takes an index into the whole block.
  if (Buffer.Data.size() == 1) {
    const memory::WordView v = Buffer.Data[0];
    for (size_t i = 0; i < n && i < v.size(); i++) framedata[i] = memory::Load(v[i]);
  } else {
    for (size_t i = 0; i < n; i++) framedata[i] = Buffer.Read(static_cast<int64_t>(i));
  }
}

void GraphicsLayer::Fetch() {
  fetched_ = true;
  switch (FormatNo()) {
    case 2:
    case 3: {
      const size_t n = std::min<size_t>(static_cast<size_t>(Buffer.Size), 4096);
      framedata.resize(n);
      for (size_t i = 0; i < n; i++) framedata[i] = Buffer.Read(static_cast<int64_t>(i));
      break;
    }
    case 5:
    case 8:
      FetchWords();
      for (int y = 0; y < Height; y++)
        if (scanchanged->Rows[y].exchange(false, std::memory_order_relaxed)) fscanchanged[y] = true;
      break;
    case 6: {
      std::vector<uint64_t> row(70);
      for (int y = 0; y < Height; y++) {
        // Each row is 70 words, so row 2 starts at word 140.
        for (int i = 0; i < 70; i++) row[i] = Buffer.Read(70 * y + i);
        const std::vector<int> c = HControl->ColorsForScanLine(row);
        // Zeroed first because the decoder may return fewer colours than the row has places.
        std::fill(scandata[y].begin(), scandata[y].end(), 0);
        std::copy_n(c.begin(), std::min<size_t>(c.size(), kMaxLayerWidth), scandata[y].begin());
      }
      break;
    }
    default:
      break;
  }
}

void GraphicsLayer::Update() {
  // The layer reads its memory when first used, not when made: the start-up makes every layer of each slot it
  // finds active, and most are never shown.
  if (!fetched_) Fetch();
  // Kept in a local because the flag is cleared before the update pass, and that pass resets
  // Changed. Changed is raised again afterwards: a tint alters colours, not indices, so the pixel
  // comparison would miss it.
  const bool tintChanged = TintChanged;
  if (TintChanged) {
    kfmt::Printf("TINT HAS CHANGED\n");
    Palette = Spec->GetPalette();
    // Starts from the record's palette each time, so successive tints do not build up.
    if (Tint) Palette = Palette.Desaturate().Tint(Tint->Red, Tint->Green, Tint->Blue);
    TintChanged = false;
    if (FormatNo() == 5 || FormatNo() == 8) MarkAllRows();
  }
  switch (FormatNo()) {
    case 2:
    case 3: MakeUpdatesLORES(); break;
    case 5: MakeUpdatesBitmap(false); break;
    case 8: MakeUpdatesBitmap(true); break;
    case 6: MakeUpdatesXHGR(); break;
    default: break;
  }
  if (tintChanged && !Changed) Changed = true;
  Force = false;
}

// Each word holds two pixels, one above the other, and is compared with the word drawn last so
// that unchanged ones are skipped.
void GraphicsLayer::MakeUpdatesLORES() {
  int (*f)(int, int) = FormatNo() == 2 ? baseOffsetLinear : DoubleRes ? baseOffsetVrimAlt : baseOffsetVrim;
  Changed = false;
  const size_t limit = std::min(framedata.size(), PreviousBuffer.size());
  for (int y = 0; y < Height; y++)
    for (int x = 0; x < Width; x++) {
      // y is rounded down to even, so both rows of a pair find the same word.
      const size_t index = static_cast<size_t>(DoubleRes ? f(x, 2 * (y / 2)) : f(2 * x, 2 * (y / 2)));
      if (index >= limit) continue;
      const uint64_t w = framedata[index];
      if (PreviousBuffer[index] == w) continue;
      Changed = true;
      int hi = static_cast<int>((w >> 4) & 15), lo = static_cast<int>(w & 15);
      if (DoubleRes && x % 2 == 0) {
        // In double lo-res the even columns have their four bits rotated left by one: 9 (1001)
        // becomes 3 (0011).
        hi = ((hi << 1) | (hi >> 3)) & 15;
        lo = ((lo << 1) | (lo >> 3)) & 15;
      }
      int& p = PixelData[static_cast<size_t>(x + y * Width)];
      if (y % 2 == 0) {
        p = lo;
      } else {
        p = hi;
        // Recorded at the odd row, after both halves are drawn. Recording it at the even row would
        // make the odd row look unchanged and leave its pixel stale.
        PreviousBuffer[index] = w;
      }
    }
}

// Decodes the rows that were marked, or all of them when the bounds moved, since pixels outside
// the bounds are stored as 0.
void GraphicsLayer::MakeUpdatesBitmap(bool doubleRes) {
  Changed = false;
  const types::LayerRect b = Spec->GetBoundsRect();
  const bool boundsChanged = !b.Equals(lastBounds);
  lastBounds = b;
  const bool raster = static_cast<int>(Spec->GetSubFormat()) == 11;
  std::array<uint64_t, 80> line{};
  for (int y = 0; y < Height; y++) {
    if (!(fscanchanged[y] || boundsChanged || (Force && !doubleRes))) continue;
    fscanchanged[y] = false;
    std::array<int, kMaxLayerWidth>& row = row_;
    if (doubleRes) {
      // The row's words lie in two runs of 40, found through x = 0 and x = 7. They are
      // interleaved, the first run in the even places; words past the end of the block count as 0.
      const size_t a = static_cast<size_t>(HControl->XYToOffset(0, y)), m = static_cast<size_t>(HControl->XYToOffset(7, y));
      for (size_t i = 0; i < 40; i++) {
        line[2 * i] = a + i < framedata.size() ? framedata[a + i] : 0;
        line[2 * i + 1] = m + i < framedata.size() ? framedata[m + i] : 0;
      }
      hires::DHGRScreen::DecodeScanLine(line, std::span<int, hires::kDHGRWidth>(row.data(), hires::kDHGRWidth));
    } else {
      const size_t off = static_cast<size_t>(HControl->XYToOffset(0, y));
      for (size_t i = 0; i < 40; i++) line[i] = off + i < framedata.size() ? framedata[off + i] : 0;
      hires::HGRScreen::DecodeScanLine(std::span<const uint64_t>(line.data(), 40),
                                       std::span<int, hires::kHGRWidth>(row.data(), hires::kHGRWidth));
      // PlotPixel does not erase when one lit colour replaces another on the single plane, so the
      // row is wiped first and its lit pixels are all drawn again.
      if (raster) PlotScanLine(y, 0);
    }
    int* px = &PixelData[static_cast<size_t>(y) * Width];
    const bool planes = NumTextures > 0;
    for (int x = 0; x < Width; x++) {
      const bool inside = b.Contains(static_cast<uint16_t>(x), static_cast<uint16_t>(y));
      const int c = inside ? row[x] : 0;
      // Must come before the store below, since PlotPixel takes the old colour from PixelData.
      if (planes) PlotPixel(x, y, c);
      if (px[x] != c) {
        px[x] = c;
        Changed = true;
      }
    }
  }
}

// This format has no row marks, so every pixel of scandata is compared in each pass; the order of
// PlotPixel and store matters here too.
void GraphicsLayer::MakeUpdatesXHGR() {
  Changed = false;
  const bool planes = NumTextures > 0;
  for (int y = 0; y < Height; y++) {
    int* px = &PixelData[static_cast<size_t>(y) * Width];
    for (int x = 0; x < Width; x++) {
      const int c = scandata[y][x];
      if (planes) PlotPixel(x, y, c);
      if (px[x] != c) {
        px[x] = c;
        Changed = true;
      }
    }
  }
}

}  // namespace kestrodyn::video
