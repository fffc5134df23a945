// Texture creation, uploads and the deletion of GL names.
#include "vantor/texture.h"

#include <GL/gl.h>
#include <stb/stb_image.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

#include "accelimage/accel.h"
#include "base/panic.h"
#include "base/str_printf.h"

#ifndef GL_CLAMP_TO_EDGE
// Some gl.h headers stop at OpenGL 1.1, and this constant came with 1.2.
#define GL_CLAMP_TO_EDGE 0x812F
#endif

namespace kestrodyn::vantor {

using accelimage::Color;
using accelimage::RGBAImage;

namespace {

std::atomic<int64_t> deleted{0};
std::mutex pendingMutex;
// Guarded by pendingMutex: destructors on other threads add names, DeletePendingTextures takes
// them out.
std::vector<GLuint> pending;

// The image's bytes as GL reads them: rows packed, from the first pixel.
const uint8_t* Packed(const RGBAImage& img, std::vector<uint8_t>& scratch) {
  // A negative width or height counts as 0, as the cast to size_t would turn it into a huge size.
  const size_t row = size_t(std::max(img.Width(), 0)) * 4;
  const size_t rows = size_t(std::max(img.Height(), 0));
  // The result points into img or scratch, so both must outlive its use. At width 3 a row is 12
  // bytes: a Stride of 12 is used in place, a Stride of 16 is copied row by row.
  if (size_t(img.Stride) == row && img.Pix.size() >= row * rows) return img.Pix.data();
  scratch.assign(row * rows, 0);
  for (size_t y = 0; y < rows; ++y) {
    const size_t off = y * size_t(std::max(img.Stride, 0));
    // Rows beyond the end of Pix stay zero, transparent black, so GL never reads past the buffer.
    if (off >= img.Pix.size()) break;
    std::memcpy(scratch.data() + y * row, img.Pix.data() + off, std::min(row, img.Pix.size() - off));
  }
  return scratch.data();
}

void Upload(const RGBAImage& img) {
  std::vector<uint8_t> scratch;
  // GL copies the pixels before the call returns, so scratch may die here. Four-byte pixels also
  // meet GL's default row alignment of 4 at any width.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, img.Width(), img.Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, Packed(img, scratch));
}

void SubUpload(int x, int y, const RGBAImage& img) {
  std::vector<uint8_t> scratch;
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, img.Width(), img.Height(), GL_RGBA, GL_UNSIGNED_BYTE, Packed(img, scratch));
}

// Porter-Duff source-over of a uniform colour through a mask's alpha, on premultiplied bytes.
void OverThroughMask(RGBAImage& dst, const RGBAImage& mask, Color c) {
  // The two images are matched at their top left corners, whatever their bounds, and only the
  // common size is painted.
  const accelimage::Rect mb = mask.Bounds();
  const int w = std::min(mb.Dx(), dst.Width()), h = std::min(mb.Dy(), dst.Height());
  const uint32_t ca = c.A;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t ma = mask.At(mb.X0 + x, mb.Y0 + y).A;
      const uint32_t a = ca * ma / 255;  // coverage of the colour
      uint8_t* p = dst.Pix.data() + dst.PixOffset(dst.Bounds().X0 + x, dst.Bounds().Y0 + y);
      const uint8_t src[4] = {c.R, c.G, c.B, c.A};
      // Black with alpha 255 through mask alpha 128 over 255 gives a = 128 and (0 * 128 + 255 *
      // 127) / 255 = 127. With premultiplied input, no channel of c above c.A, the result stays
      // within 255 and the cast loses nothing.
      for (int k = 0; k < 4; ++k) p[k] = static_cast<uint8_t>((src[k] * ma + p[k] * (255 - a)) / 255);
    }
}

bool KnownFormat(std::span<const uint8_t> b) {
  auto starts = [&](std::initializer_list<uint8_t> sig) {
    return b.size() >= sig.size() && std::equal(sig.begin(), sig.end(), b.begin());
  };
  return starts({0x89, 'P', 'N', 'G'}) || starts({0xFF, 0xD8, 0xFF}) || starts({'G', 'I', 'F', '8'});
}

}  // namespace

// The constructing thread is remembered as the GL thread, so construct where the context is
// current.
Texture::Texture(uint32_t handle, int w, int h) : handle(handle), w(w), h(h), glThread_(std::this_thread::get_id()) {}

Texture::~Texture() {
  if (handle == 0) return;
  // GL calls need the context current on the calling thread; elsewhere the name is only queued.
  if (std::this_thread::get_id() == glThread_) {
    const GLuint name = handle;
    glDeleteTextures(1, &name);
    deleted.fetch_add(1, std::memory_order_relaxed);
    return;
  }
  std::lock_guard<std::mutex> g(pendingMutex);
  pending.push_back(handle);
}

void DeletePendingTextures() {
  std::vector<GLuint> names;
  {
    std::lock_guard<std::mutex> g(pendingMutex);
    // Swapping empties the queue under the lock and leaves the GL call outside it, so destructors
    // on other threads don't wait for the driver.
    names.swap(pending);
  }
  if (names.empty()) return;
  glDeleteTextures(static_cast<GLsizei>(names.size()), names.data());
  deleted.fetch_add(static_cast<int64_t>(names.size()), std::memory_order_relaxed);
}

int64_t TexturesDeleted() { return deleted.load(std::memory_order_relaxed); }

void Texture::Bind() const { glBindTexture(GL_TEXTURE_2D, handle); }
void Texture::Unbind() const { glBindTexture(GL_TEXTURE_2D, 0); }

void Texture::SetSource(const RGBAImage& img) {
  Bind();
  Upload(img);
  w = img.Width();
  h = img.Height();
  source = "image.RGBA";
  Unbind();
}

void Texture::SetSourceSame(const RGBAImage& img) {
  // Both checks come before Bind, so a Panic leaves the binding and the pixels untouched.
  if (img.Width() != w) throw Panic(StrPrintf("not same width - expected %d, got %d", w, img.Width()));
  if (img.Height() != h) throw Panic(StrPrintf("not same height - expected %d, got %d", h, img.Height()));
  Bind();
  SubUpload(0, 0, img);
  Unbind();
}

void Texture::Draw(bool bind, int x, int y, const RGBAImage& img) {
  // Without bind the pixels go to whichever texture is bound. The binding is kept afterwards, so a
  // run of draws can bind once.
  if (bind) Bind();
  SubUpload(x, y, img);
}

void Texture::SetSourcePartial(int32_t x, int32_t y, const RGBAImage& img) {
  Bind();
  SubUpload(x, y, img);
  Unbind();
}

void Texture::DrawGlyph(bool bind, int x, int y, const RGBAImage& aglyph, const RGBAImage* bglyph, Color ocol,
                        Color acol, Color bcol) {
  // The cell is composed in memory at aglyph's size, then replaces the texture's pixels there;
  // nothing blends with what they held.
  RGBAImage composed(aglyph.Bounds());
  accelimage::FillRGBA(composed, composed.Bounds(), ocol);
  OverThroughMask(composed, aglyph, acol);
  if (bglyph != nullptr) OverThroughMask(composed, *bglyph, bcol);
  Draw(bind, x, y, composed);
}

int32_t GetMaxTextureSize() {
  GLint v = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &v);
  return v;
}

std::shared_ptr<Texture> NewTextureFromRGBA(const RGBAImage& img) {
  glEnable(GL_TEXTURE_2D);
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  // GL's default minifying filter expects mipmaps, and none are uploaded: without this the texture
  // would be incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  Upload(img);
  return std::make_shared<Texture>(name, img.Width(), img.Height());
}

Result<std::shared_ptr<Texture>> NewTextureFromBytes(std::span<const uint8_t> bytes) {
  // The signature check narrows what stb_image would accept, and stb takes the length as an int.
  if (!KnownFormat(bytes) || bytes.size() > size_t(INT32_MAX)) return Error("image: unknown format");
  const int n = static_cast<int>(bytes.size());
  int w = 0, h = 0, comp = 0;
  if (!stbi_info_from_memory(bytes.data(), n, &w, &h, &comp)) return Error(std::string("image: ") + stbi_failure_reason());
  // Outside bytes: refuse sizes no texture could take before decoding anything.
  if (w <= 0 || h <= 0 || w > 16384 || h > 16384) return Error("image: too large");
  // Asking for 4 channels makes the data w * h * 4 bytes whatever the source holds; comp still
  // reports the source's own count.
  stbi_uc* data = stbi_load_from_memory(bytes.data(), n, &w, &h, &comp, 4);
  if (data == nullptr) return Error(std::string("image: ") + stbi_failure_reason());
  RGBAImage img({0, 0, w, h});
  std::memcpy(img.Pix.data(), data, img.Pix.size());
  stbi_image_free(data);
  return NewTextureFromRGBA(img);
}

std::shared_ptr<Texture> NewTextureBlank(int width, int height, Color c) {
  RGBAImage img({0, 0, width, height});
  accelimage::FillRGBA(img, img.Bounds(), c);
  return NewTextureFromRGBA(img);
}

}  // namespace kestrodyn::vantor
