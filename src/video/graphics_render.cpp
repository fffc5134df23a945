// Drawing graphics layers: voxel boxes merged along rows, smoothed points, textured planes and vector lists.
#include <GL/gl.h>

#include <bit>
#include <cmath>
#include <cstring>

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
  if ((Changed || DepthChanged) && canDraw) {
    // Bands of at least one row, small enough that a band of one box per pixel fits one batch; the last band
    // takes what is left.
    const int fitRows = std::max(1, (vantor::kBatchCapacity - 1) / (36 * std::max(Width, 1)));
    const int band = std::max(1, std::min(Height / 8, fitRows));
    const size_t bands = std::max<size_t>(8, static_cast<size_t>((Height + band - 1) / band));
    if (MBO.size() < bands) MBO.resize(bands);
    for (auto& m : MBO) m.Begin(vantor::kTriangles);
    const float ox = BitmapPosX - UnitWidth * static_cast<float>(Width / 2);
    // The drawing colours and depth offsets of the palette, looked up once per rebuild.
    const int nColours = Palette.Size(), nOffsets = recordPalette_.Size();
    std::vector<RGBAf> colours(static_cast<size_t>(nColours));
    for (int i = 0; i < nColours; i++) colours[static_cast<size_t>(i)] = ColourOf(Palette, i);
    std::vector<float> offsets(static_cast<size_t>(nOffsets));
    for (int i = 0; i < nOffsets; i++)
      offsets[static_cast<size_t>(i)] = UsePaletteOffsets ? 2.0f * static_cast<float>(OffsetOf(recordPalette_, i)) : 0;
    const float baseX = MPos.X + X + ox, baseY = MPos.Y + Y, baseZ = MPos.Z + Z + UnitDepth * 0.5f;
    for (int y = 0; y < Height; y++) {
      vantor::MeshBufferObject& out = MBO[std::min(static_cast<size_t>(y / band), bands - 1)];
      const int* row = &PixelData[static_cast<size_t>(y) * Width];
      const float py = baseY + static_cast<float>(Height - y - 1) * UnitHeight + UnitHeight * 0.5f;
      int runStart = -1, runColour = 0;
      RGBAf col;
      float oz = 0;
      auto flush = [&](int end) {
        if (runStart < 0) return;
        const int w = end - runStart;
        vantor::Mesh& mesh = getMeshForWidth(w);
        mesh.SetColor(col.r, col.g, col.b, col.a);
        out.Draw(baseX + (static_cast<float>(end) - static_cast<float>(w) * 0.5f) * UnitWidth + UnitWidth * 0.5f, py,
                 baseZ + oz, mesh);
        runStart = -1;
      };
      for (int x = 0; x < Width; x++) {
        const int c = row[x];
        const bool skip = !b.Contains(static_cast<uint16_t>(x), static_cast<uint16_t>(y)) || IsTransparent(c);
        if (skip) {
          flush(x);
          continue;
        }
        if (runStart >= 0 && c == runColour) continue;
        flush(x);
        runStart = x;
        runColour = c;
        col = colours[static_cast<size_t>(((c % nColours) + nColours) % nColours)];
        oz = offsets[static_cast<size_t>(((c % nOffsets) + nOffsets) % nOffsets)];
      }
      flush(Width);
    }
  }
  for (auto& m : MBO) m.Send(true);
  glDisable(GL_CULL_FACE);
  DepthChanged = false;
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
      dc.Texture->SetSourceSame(BitmapLayers[static_cast<size_t>(i)]);
      BitmapDirty[static_cast<size_t>(i)] = false;
      Uploads++;
    }
    dc.Texture->Bind();
    dc.Mesh.SetColor(1, 1, 1, 1);
    MBO[0].Begin(vantor::kTriangles);
    MBO[0].Draw(MPos.X + X + BitmapPosX, MPos.Y + Y + BitmapPosY,
                static_cast<float>(OffsetOf(recordPalette_, i)) + MPos.Z + Z, dc.Mesh);
    MBO[0].Send(true);
  }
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
  for (int i = 0; i < NumTextures; i++) {
    const accelimage::RGBAImage& img = BitmapLayers[static_cast<size_t>(i)];
    const std::string name = StrPrintf("%s-layer-%d.png", ID.c_str(), i);
    if (!stbi_write_png(name.c_str(), img.Width(), img.Height(), 4, img.Pix.data(), img.Stride)) {
      kfmt::RPrintf("capture: cannot write %s\n", name);
      return Error("capture: cannot write " + name);
    }
  }
  return {};
}

}  // namespace kestrodyn::video
