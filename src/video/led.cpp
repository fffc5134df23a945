// Indicator lights.
#include "video/led.h"

#include "assets/assets.h"
#include "base/panic.h"
#include "vantor/mesh_buffer.h"
#include "vantor/texture.h"
#include "video/cube_plane.h"

namespace kestrodyn::video {

// Loads up to two images into textures and draws one of them on a flat square, chosen by a state
// that is read again at every draw. NewLED fills the fields before it calls Init, because Init
// takes the image names and the square's size from them.
Result<std::span<const uint8_t>> assetBytes(const std::string& path) { return assets::Get(path); }

Error LED::Init() {
  for (auto [name, tex] : {std::pair{&OnImage, &OnTex}, std::pair{&OffImage, &OffTex}}) {
    // An unnamed image leaves its texture null, and Draw then shows nothing for that state.
    if (name->empty()) continue;
    auto bytes = assetBytes(*name);
    if (!bytes) return bytes.Err();
    auto t = vantor::NewTextureFromBytes(*bytes);
    if (!t) return t.Err();
    *tex = *t;
  }
  m = GetPlaneAsTriangles(W, H);
  return {};
}

void LED::Draw(float x, float y) {
  // Without a State function the StateBool given to NewLED stands.
  if (State) StateBool = State();
  const std::shared_ptr<vantor::Texture>& tex = StateBool ? OnTex : OffTex;
  if (!tex) return;
  tex->Bind();
  vantor::MeshBuffer_Begin(vantor::kTriangles);
  m.DrawWithMeshBuffer(X + x, Y + y, Z);
  vantor::MeshBuffer_End();
  tex->Unbind();
}

std::unique_ptr<LED> NewLED(const std::string& onimage, const std::string& offimage, float x, float y, float z, float w,
                            float h, bool statebool, std::function<bool()> statefunc) {
  auto led = std::make_unique<LED>();
  led->State = std::move(statefunc);
  led->StateBool = statebool;
  led->OnImage = onimage;
  led->OffImage = offimage;
  led->X = x, led->Y = y, led->Z = z, led->W = w, led->H = h;
  if (Error e = led->Init()) throw Panic(e.Text());
  return led;
}

}  // namespace kestrodyn::video
