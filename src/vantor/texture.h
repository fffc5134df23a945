// A handle on one GL 2D texture filled from RGBA images: created at its final size, refreshed
// in whole or in parts. A texture owns its GL name: the last owner to let go deletes it on the
// GL thread, or queues it for the frame loop when let go elsewhere.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <thread>

#include "accelimage/rgba_image.h"
#include "base/error.h"

namespace kestrodyn::vantor {

class Texture {
 public:
  Texture(uint32_t handle, int w, int h);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  uint32_t Handle() const { return handle; }
  int Width() const { return w; }
  int Height() const { return h; }
  void Bind() const;
  // Binds 0, whichever texture is bound.
  void Unbind() const;
  // Replaces the texture image, size included.
  void SetSource(const accelimage::RGBAImage& img);
  // Replaces the pixels with an image of the same size; another size is a Panic.
  void SetSourceSame(const accelimage::RGBAImage& img);
  void Draw(bool bind, int x, int y, const accelimage::RGBAImage& img);
  void SetSourcePartial(int32_t x, int32_t y, const accelimage::RGBAImage& img);
  // ocol, with acol over it through aglyph and bcol through bglyph (when given), at x, y.
  void DrawGlyph(bool bind, int x, int y, const accelimage::RGBAImage& aglyph, const accelimage::RGBAImage* bglyph,
                 accelimage::Color ocol, accelimage::Color acol, accelimage::Color bcol);

  std::string source;

 private:
  uint32_t handle;
  int w;
  int h;
  std::thread::id glThread_;
};

int32_t GetMaxTextureSize();
// The texture stays bound and GL_TEXTURE_2D enabled.
std::shared_ptr<Texture> NewTextureFromRGBA(const accelimage::RGBAImage& img);
// PNG, JPEG or GIF bytes; the decoder's error and no texture otherwise.
Result<std::shared_ptr<Texture>> NewTextureFromBytes(std::span<const uint8_t> bytes);
std::shared_ptr<Texture> NewTextureBlank(int width, int height, accelimage::Color c);

// Deletes the names of textures let go away from the GL thread; the frame loop calls it.
void DeletePendingTextures();
// GL texture names deleted so far.
int64_t TexturesDeleted();

}  // namespace kestrodyn::vantor
