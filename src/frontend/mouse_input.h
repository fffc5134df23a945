// The pointer, the mouse buttons, the wheel, resizing and dropped files. The slot under the
// pointer gets the keyboard, the cameras and (unless it refuses) the sound; pointer and buttons go
// into every slot's mouse cells and, while the mouse stands in for a joystick, its paddle cells.
//
//   MouseInput mouse(ctx);
//   window.OnMouseMove = [&](Window&, double x, double y) { mouse.OnMouseMoveEvent(x, y); };
#pragma once

#include <string>
#include <vector>

#include "frontend/input_context.h"

namespace kestrodyn::frontend {

// The graphics point size from the framebuffer height.
void UpdatePixelSize(FrontEndHost& host);

struct SlotHit {
  int slot = -1;
  double paddleX = 0.5, paddleY = 0.5;  // 0-1, with a 16-pixel dead band at each edge
  double x = 0.5, y = 0.5;              // 0-1 across the viewport
};

class MouseInput {
 public:
  explicit MouseInput(InputContext& ctx) : ctx_(ctx) {}

  // The first active slot whose text camera's pixel viewport holds the point, edges included.
  SlotHit WindowXYToIndex(double x, double y);
  void OnMouseMoveEvent(double x, double y);
  void OnMouseButtonEvent(int button, int action, int mods);
  void OnMouseScroll(double dx, double dy);
  void OnResizeEvent(int width, int height);
  void OnDropFiles(const std::vector<std::string>& paths);

  int lastInt = 0;
  int lastP0 = 0, lastP1 = 0;
  int lastColumn = 0, lastRow = 0;

 private:
  InputContext& ctx_;
};

}  // namespace kestrodyn::frontend
