// Screenshots: the whole window as a PNG file in the user's "Kestrodyn/Screenshots" folder, named
// after the local time; a second shot in the same second gets a counter ("...-07-2.png").
//
//   GLFramebuffer fb(window.GetGLFWWindow());     // the window's GL context must be current
//   Screenshots shots(fb, SystemClock());
//   auto name = shots.SnapLayers();               // the file written, or why not
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"

struct GLFWwindow;

namespace kestrodyn {
class Clock;
}

namespace kestrodyn::frontend {

// Where pixels come from: rows bottom-up, 4 bytes R, G, B, A each, as GL reads them.
class FramebufferSource {
 public:
  virtual ~FramebufferSource() = default;
  virtual std::pair<int, int> Size() = 0;
  virtual std::vector<uint8_t> ReadPixels(int x, int y, int width, int height) = 0;
};

class GLFramebuffer : public FramebufferSource {
 public:
  explicit GLFramebuffer(GLFWwindow* w) : window_(w) {}
  std::pair<int, int> Size() override;
  std::vector<uint8_t> ReadPixels(int x, int y, int width, int height) override;

 private:
  GLFWwindow* window_;
};

struct ScreenImage {
  int Width = 0, Height = 0;
  std::vector<uint8_t> Pix;  // rows top-down, R, G, B, A, not premultiplied
};

// The framebuffer rectangle with its lower-left corner at (x, y), upright.
ScreenImage ScreenShot(FramebufferSource& src, int x, int y, int width, int height);
// The rectangle as a PNG file, through a temporary file and a rename.
Error ScreenShotPNG(FramebufferSource& src, int x, int y, int width, int height, const std::string& path);
// "<folder>/screenshot-2024-March-03-09-05-07.png" for the local time t.
std::string ScreenshotName(const std::string& folder, const std::tm& t);

class Screenshots {
 public:
  // folder: "" is the user folder's "Kestrodyn/Screenshots".
  Screenshots(FramebufferSource& src, Clock& clock, std::string folder = "");
  Result<std::string> SnapLayers();

 private:
  FramebufferSource& src_;
  Clock& clock_;
  std::string folder_;
};

}  // namespace kestrodyn::frontend
