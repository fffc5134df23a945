// A graphics layer of one slot: lo-res, double lo-res, hi-res, double hi-res, extended hi-res or a vector
// list, read from the slot's memory into one colour index per pixel and drawn as voxel boxes, smoothed points,
// textured planes or vectors.
//
//   auto gl = NewGraphicsLayer(280, 192, 1399.68f, 960, types::LayerFormat(5), block, spec);  // GL context current
//   every sync (bus lock): gl->Fetch();      every frame (bus lock): gl->Update(); gl->Render();
//   (an update before any fetch fetches first)
//
// A hi-res or double hi-res layer watches the slot's 6502 writes to its page through a listener that only marks
// rows; the listener goes with the layer.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "accelimage/rgba_image.h"
#include "base/error.h"
#include "base/zero_pages.h"
#include "core/memory/mappable.h"
#include "core/types/hgr_controllable.h"
#include "core/types/layer_rect.h"
#include "core/types/vector.h"
#include "core/types/video_palette.h"
#include "vantor/mesh.h"
#include "vantor/mesh_buffer_object.h"
#include "video/base_layer.h"
#include "video/text_layer.h"

namespace kestrodyn::memory {
class MappedRegion;
}
namespace kestrodyn::types {
class VectorBuffer;
}

namespace kestrodyn::video {

constexpr int kMaxLayerWidth = 560;
constexpr int kMaxLayerHeight = 192;
// Point size of the dot renderer; the front end sets it.
inline std::atomic<float> HGRPixelSize{4};

// The rows of a page that 6502 writes touched since the last Fetch. Runs on the writing task.
class RowMarks final : public memory::MemoryEventProcessor {
 public:
  memory::ListenerAnswer ProcessEvent(const std::string& label, int address, uint64_t& value,
                                      memory::MemoryAction action) override;
  int Start = 0;
  std::array<std::atomic<bool>, kMaxLayerHeight> Rows{};
};

class GraphicsLayer : public BaseLayer {
 public:
  GraphicsLayer() = default;
  ~GraphicsLayer() override;
  GraphicsLayer(const GraphicsLayer&) = delete;
  GraphicsLayer& operator=(const GraphicsLayer&) = delete;

  void SetSubFormat(types::LayerSubFormat lsf, bool force);
  void SetVoxelDepth(int v);
  void CalcDims();
  void Fetch();
  void Update();
  void Render() override;
  // A digest of what Render would draw now, without changing the layer; false where the layer cannot tell
  // without its update pass (every format but vectors) or a change is pending.
  bool PictureSignature(uint64_t& sig) const;
  // Deletes the planes' textures.
  void Done();
  void RedoMeshes();
  accelimage::Rect GetPixelBox(int x, int y) const;
  accelimage::Rect GetScanLineBox(int x, int y) const;
  int64_t GetHashKey(int x, int y, int z) const { return x + int64_t{Width} * (y + int64_t{z} * Height); }
  void GetPointFromHashKey(int64_t key, int& x, int& y, int& z) const;

  // Pixel operations; coordinates outside the layer change nothing.
  void Plot(int x, int y, int c);
  void Fill(int c);
  void Clear();
  void Line(int x0, int y0, int x1, int y1, int c);
  void PlotPixel(int x, int y, int c);
  void PlotScanLine(int y, int c);
  // Writes each plane as "<ID>-layer-<i>.png" in the working directory.
  Error Capture();

  using PixelStore = std::vector<int, ZeroPagesAllocator<int>>;
  PixelStore PixelData;
  std::optional<vantor::Mesh> PxMesh;
  bool Changed = false;
  bool DepthChanged = false;
  std::vector<uint64_t> PreviousBuffer;  // lo-res layers: the words drawn last
  std::shared_ptr<types::HGRControllable> HControl;
  std::shared_ptr<types::VectorBuffer> VControl;
  int64_t LastVectorSize = 0;
  std::map<types::VectorType, std::vector<types::Vector>> LastVectorMap;
  bool DoubleRes = false;
  bool UsePaletteOffsets = false;
  // Batches of the box, plane and dot renderers: at least eight, and more when the boxes need them, so the
  // batches kept between frames hold the whole picture.
  std::vector<vantor::MeshBufferObject> MBO = std::vector<vantor::MeshBufferObject>(8);
  std::vector<Decal> d;
  int NumTextures = 0;
  std::vector<accelimage::RGBAImage> BitmapLayers;
  std::vector<bool> BitmapDirty;
  int ScreenTexW = SW, ScreenTexH = SH;
  accelimage::RGBAImage Pixel;
  types::VideoPalette Palette;
  float BitmapPosX = 0, BitmapPosY = 0;
  // Colour rows of an extended hi-res layer, from one sync to the next frame; other formats decode a row at a time.
  std::vector<std::array<int, kMaxLayerWidth>, ZeroPagesAllocator<std::array<int, kMaxLayerWidth>>> scandata;
  std::vector<uint64_t> framedata;
  std::shared_ptr<RowMarks> scanchanged = std::make_shared<RowMarks>();
  std::vector<bool> fscanchanged;
  types::LayerRect lastBounds;
  // Box meshes by run width, 0 to 560; sized at the first box, since most layers never draw one.
  std::vector<std::optional<vantor::Mesh>> meshcache;
  bool Force = false;

  // Plane uploads since construction, for tests and benchmarks.
  int64_t Uploads = 0;
  // Planes whose bitmap or texture has been made (something was drawn on them).
  int PlanesHeld() const;

 private:
  friend Result<std::unique_ptr<GraphicsLayer>> NewGraphicsLayer(int, int, float, float, types::LayerFormat,
                                                                 memory::MemoryControlBlock,
                                                                 std::shared_ptr<types::LayerSpecMapped>);
  int FormatNo() const { return static_cast<int>(Format); }
  void MarkAllRows();
  void ClearPixels();
  void FetchWords();
  void MakeUpdatesLORES();
  void MakeUpdatesBitmap(bool doubleRes);
  void MakeUpdatesXHGR();
  void RenderCubes();
  void RebuildBoxes(const types::LayerRect& b);
  void RenderPoints();
  void RenderTextureLayers();
  void RenderVectors();
  vantor::Mesh& getMeshForWidth(int w);
  void DropPlanes();
  bool HasPlane(size_t i) const;
  // Plane i's bitmap, made clear on first use.
  accelimage::RGBAImage& Plane(size_t i);

  std::shared_ptr<memory::MappedRegion> region_;
  std::array<int, kMaxLayerWidth> row_{};  // the hi-res row being decoded
  types::VideoPalette recordPalette_;  // read once per render pass
  // Scratch of the box rebuild, kept between rebuilds so that a rebuild allocates nothing.
  std::vector<std::array<float, 16>> boxColours_;
  std::vector<float> boxOffsets_;
  std::vector<float> boxCover_;
  struct BoxRun {
    int start, end;
    const float* colour;  // an entry of boxColours_
    float oz;
    unsigned faces;  // bit f: face f of the box tables is shown
  };
  std::vector<BoxRun> boxRuns_;
  vantor::Mesh boxRow_;
  vantor::Mesh boxEdges_;  // the first and last runs of a batch's rows, drawn after the rest
  int listenerSlot_ = -1;
  bool fetched_ = false;
};

// Refuses a block without ranges, a bitmap layer outside 1-560 x 1-192, and hi-res or double hi-res blocks
// smaller than their pages.
Result<std::unique_ptr<GraphicsLayer>> NewGraphicsLayer(int width, int height, float glWidth, float glHeight,
                                                        types::LayerFormat format, memory::MemoryControlBlock data,
                                                        std::shared_ptr<types::LayerSpecMapped> spec);

bool lsfIn(types::LayerSubFormat l, std::initializer_list<int> list);

}  // namespace kestrodyn::video
