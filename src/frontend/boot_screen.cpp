// The splash of the boot screen and the drive lights.
#include "frontend/boot_screen.h"

#include <GL/gl.h>

#include "core/memory/cells.h"
#include "core/memory/memory_map.h"
#include "fmt/kfmt.h"
#include "frontend/layer_tables.h"
#include "vantor/mesh_buffer.h"
#include "vantor/texture.h"
#include "video/cube_plane.h"
#include "video/led.h"

namespace kestrodyn::frontend {

namespace {
constexpr int kBatchKind = 4;
}

// The constructor and destructor are defined here because the header only forward-declares LED,
// and destroying the unique_ptrs in leds_ needs the complete type that video/led.h supplies.
BootScreen::BootScreen() = default;
BootScreen::~BootScreen() = default;

Error BootScreen::LoadSplash() {
  auto bytes = video::assetBytes("images/vesksplash.png");
  if (!bytes) return Error("burn it to the ground");
  auto tex = vantor::NewTextureFromBytes(*bytes);
  if (!tex) return Error("failed to parse image from bytes :(");
  // The member is set only after both steps succeed, so a failed first load leaves it null and
  // DrawSplash draws nothing.
  splash_ = *tex;
  return {};
}

void BootScreen::DrawSplash(LayerTables& tables, int fbWidth, int fbHeight) {
  vantor::PerspCamera* cam = tables.TextCamera(0);
  if (!splash_ || !cam) return;
  // The mesh is built on the first draw that has both a splash and a camera, then kept for later
  // frames.
  if (!splashMesh_)
    splashMesh_ = std::make_unique<vantor::Mesh>(video::GetPlaneAsTrianglesInv(kLayerGLWidth, kLayerGLHeight));
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glClearDepth(1);
  glClearColor(0, 0, 0, 1);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glAlphaFunc(GL_GREATER, 0.3f);
  glDisable(GL_ALPHA_TEST);
  // Paired with the glPopMatrix at the end, so the caller's current matrix comes back after the
  // splash.
  glPushMatrix();
  glViewport(0, 0, fbWidth, fbHeight);
  cam->ApplyWindow(&tables.playfield, types::LayerPosMod{}, tables.tspace, tables.waspect, tables.fov, 1);
  splash_->Bind();
  vantor::MeshBuffer_Begin(kBatchKind);
  splashMesh_->DrawWithMeshBuffer(699.84f, 480, 0);
  vantor::MeshBuffer_End();
  splash_->Unbind();
  glPopMatrix();
}

void BootScreen::InitLED(memory::MemoryMap& ram, LayerTables& tables) {
  kfmt::Println("begin init led layer");
  // Emptying the list first makes a repeated call replace the lights instead of adding two more.
  leds_.clear();
  auto lit = [&ram, &tables](int cell) {
    // The slot index is read on each call, so a light follows a change of slot. Both objects are
    // held by reference and must outlive leds_.
    return [&ram, &tables, cell] { return ram.ReadInterpreterMemorySilent(tables.SelectedIndex, cell) != 0; };
  };
  leds_.push_back(video::NewLED("images/ledon.png", "", 0, 7, 0, 24, 24, true, lit(memory::cell::LED1)));
  leds_.push_back(video::NewLED("images/ledon.png", "", 32, 7, 0, 24, 24, true, lit(memory::cell::LED0)));
  kfmt::Println("end init led layer, got", static_cast<int>(leds_.size()));
}

uint64_t BootScreen::LEDStates() const {
  uint64_t bits = 0;
  // A light's State callback wins over its StateBool. Bit i belongs to leds_[i], so bit 0 is the
  // LED1 cell and bit 1 the LED0 cell: only LED0 lit gives 2. The bound of 64 keeps the shift
  // within the width of the result.
  for (size_t i = 0; i < leds_.size() && i < 64; ++i)
    if (leds_[i]->State ? leds_[i]->State() : leds_[i]->StateBool) bits |= uint64_t{1} << i;
  return bits;
}

void BootScreen::DrawLEDs(float x, float y) {
  for (auto& l : leds_) l->Draw(x, y);
}

}  // namespace kestrodyn::frontend
