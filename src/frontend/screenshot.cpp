// Reading the framebuffer back, naming the shot and writing it as PNG.
#include "frontend/screenshot.h"

#include <GL/gl.h>
#include <GLFW/glfw3.h>
#include <stb/stb_image_write.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "base/clock.h"
#include "base/str_printf.h"
#include "files/host.h"
#include "fmt/kfmt.h"
#include "frontend/folders.h"
#include "utils/files.h"

namespace kestrodyn::frontend {

namespace {

// Turns the framebuffer into a PNG file: SnapLayers takes the size from the source and the name
// from the clock, then ScreenShotPNG reads, converts, encodes and writes. ScreenShot flips the
// rows and undoes the alpha multiplication, and reports failure as an image of width 0. The PNG is
// built up in memory first, so an encoding failure leaves no file behind. SnapLayers keeps the
// first error it meets and skips the later steps.
constexpr std::array<const char*, 12> kMonths = {"January", "February", "March",     "April",   "May",      "June",
                                                  "July",    "August",   "September", "October", "November", "December"};
// More shots than this in one second are refused rather than searched for.
constexpr int kMaxSameSecond = 1000;

// A path that cannot be reached counts as absent too, because access fails for it as well.
bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// The PNG encoder's output callback; context is the byte vector that the encoded data is appended
// to.
void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  const auto* p = static_cast<const uint8_t*>(data);
  if (size > 0) out->insert(out->end(), p, p + size);
}

}  // namespace

std::pair<int, int> GLFramebuffer::Size() {
  int w = 0, h = 0;
  glfwGetFramebufferSize(window_, &w, &h);
  return {w, h};
}

std::vector<uint8_t> GLFramebuffer::ReadPixels(int x, int y, int width, int height) {
  std::vector<uint8_t> buf(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  // Rows come without padding, as the buffer of width * height * 4 bytes expects. The setting
  // stays in force in the GL context afterwards.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, buf.data());
  return buf;
}

ScreenImage ScreenShot(FramebufferSource& src, int x, int y, int width, int height) {
  ScreenImage img;
  if (width <= 0 || height <= 0) return img;
  const std::vector<uint8_t> gl = src.ReadPixels(x, y, width, height);
  const size_t row = static_cast<size_t>(width) * 4;
  // A source that returns too few bytes gives an empty image, not a read past the end of its
  // buffer.
  if (gl.size() < row * static_cast<size_t>(height)) return img;
  img.Width = width;
  img.Height = height;
  img.Pix.resize(row * static_cast<size_t>(height));
  for (int r = 0; r < height; ++r) {
    const uint8_t* in = &gl[static_cast<size_t>(r) * row];
    // GL's first row is the bottom one: with a height of 3, row 0 goes to row 2 of the picture.
    uint8_t* out = &img.Pix[static_cast<size_t>(height - 1 - r) * row];
    for (int c = 0; c < width; ++c, in += 4, out += 4) {
      const unsigned a = in[3];
      if (a == 255) {
        std::memcpy(out, in, 4);
      } else if (a == 0) {
        std::memset(out, 0, 4);
      } else {
        // Divides the colour by alpha, rounding to nearest: 64 at alpha 128 gives (16320 + 64) /
        // 128 = 128. A colour above its alpha would pass 255, so it is capped: 200 at alpha 100
        // gives 510, stored as 255.
        for (int k = 0; k < 3; ++k) out[k] = static_cast<uint8_t>(std::min(255u, (in[k] * 255u + a / 2) / a));
        out[3] = static_cast<uint8_t>(a);
      }
    }
  }
  return img;
}

Error ScreenShotPNG(FramebufferSource& src, int x, int y, int width, int height, const std::string& path) {
  const ScreenImage img = ScreenShot(src, x, y, width, height);
  if (img.Width == 0) return Error(StrPrintf("no picture of %d x %d", width, height));
  std::vector<uint8_t> png;
  if (!stbi_write_png_to_func(AppendBytes, &png, img.Width, img.Height, 4, img.Pix.data(), img.Width * 4))
    return Error("PNG encoding failed");
  return utils::WriteBinaryFile(path, png);
}

std::string ScreenshotName(const std::string& folder, const std::tm& t) {
  const char* month = t.tm_mon >= 0 && t.tm_mon < 12 ? kMonths[static_cast<size_t>(t.tm_mon)] : "Unknown";
  return StrPrintf("%s/screenshot-%.4d-%s-%.2d-%.2d-%.2d-%.2d.png", folder.c_str(), t.tm_year + 1900, month, t.tm_mday,
                   t.tm_hour, t.tm_min, t.tm_sec);
}

Screenshots::Screenshots(FramebufferSource& src, Clock& clock, std::string folder)
    : src_(src), clock_(clock), folder_(std::move(folder)) {}

Result<std::string> Screenshots::SnapLayers() {
  const auto [w, h] = src_.Size();
  const std::string folder = folder_.empty() ? files::GetUserDirectory("Kestrodyn") + "/Screenshots" : folder_;
  Error err = MakeFolders(folder);
  const std::time_t secs = static_cast<std::time_t>(clock_.NowNanos() / 1'000'000'000);
  std::tm t{};
  localtime_r(&secs, &t);
  const std::string base = ScreenshotName(folder, t);
  std::string name = base;
  // The counter replaces the ".png" ending, four characters, so "-07.png" becomes "-07-2.png".
  for (int n = 2; Exists(name) && n <= kMaxSameSecond; ++n)
    name = base.substr(0, base.size() - 4) + StrPrintf("-%d.png", n);
  kfmt::Println(name);
  // The name can still exist here only if the loop ran out of numbers; stopping now keeps the
  // older shot from being overwritten.
  if (!err && Exists(name)) err = Error("too many screenshots in one second");
  if (!err) err = ScreenShotPNG(src_, 0, 0, w, h, name);
  if (err) {
    kfmt::RPrintln("Screenshot failed: " + err.Text());
    return err;
  }
  return name;
}

}  // namespace kestrodyn::frontend
