// Drawing graphics layers: voxel boxes merged along rows, smoothed points, textured planes and vector lists.
#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include <stb/stb_image_write.h>

#include "base/str_printf.h"
#include "core/settings/settings.h"
#include "fmt/kfmt.h"
#include "vantor/mesh_buffer.h"
#include "vantor/texture.h"
#include "video/cube_plane.h"
#include "video/graphics_layer.h"

namespace kestrodyn::video {

namespace {

struct RGBAf {
  float r = 1, g = 1, b = 1, a = 1;
};

RGBAf ColourOf(const types::VideoPalette& p, int c) {
  const types::VideoColor v = p.Get(c).value_or(types::VideoColor{});
  return {v.Red / 255.0f, v.Green / 255.0f, v.Blue / 255.0f, v.Alpha / 255.0f};
}

int OffsetOf(const types::VideoPalette& p, int c) { return p.Get(c).value_or(types::VideoColor{}).Offset; }

// The faces of a box mesh in its tables' order, six vertices each.
enum BoxFace { kTop, kBottom, kFront, kBack, kLeft, kRight, kBoxFaces };

}  // namespace

void GraphicsLayer::Render() {
  const double a = Controller->GetAspect();
  if (!(a == lastAspect)) {
    lastAspect = a;
    if (std::isfinite(a) && a > 0) {
      glWidth = static_cast<float>(glHeight * a);
      CalcDims();
    }
  }
  MPos = Spec->GetPos();
  const int f = FormatNo();
  const types::LayerSubFormat sf = Spec->GetSubFormat();
  if (f == 2 || f == 3) {
    RenderCubes();
  } else if (f == 5 || f == 6 || f == 8) {
    if (static_cast<int>(sf) == 15)
      RenderCubes();
    else if (lsfIn(sf, {12, 10, 14, 13, 11}))
      RenderTextureLayers();
    else
      RenderPoints();
  } else if (f == 7) {
    RenderVectors();
  }
  PosChanged = false;
}

vantor::Mesh& GraphicsLayer::getMeshForWidth(int w) {
  w = std::clamp(w, 0, kMaxLayerWidth);
  if (meshcache.empty()) meshcache.resize(kMaxLayerWidth + 1);
  if (!meshcache[w]) {
    // Boxes are drawn untextured: their texture coordinates would only be copied.
    vantor::Mesh m = GetCubeAsTriangles(BoxWidth * static_cast<float>(w), BoxHeight, BoxDepth);
    m.texcoords.clear();
    m.hasTexCoords = false;
    meshcache[w] = std::move(m);
  }
  return *meshcache[w];
}

void GraphicsLayer::RenderCubes() {
  if (!PxMesh) {
    PxMesh = GetCubeAsTriangles(BoxWidth, BoxHeight, BoxDepth);
    kfmt::Printf("box %f x depth %f\n", BoxWidth, BoxDepth);
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  recordPalette_ = Spec->GetPalette();
  const types::LayerRect b = Spec->GetBoundsRect();
  glEnable(GL_CULL_FACE);
  // Without colours nothing is drawn.
  const bool canDraw = recordPalette_.Size() > 0 && Palette.Size() > 0;
  if ((Changed || DepthChanged) && canDraw) RebuildBoxes(b);
  for (auto& m : MBO) m.Send(true);
  glDisable(GL_CULL_FACE);
  DepthChanged = false;
}

void GraphicsLayer::RebuildBoxes(const types::LayerRect& b) {
  // Rows go in order into as few batches as hold them: each batch is drawn and flushed on its own, and the
  // software driver pays for every flush. A row never holds more than a batch can take.
  size_t batch = 0;
  // Quads: the software driver shades four corners of a face instead of six triangle corners.
  for (auto& m : MBO) m.Begin(GL_QUADS);
  const float ox = BitmapPosX - UnitWidth * static_cast<float>(Width / 2);
  // The drawing colours (four times over, one per corner) and depth offsets of the palette, looked up once.
  const int nColours = Palette.Size(), nOffsets = recordPalette_.Size();
  boxColours_.resize(static_cast<size_t>(nColours));
  for (int i = 0; i < nColours; i++) {
    const RGBAf c = ColourOf(Palette, i);
    for (int k = 0; k < 4; k++) std::copy_n(&c.r, 4, &boxColours_[static_cast<size_t>(i)][4 * k]);
  }
  boxOffsets_.resize(static_cast<size_t>(nOffsets));
  for (int i = 0; i < nOffsets; i++)
    boxOffsets_[static_cast<size_t>(i)] =
        UsePaletteOffsets ? 2.0f * static_cast<float>(OffsetOf(recordPalette_, i)) : 0;
  auto colourIndex = [](int c, int n) { return static_cast<size_t>(((c % n) + n) % n); };
  // A face shared with a neighbouring box is inside the picture: the neighbour's own faces cover it from every
  // side. That holds for a neighbour that is drawn, opaque and at the same depth, with boxes that touch.
  // boxCover_ holds per pixel: NaN when it is not drawn, infinity when it is drawn but cannot cover (see-through,
  // or boxes with gaps), else its depth offset. NaN and infinity equal no offset.
  const bool touching = BoxWidth >= UnitWidth && BoxHeight >= UnitHeight;
  constexpr float kSkipped = std::numeric_limits<float>::quiet_NaN();
  constexpr float kSeeThrough = std::numeric_limits<float>::infinity();
  boxCover_.resize(static_cast<size_t>(Width) * static_cast<size_t>(Height));
  for (int y = 0; y < Height; y++)
    for (int x = 0; x < Width; x++) {
      const size_t i = static_cast<size_t>(y) * static_cast<size_t>(Width) + static_cast<size_t>(x);
      const int c = PixelData[i];
      if (!b.Contains(static_cast<uint16_t>(x), static_cast<uint16_t>(y)) || IsTransparent(c))
        boxCover_[i] = kSkipped;
      else if (!touching || boxColours_[colourIndex(c, nColours)][3] < 1.0f)
        boxCover_[i] = kSeeThrough;
      else
        boxCover_[i] = boxOffsets_[colourIndex(c, nOffsets)];
    }
  auto covered = [&](int x0, int x1, int y, float oz) {
    if (y < 0 || y >= Height || x0 < 0 || x1 > Width) return false;
    const float* row = &boxCover_[static_cast<size_t>(y) * static_cast<size_t>(Width)];
    for (int x = x0; x < x1; x++)
      if (!(row[x] == oz)) return false;
    return true;
  };
  vantor::Mesh& rowMesh = boxRow_;
  vantor::Mesh& edgeMesh = boxEdges_;
  for (vantor::Mesh* m : {&rowMesh, &edgeMesh}) {
    m->thing = GL_QUADS;
    m->hasNormals = m->hasColors = true;
    m->hasTexCoords = m->hasIntVerts = false;
  }
  edgeMesh.vertices.clear();
  edgeMesh.normals.clear();
  edgeMesh.colors.clear();
  auto closeBatch = [&] {
    edgeMesh.vertexCount = static_cast<int32_t>(edgeMesh.vertices.size() / 3);
    if (edgeMesh.vertexCount > 0) MBO[batch].Draw(0, 0, 0, edgeMesh);
    edgeMesh.vertices.clear();
    edgeMesh.normals.clear();
    edgeMesh.colors.clear();
  };
  const float baseX = MPos.X + X + ox, baseY = MPos.Y + Y, baseZ = MPos.Z + Z + UnitDepth * 0.5f;
  for (int y = 0; y < Height; y++) {
    const int* row = &PixelData[static_cast<size_t>(y) * Width];
    const float* cover = &boxCover_[static_cast<size_t>(y) * static_cast<size_t>(Width)];
    const float py = baseY + static_cast<float>(Height - y - 1) * UnitHeight + UnitHeight * 0.5f;
    // The row's runs with the faces each shows, then their quads written in place.
    boxRuns_.clear();
    size_t faces = 0;
    int runStart = -1, runColour = 0;
    const float* col = nullptr;
    float oz = 0;
    auto flush = [&](int end) {
      if (runStart < 0) return;
      unsigned shown = (1u << kBoxFaces) - 1;
      if (covered(runStart, end, y - 1, oz)) shown &= ~(1u << kTop);  // the row above
      if (covered(runStart, end, y + 1, oz)) shown &= ~(1u << kBottom);
      if (covered(runStart - 1, runStart, y, oz)) shown &= ~(1u << kLeft);
      if (covered(end, end + 1, y, oz)) shown &= ~(1u << kRight);
      boxRuns_.push_back({runStart, end, col, oz, shown});
      faces += static_cast<size_t>(std::popcount(shown));
      runStart = -1;
    };
    for (int x = 0; x < Width; x++) {
      if (std::isnan(cover[x])) {
        flush(x);
        continue;
      }
      const int c = row[x];
      if (runStart >= 0 && c == runColour) continue;
      flush(x);
      runStart = x;
      runColour = c;
      col = boxColours_[colourIndex(c, nColours)].data();
      oz = boxOffsets_[colourIndex(c, nOffsets)];
    }
    flush(Width);
    // The first and last runs of a row are the ones a view that cuts the picture's sides cuts. The software
    // driver sends a whole stretch of vertices through its slow clipping path when one of them is cut, so these
    // runs wait in edgeMesh and close the batch after its other runs.
    const size_t nRuns = boxRuns_.size();
    size_t edgeFaces = 0;
    if (nRuns > 0) edgeFaces += static_cast<size_t>(std::popcount(boxRuns_.front().faces));
    if (nRuns > 1) edgeFaces += static_cast<size_t>(std::popcount(boxRuns_.back().faces));
    const size_t innerFaces = faces - edgeFaces;
    if (MBO[batch].VertexCount() + static_cast<int64_t>(edgeMesh.vertices.size() / 3 + faces * 4) >=
        vantor::kBatchCapacity) {
      closeBatch();
      if (++batch == MBO.size()) {
        MBO.emplace_back();
        MBO.back().Begin(GL_QUADS);
      }
    }
    const size_t edgeStart = edgeMesh.vertices.size() / 3, edgeEnd = edgeStart + edgeFaces * 4;
    // Sized without clearing first: only growth past the last size is filled before being written.
    rowMesh.vertices.resize(innerFaces * 12);
    rowMesh.normals.resize(innerFaces * 12);
    rowMesh.colors.resize(innerFaces * 16);
    edgeMesh.vertices.resize(edgeEnd * 3);
    edgeMesh.normals.resize(edgeEnd * 3);
    edgeMesh.colors.resize(edgeEnd * 4);
    struct Out {
      float *v, *n, *k;
    } inner{rowMesh.vertices.data(), rowMesh.normals.data(), rowMesh.colors.data()},
        edge{edgeMesh.vertices.data() + edgeStart * 3, edgeMesh.normals.data() + edgeStart * 3,
             edgeMesh.colors.data() + edgeStart * 4};
    for (size_t i = 0; i < nRuns; i++) {
      const BoxRun& r = boxRuns_[i];
      Out& o = i == 0 || i + 1 == nRuns ? edge : inner;
      const int w = r.end - r.start;
      const vantor::Mesh& mesh = getMeshForWidth(w);
      const float off[3] = {
          baseX + (static_cast<float>(r.end) - static_cast<float>(w) * 0.5f) * UnitWidth + UnitWidth * 0.5f, py,
          baseZ + r.oz};
      // A face's triangles are the corners A, B, C, C, D, A: its quad is A, B, C, D.
      for (int f = 0; f < kBoxFaces; f++) {
        if (!(r.faces & (1u << f))) continue;
        for (int corner : {0, 1, 2, 4}) {
          const size_t src = static_cast<size_t>(f * 6 + corner) * 3;
          for (size_t a = 0; a < 3; a++) {
            *o.v++ = mesh.vertices[src + a] + off[a];
            *o.n++ = mesh.normals[src + a];
          }
        }
        o.k = std::copy_n(r.colour, 16, o.k);
      }
    }
    rowMesh.vertexCount = static_cast<int32_t>(innerFaces * 4);
    if (rowMesh.vertexCount > 0) MBO[batch].Draw(0, 0, 0, rowMesh);
  }
  closeBatch();
}

void GraphicsLayer::RenderPoints() {
  if (!PxMesh) {
    vantor::Mesh m(vantor::kPoints);
    m.Vertex3f(0, 0, 0);
    m.Color4f(1, 1, 1, 1);
    PxMesh = std::move(m);
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  glPointSize(HGRPixelSize.load(std::memory_order_relaxed));
  glEnable(GL_POINT_SMOOTH);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  recordPalette_ = Spec->GetPalette();
  const types::LayerRect b = Spec->GetBoundsRect();
  if (Changed && recordPalette_.Size() > 0 && Palette.Size() > 0) {
    MBO[0].Begin(vantor::kPoints);
    const int xskip = settings::DHGRMono.load(std::memory_order_relaxed) ? 1 : FormatNo() == 8 ? 2 : 1;
    const float ox = BitmapPosX - UnitWidth * static_cast<float>(Width / 2);
    const bool hires = FormatNo() == 5;
    int last = -1;
    float oz = 0;
    for (int y = Height - 1; y >= 0; y--)
      for (int x = 0; x < Width; x += xskip) {
        const int c = PixelData[static_cast<size_t>(x + y * Width)];
        if (!b.Contains(static_cast<uint16_t>(x), static_cast<uint16_t>(y)) || c == 0 || (hires && c == 4)) continue;
        if (c != last) {
          const RGBAf col = ColourOf(Palette, c);
          PxMesh->SetColor(col.r, col.g, col.b, col.a);
          oz = static_cast<float>(OffsetOf(recordPalette_, c));
          last = c;
        }
        float px = MPos.X + X + ox + UnitWidth * static_cast<float>(x) + UnitWidth * 0.5f;
        if (hires && c >= 4) px += UnitWidth * 0.5f;
        MBO[0].Draw(px, MPos.Y + Y + static_cast<float>(Height - y - 1) * UnitHeight + UnitHeight * 0.5f,
                    MPos.Z + Z + oz, *PxMesh);
      }
  }
  MBO[0].Send(true);
  glDisable(GL_POINT_SMOOTH);
  glDisable(GL_BLEND);
}

void GraphicsLayer::RenderTextureLayers() {
  recordPalette_ = Spec->GetPalette();
  glEnable(GL_ALPHA_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  for (int i = 0; i < NumTextures; i++) {
    Decal& dc = d[static_cast<size_t>(i)];
    if (BitmapDirty[static_cast<size_t>(i)]) {
      if (dc.Texture)
        dc.Texture->SetSourceSame(BitmapLayers[static_cast<size_t>(i)]);
      else
        dc.Texture = vantor::NewTextureFromRGBA(BitmapLayers[static_cast<size_t>(i)]);
      BitmapDirty[static_cast<size_t>(i)] = false;
      Uploads++;
    }
    // A plane never drawn on is clear, and the alpha test would drop all of it.
    if (!dc.Texture) continue;
    dc.Texture->Bind();
    dc.Mesh.SetColor(1, 1, 1, 1);
    MBO[0].Begin(vantor::kTriangles);
    MBO[0].Draw(MPos.X + X + BitmapPosX, MPos.Y + Y + BitmapPosY,
                static_cast<float>(OffsetOf(recordPalette_, i)) + MPos.Z + Z, dc.Mesh);
    MBO[0].Send(true);
  }
}

bool GraphicsLayer::PictureSignature(uint64_t& sig) const {
  if (FormatNo() != 7 || !Spec || !Controller) return false;
  const uint64_t count = Buffer.Read(0), flag = Buffer.Read(1);
  const uint64_t maxCount = Buffer.Size >= 2 ? static_cast<uint64_t>(Buffer.Size - 2) / 8 : 0;
  const int64_t size = count <= maxCount ? static_cast<int64_t>(8 * count + 2) : -1;
  // A re-read of the list is due: what it holds is not known yet.
  if (size != LastVectorSize || flag != 0) return false;
  uint64_t h = 14695981039346656037ull;
  auto add = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
  add(reinterpret_cast<uintptr_t>(this));
  add(static_cast<uint64_t>(LastVectorSize));
  add(LastVectorMap.empty() ? 0 : 1);
  const types::LayerPos p = Spec->GetPos();
  add(static_cast<uint16_t>(p.X) | uint64_t{static_cast<uint16_t>(p.Y)} << 16 | uint64_t{static_cast<uint16_t>(p.Z)} << 32);
  for (float f : {UnitWidth, UnitHeight, UnitDepth, glWidth, glHeight, BoxWidth, BoxHeight, BoxDepth})
    add(std::bit_cast<uint32_t>(f));
  add(static_cast<uint64_t>(Width) << 32 | static_cast<uint32_t>(Height));
  add(std::bit_cast<uint64_t>(Controller->GetAspect()));
  const types::VideoPalette pal = Spec->GetPalette();
  add(static_cast<uint64_t>(pal.Size()));
  for (const types::VideoColor& c : pal.Items)
    add(c.Red | uint64_t{c.Green} << 8 | uint64_t{c.Blue} << 16 | uint64_t{c.Alpha} << 24 |
        uint64_t{static_cast<uint8_t>(c.Offset)} << 32);
  sig = h;
  return true;
}

void GraphicsLayer::RenderVectors() {
  const uint64_t count = Buffer.Read(0), flag = Buffer.Read(1);
  // A count beyond the region draws nothing; the size is computed without overflow.
  const uint64_t maxCount = Buffer.Size >= 2 ? static_cast<uint64_t>(Buffer.Size - 2) / 8 : 0;
  const bool fits = count <= maxCount;
  const int64_t size = fits ? static_cast<int64_t>(8 * count + 2) : -1;
  if (size != LastVectorSize || flag != 0) {
    std::map<types::VectorType, std::vector<types::Vector>> groups;
    if (fits) {
      const std::vector<uint64_t> words = Buffer.ReadSlice(0, size);
      types::VectorList list;
      if (list.UnmarshalBinary(words).Ok())
        for (const types::Vector& v : list) groups[v.Type].push_back(v);
    }
    Buffer.Write(1, 0);
    LastVectorMap = std::move(groups);
    LastVectorSize = size;
  }
  vantor::Mesh line(vantor::kLines);
  line.Vertex3f(0, 0, 0);
  line.Vertex3f(0, 0, 0);
  line.Color4f(1, 1, 1, 1);
  line.Color4f(1, 1, 1, 1);
  vantor::Mesh corner(vantor::kTriangles);
  corner.Vertex3f(0, 0, 0);
  corner.Color4f(1, 1, 1, 1);
  if (!PxMesh) PxMesh = GetCubeAsTriangles(BoxWidth, BoxHeight, BoxDepth);
  glColor3f(1, 1, 1);
  glLineWidth(4);
  const float hx = UnitWidth * static_cast<float>(Width) / 2, hy = UnitHeight * static_cast<float>(Height) / 2;
  const types::VideoPalette pal = Spec->GetPalette();
  MPos = Spec->GetPos();
  if (pal.Size() == 0) return;
  auto place = [&](float x, float y, float z, float& ox, float& oy, float& oz) {
    ox = x * UnitWidth + hx + MPos.X;
    oy = y * UnitHeight + hy + MPos.Y;
    oz = z * UnitDepth + MPos.Z;
  };
  for (const auto& [type, list] : LastVectorMap) {
    glBindTexture(GL_TEXTURE_2D, 0);
    if (type == types::VectorPoint) {
      vantor::MeshBuffer_Begin(vantor::kTriangles);
      for (const types::Vector& v : list) {
        float x, y, z;
        place(v.X1, v.Y1, v.Z1, x, y, z);
        const RGBAf c = ColourOf(pal, static_cast<int>(v.RGBA % static_cast<uint64_t>(pal.Size())));
        corner.SetVertex3f(0, x, y, z);
        corner.SetColor4f(0, c.r, c.g, c.b, c.a);
        corner.DrawWithMeshBuffer(0, 0, 0);
      }
      vantor::MeshBuffer_End();
    } else if (type == types::VectorLine) {
      glDisable(GL_LIGHTING);
      vantor::MeshBuffer_Begin(vantor::kLines);
      for (const types::Vector& v : list) {
        float x1, y1, z1, x2, y2, z2;
        place(v.X1, v.Y1, v.Z1, x1, y1, z1);
        place(v.X2, v.Y2, v.Z2, x2, y2, z2);
        const RGBAf c = ColourOf(pal, static_cast<int>(v.RGBA % static_cast<uint64_t>(pal.Size())));
        line.SetVertex3f(0, x1, y1, z1);
        line.SetVertex3f(1, x2, y2, z2);
        line.SetColor4f(0, c.r, c.g, c.b, c.a);
        line.SetColor4f(1, c.r, c.g, c.b, c.a);
        line.DrawWithMeshBuffer(0, 0, 0);
      }
      vantor::MeshBuffer_End();
      glEnable(GL_LIGHTING);
    } else if (type == types::VectorCube) {
      vantor::MeshBuffer_Begin(vantor::kTriangles);
      for (const types::Vector& v : list) {
        float x, y, z;
        place(v.X1, v.Y1, v.Z1, x, y, z);
        const RGBAf c = ColourOf(pal, static_cast<int>(v.RGBA % static_cast<uint64_t>(pal.Size())));
        PxMesh->SetColor(c.r, c.g, c.b, c.a);
        PxMesh->DrawWithMeshBuffer(x, y, z);
      }
      vantor::MeshBuffer_End();
    }
  }
}

Error GraphicsLayer::Capture() {
  const accelimage::RGBAImage clear({0, 0, SW + 2, SH});
  for (int i = 0; i < NumTextures; i++) {
    const accelimage::RGBAImage& img = HasPlane(static_cast<size_t>(i)) ? BitmapLayers[static_cast<size_t>(i)] : clear;
    const std::string name = StrPrintf("%s-layer-%d.png", ID.c_str(), i);
    if (!stbi_write_png(name.c_str(), img.Width(), img.Height(), 4, img.Pix.data(), img.Stride)) {
      kfmt::RPrintf("capture: cannot write %s\n", name);
      return Error("capture: cannot write " + name);
    }
  }
  return {};
}

}  // namespace kestrodyn::video
