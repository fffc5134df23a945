/*
 * Checks mesh batches, textures, camera matrices and lights against a live GL context, mostly by
 * reading state and pixels back from GL. Meshes are built on the CPU, gathered by a
 * MeshBufferObject after Begin and drawn by Send, or earlier when a batch is full or its kind
 * changes. Textures are uploaded by the NewTexture functions and read back with glGetTexImage or
 * glReadPixels. Refused calls throw a Panic, which PanicText turns into text to compare. The
 * context comes from the fixture's window and must be current before a test makes GL objects.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <thread>

#include "base/console.h"
#include "base/panic.h"
#include "fmt/kfmt.h"
#include "gl_context.h"
#include "vantor/mesh.h"
#include "vantor/mesh_buffer.h"
#include "vantor/mesh_buffer_object.h"
#include "vantor/persp_camera.h"
#include "vantor/texture.h"
#include "video/cube_plane.h"

#include <glm/gtc/type_ptr.hpp>

#include "fakes.h"
#include "support/assert_ok.h"

namespace kestrodyn::vantor {
namespace {

using accelimage::Color;
using accelimage::RGBAImage;

// Vertices lie on the x axis at 0, 1, 2 and so on, so an expected value is easy to name:
// vertices[3] of Points(2) is the second vertex's x, which is 1.
Mesh Points(int n, uint32_t kind = kPoints) {
  Mesh m(kind);
  for (int i = 0; i < n; ++i) m.Vertex3f(float(i), 0, 0);
  return m;
}

// Returns an empty string when f throws nothing, so a missing refusal fails the comparison with
// the expected message. Exceptions of other types pass through.
std::string PanicText(const std::function<void()>& f) {
  try {
    f();
  } catch (const Panic& p) {
    return p.what();
  }
  return "";
}

struct GLTest : ::testing::Test {
  // A fixture member outlives the test body's locals, so textures and buffers made in a test are
  // destroyed while the context still exists.
  std::unique_ptr<Window> win = GLWindow();
};

TEST_F(GLTest, BufferObjectFlushBoundaries) {
  // The cases compare the printed Flush line, so SILENT is cleared for them and set again
  // afterwards.
  kfmt::SILENT = false;
  MeshBufferObject mbo;
  mbo.Send(true);
  // Sending an empty batch does not count as a flush.
  EXPECT_EQ(mbo.GetFlushCount(), 0);
  mbo.Begin(kPoints);
  const Mesh thousand = Points(1000);
  struct Case {
    const char* name;
    int fill;
    int add;
    int wantCount;
    int64_t wantFlushes;
    const char* wantOut;
  };
  // With 131000 vertices in the batch, 72 more would make 131072, one over the 131071 it holds, so
  // the old batch is drawn and the 72 start a new one. Adding 71 ends at exactly 131071 and draws
  // nothing.
  const Case cases[] = {
      {"exactly the room left starts a new batch", 131000, 72, 72, 1, "Flush\n"},
      {"one less fits", 131000, 71, 131071, 0, ""},
  };
  for (const Case& c : cases) {
    mbo.Begin(kPoints);
    // Together with Begin this drops what the previous case left, so the counts below come from
    // this case's draws alone.
    mbo.ResetCount();
    for (int i = 0; i < c.fill / 1000; ++i) mbo.Draw(0, 0, 0, thousand);
    ASSERT_EQ(mbo.VertexCount(), c.fill);
    ConsoleCapture out;
    mbo.Draw(0, 0, 0, Points(c.add));
    EXPECT_EQ(mbo.VertexCount(), c.wantCount) << c.name;
    EXPECT_EQ(mbo.GetFlushCount(), c.wantFlushes) << c.name;
    EXPECT_EQ(out.Output(), c.wantOut) << c.name;
  }
  // A kind change draws the batch without the line.
  {
    mbo.Begin(kPoints);
    mbo.Draw(0, 0, 0, Points(5));
    ConsoleCapture out;
    mbo.ResetCount();
    mbo.Draw(0, 0, 0, Points(3, kTriangles));
    EXPECT_EQ(mbo.GetFlushCount(), 1);
    EXPECT_EQ(mbo.VertexCount(), 3);
    EXPECT_EQ(out.Output(), "");
  }
  mbo.Send(true);
  mbo.Send(true);
  // One flush came from the kind change and one from each Send. The second Send counts too because
  // sending keeps the vertices in the batch.
  EXPECT_EQ(mbo.GetFlushCount(), 3);
  kfmt::SILENT = true;

  // A mesh no batch can hold is refused, never written past the arrays.
  EXPECT_EQ(PanicText([&] { mbo.Draw(0, 0, 0, Points(131072)); }), "mesh of 131072 vertices is larger than a batch of 131071");
  // The refusal comes before the batch is touched, so the three triangle vertices are still there.
  EXPECT_EQ(mbo.VertexCount(), 3);
}

TEST_F(GLTest, IntegerAndFloatVerticesDoNotMix) {
  Mesh ints;
  ints.Vertex3i(1, 2, 3);
  MeshBufferObject mbo;
  mbo.Begin(kPoints);
  mbo.Draw(0, 0, 0, Points(2));
  EXPECT_EQ(PanicText([&] { mbo.Draw(0, 0, 0, ints); }), "mbo. cannot mix INT and FLOAT types for vertices");
  // The shared MeshBuffer follows the same rule with its own message. After End it must be empty,
  // and a Flush on the empty buffer is harmless to the count.
  MeshBuffer_Begin(kPoints);
  Points(2).DrawWithMeshBuffer(0, 0, 0);
  EXPECT_EQ(PanicText([&] { ints.DrawWithMeshBuffer(0, 0, 0); }), "Meshbuffer cannot mix INT and FLOAT types for vertices");
  MeshBuffer_End();
  EXPECT_EQ(SharedMeshBuffer().VertexCount, 0);
  MeshBuffer_Flush();
  EXPECT_EQ(SharedMeshBuffer().VertexCount, 0);

  // An empty batch takes integer vertices; offsets truncate toward zero.
  mbo.Begin(kPoints);
  mbo.Draw(1.9f, -1.9f, 0, ints);
  EXPECT_TRUE(mbo.Arrays().IntegerVertices);
  // The offset is truncated before it is added: 1 + 1 gives 2, and 2 - 1 gives 1 for y. Truncating
  // the sum 2 - 1.9 would give 0 instead.
  EXPECT_EQ(mbo.Arrays().iv_arr[0], 2);
  EXPECT_EQ(mbo.Arrays().iv_arr[1], 1);
  mbo.Send(true);
  Mesh floats = Points(1);
  EXPECT_EQ(PanicText([&] { ints.DrawSubMesh(floats, 0, 0, 0); }), "Meshbuffer cannot mix INT and FLOAT types for vertices");
}

TEST_F(GLTest, MeshSetters) {
  Mesh m = Points(2);
  // Index 2 is one past the last of two vertices, so the call is ignored and the second vertex
  // keeps its x.
  m.SetVertex3f(2, 9, 9, 9);
  EXPECT_EQ(m.vertices[3], 1);
  // SetColor rewrites the colours a mesh already has and adds none, so the array stays empty here;
  // once two colours exist it changes both.
  m.SetColor(1, 0, 0, 1);
  EXPECT_TRUE(m.colors.empty());
  m.Color4f(0, 0, 0, 0);
  m.Color4f(0, 0, 0, 0);
  m.SetColor4f(2, 1, 1, 1, 1);
  EXPECT_EQ(m.colors[7], 0);
  m.SetColor(0.5f, 0.25f, 0, 1);
  EXPECT_EQ(m.colors[4], 0.5f);
  // Translation writes its result to verticesT and leaves vertices alone: the second x is 2 in one
  // and still 1 in the other.
  m.Translate3f(1, 2, 3);
  EXPECT_EQ(m.verticesT[3], 2);
  EXPECT_EQ(m.vertices[3], 1);
  m.Draw(0, 0, 0);
}

TEST_F(GLTest, TextureCreationBindsAndReadsBack) {
  auto t = NewTextureBlank(4, 2, {255, 0, 0, 255});
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(GLuint(bound), t->Handle());
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_EQ(t->Width(), 4);
  EXPECT_EQ(t->Height(), 2);
  std::vector<uint8_t> px(4 * 2 * 4);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  // Folds three channels into one number; alpha is weighted by 256, so opaque red gives 255 + 255
  // * 256.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(px[i * 4] + px[i * 4 + 3] * 256 + px[i * 4 + 1], 255 + 255 * 256) << i;
  EXPECT_GT(GetMaxTextureSize(), 0);

  auto big = NewTextureBlank(560, 384, {0, 0, 0, 255});
  EXPECT_EQ(PanicText([&] { big->SetSourceSame(RGBAImage({0, 0, 561, 384})); }), "not same width - expected 560, got 561");
  EXPECT_EQ(PanicText([&] { big->SetSourceSame(RGBAImage({0, 0, 560, 385})); }), "not same height - expected 384, got 385");
  // With both sizes wrong the width is the one reported, so it is checked before the height.
  EXPECT_EQ(PanicText([&] { big->SetSourceSame(RGBAImage({0, 0, 561, 385})); }), "not same width - expected 560, got 561");
  big->SetSourceSame(RGBAImage({0, 0, 560, 384}));
  // Unlike SetSourceSame, SetSource accepts another size and the texture takes it on.
  big->SetSource(RGBAImage({0, 0, 8, 8}));
  EXPECT_EQ(big->Width(), 8);
  EXPECT_EQ(big->source, "image.RGBA");
}

TEST_F(GLTest, TexCoordsReplacedAndGlyphsComposed) {
  Mesh m = video::GetPlaneAsTriangles(2, 2);
  MeshBufferObject mbo;
  mbo.Begin(kTriangles);
  // Two triangles have six vertices with two coordinates each, hence 12 floats, used in place of
  // the plane's own.
  std::vector<float> tc(12, 0.5f);
  mbo.DrawWithTexCoords(0, 0, 0, m, tc);
  EXPECT_EQ(mbo.Arrays().TexCoordCount, 6u);
  EXPECT_EQ(mbo.Arrays().t_arr[0], 0.5f);

  auto t = NewTextureBlank(4, 1, {9, 9, 9, 255});
  RGBAImage a({0, 0, 2, 1}), b({0, 0, 2, 1});
  a.Set(0, 0, {0, 0, 0, 255});  // acol shows here
  b.Set(1, 0, {0, 0, 0, 255});  // bcol here
  // Drawn at x 1, column 0 of the images lands on texel 1 and column 1 on texel 2, while texel 0
  // keeps its 9. Pixels equal to the black key select the colour: red where a has it, blue where b
  // has it.
  t->DrawGlyph(true, 1, 0, a, &b, {0, 0, 0, 255}, {255, 0, 0, 255}, {0, 0, 255, 255});
  uint8_t px[16];
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  EXPECT_EQ(px[0], 9);
  EXPECT_EQ((Color{px[4], px[5], px[6], px[7]}), (Color{255, 0, 0, 255}));
  EXPECT_EQ((Color{px[8], px[9], px[10], px[11]}), (Color{0, 0, 255, 255}));
  // Without the bind flag the image goes into whatever texture is bound.
  auto other = NewTextureBlank(4, 1, {0, 0, 0, 255});
  // Creating other left it bound, so t's draw lands there and clears the alpha of its first texel
  // from 255 to 0.
  t->Draw(false, 0, 0, RGBAImage({0, 0, 1, 1}));
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  EXPECT_EQ(px[3], 0);
}

TEST_F(GLTest, TexturesFromBytes) {
  const uint8_t junk[] = {1, 2, 3, 4, 5};
  auto bad = NewTextureFromBytes(junk);
  EXPECT_FALSE(bad.Ok());
  EXPECT_EQ(bad.Err().Text(), "image: unknown format");
  const uint8_t rgba[] = {10, 20, 30, 255, 40, 50, 60, 255};
  std::vector<uint8_t> png;
  // The encoder's output is appended to the vector passed as ctx, so the test needs no image file.
  stbi_write_png_to_func([](void* ctx, void* data, int n) {
    auto* v = static_cast<std::vector<uint8_t>*>(ctx);
    v->insert(v->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + n);
  }, &png, 2, 1, 4, rgba, 8);
  auto good = NewTextureFromBytes(png);
  ASSERT_OK(good);
  EXPECT_EQ((*good)->Width(), 2);
  EXPECT_EQ((*good)->Height(), 1);
  // A truncated image is the decoder's error.
  png.resize(png.size() / 2);
  EXPECT_FALSE(NewTextureFromBytes(png).Ok());
}

TEST_F(GLTest, TexturesAreDeletedWhenLetGo) {
  const int64_t before = TexturesDeleted();
  auto t = NewTextureBlank(2, 2, {1, 2, 3, 4});
  // The name is copied out because the texture object is gone when GL is asked about it.
  const GLuint name = t->Handle();
  EXPECT_TRUE(glIsTexture(name));
  t.reset();
  EXPECT_EQ(TexturesDeleted(), before + 1);
  EXPECT_FALSE(glIsTexture(name));
  // Let go on another task: queued until the GL thread deletes it.
  auto other = NewTextureBlank(2, 2, {1, 2, 3, 4});
  // The pointer is moved into the thread so that the last reference is dropped there, where no GL
  // context is current. The count must stay put until this thread runs the pending deletions.
  std::thread([o = std::move(other)]() mutable { o.reset(); }).join();
  EXPECT_EQ(TexturesDeleted(), before + 1);
  DeletePendingTextures();
  EXPECT_EQ(TexturesDeleted(), before + 2);
}

TEST_F(GLTest, TexturedPlaneReadsBackUpright) {
  RGBAImage img({0, 0, 2, 2});
  // Four different corner colours make a flip or a swap on either axis visible.
  const Color tl{255, 0, 0, 255}, tr{0, 255, 0, 255}, bl{0, 0, 255, 255}, br{255, 255, 0, 255};
  img.Set(0, 0, tl);
  img.Set(1, 0, tr);
  img.Set(0, 1, bl);
  img.Set(1, 1, br);
  auto tex = NewTextureFromRGBA(img);
  glViewport(0, 0, 64, 64);
  // With identity matrices the plane's coordinates reach the viewport unchanged, so its corners
  // fall near the window's corners, where the pixels are read.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  const Mesh plane = video::GetPlaneAsTrianglesInv(2, 2);
  MeshBufferObject mbo;
  tex->Bind();
  mbo.Begin(kTriangles);
  mbo.Draw(0, 0, 0, plane);
  mbo.Send(true);
  tex->Unbind();
  glFinish();
  auto at = [](int x, int y) {
    uint8_t p[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return Color{p[0], p[1], p[2], p[3]};
  };
  // Window rows count from the bottom.
  EXPECT_EQ(at(3, 60), tl);
  EXPECT_EQ(at(60, 60), tr);
  EXPECT_EQ(at(3, 3), bl);
  EXPECT_EQ(at(60, 3), br);
}

TEST_F(GLTest, CameraLoadsItsMatricesAndLightsSwitch) {
  PerspCamera cam(SharedMap(), 1, memory::cell::TextCameraRecord, 60, 1.458, 1, 100, {0, 0, 0});
  cam.SetPosition({0, 0, 10});
  PerspCamera twin = cam;
  // Step returns the matrices as values, which gives the test something to compare with what Apply
  // loads into GL from the same arguments.
  const auto want = twin.Step({.L = 0, .R = 100, .T = 50, .B = 0}, 1.5, 60, {.XPercent = 0.25, .YPercent = 0}, 16);
  cam.Apply({.L = 0, .R = 100, .T = 50, .B = 0}, 1.5, 60, {.XPercent = 0.25, .YPercent = 0}, 16);
  float proj[16], model[16];
  glGetFloatv(GL_PROJECTION_MATRIX, proj);
  glGetFloatv(GL_MODELVIEW_MATRIX, model);
  const glm::mat4 wantModel = mat64to32(want.Modelview), wantProj = mat64to32(want.Projection);
  for (int i = 0; i < 16; ++i) {
    EXPECT_NEAR(model[i], glm::value_ptr(wantModel)[i], 1e-3) << i;
    // The tolerance is 1e-3 for entries up to 1 and grows with larger ones, since floats lose
    // absolute precision as they grow.
    EXPECT_NEAR(proj[i], glm::value_ptr(wantProj)[i], 1e-3 * std::max(1.0f, std::abs(proj[i]))) << i;
  }
  // The layer offset of 100 * 16 * 0.25 moved the projection along x.
  EXPECT_NE(proj[12], 0);

  LightSource light{.Id = GL_LIGHT1, .Ambient = {0.25f, 0.5f, 0.75f, 1}};
  light.On();
  EXPECT_TRUE(glIsEnabled(GL_LIGHT1));
  float amb[4];
  glGetLightfv(GL_LIGHT1, GL_AMBIENT, amb);
  EXPECT_EQ(amb[1], 0.5f);
  light.Off();
  EXPECT_FALSE(glIsEnabled(GL_LIGHT1));
}

}  // namespace
}  // namespace kestrodyn::vantor
