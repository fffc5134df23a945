// Mouse, wheel, resize and drop handlers.
#include "frontend/mouse_input.h"

#include <algorithm>
#include <cmath>

#include "core/hardware/diskii_functions.h"
#include "core/hardware/hardware_host.h"
#include "core/interfaces/interpretable.h"
#include "core/memory/key_codes.h"
#include "core/memory/memory_map.h"
#include "core/settings/settings.h"
#include "core/types/layer_record_mapped.h"
#include "files/file_meta.h"
#include "files/path.h"
#include "fmt/kfmt.h"
#include "frontend/front_end_host.h"
#include "frontend/key_handler.h"
#include "video/graphics_layer.h"
#include "video/text_layer.h"
#include "vantor/persp_camera.h"

namespace kestrodyn::frontend {

namespace {

// (v - lo) / (hi - lo) held to 0-1; a span of no width (a viewport narrower than its dead
// bands) gives the middle.
double Fraction(double v, double lo, double hi) {
  // The negated test also catches equal bounds, which would divide by zero. A viewport 20 pixels
  // wide has lo 16 and hi 4 after its dead bands, so it gives 0.5.
  if (!(hi > lo)) return 0.5;
  return std::clamp((v - lo) / (hi - lo), 0.0, 1.0);
}

}  // namespace

void UpdatePixelSize(FrontEndHost& host) {
  // A framebuffer 768 pixels high gives 4.0. Relaxed order is enough because the store publishes
  // no other data with it.
  video::HGRPixelSize.store(static_cast<float>(host.FramebufferSize().second) / 192.0f, std::memory_order_relaxed);
}

// Slots are tried in ascending order, so where two viewports share an edge or overlap the lower
// slot wins.
SlotHit MouseInput::WindowXYToIndex(double x, double y) {
  for (int s = 0; s < memory::kSlots; ++s) {
    if (ctx_.mm.IntGetActiveState(s) == 0) continue;
    const vantor::PerspCamera* cam = ctx_.host.TextCamera(s);
    if (!cam) continue;
    const vantor::PRect& v = cam->PixelViewPort;
    if (!(v.X0 <= x && x <= v.X1 && v.Y0 <= y && y <= v.Y1)) continue;
    // For a viewport from 0 to 640, x = 160 gives x = 0.25 but paddleX = 144 / 608, about 0.24.
    // Any x up to 16 gives paddleX 0.
    return SlotHit{.slot = s,
                   .paddleX = Fraction(x, v.X0 + 16, v.X1 - 16),
                   .paddleY = Fraction(y, v.Y0 + 16, v.Y1 - 16),
                   .x = Fraction(x, v.X0, v.X1),
                   .y = Fraction(y, v.Y0, v.Y1)};
  }
  return SlotHit{};
}

// A point outside the active viewports changes nothing, so the last slot, column and row stay in
// force. OnMouseButtonEvent relies on them, since a button event carries no position.
void MouseInput::OnMouseMoveEvent(double x, double y) {
  const SlotHit hit = WindowXYToIndex(x, y);
  if (hit.slot < 0) return;
  memory::MemoryMap& mm = ctx_.mm;
  // Runs on a change of slot, not on each move. lastInt starts at 0, so the first moves inside
  // slot 0 switch nothing.
  if (hit.slot != lastInt) {
    lastInt = hit.slot;
    kfmt::Printf("Switched context to slot %d\n", hit.slot);
    ctx_.host.SetInputContext(hit.slot);
    ctx_.sel.SelectedCamera = hit.slot;
    ctx_.sel.SelectedIndex = hit.slot;
    if (InterpreterPtr ent = ctx_.host.Interpreter(hit.slot); ent && !ent->IgnoreMyAudio()) {
      ctx_.sel.SelectedAudioIndex = hit.slot;
      ctx_.host.SelectChannel(hit.slot);
    }
  }
  const bool paddles = settings::MouseAsJoystick && !settings::MousePad;
  // The cast truncates: the middle, 0.5 * 255 = 127.5, becomes 127, and the far edge 255.
  const int p0 = static_cast<int>(hit.paddleX * 255), p1 = static_cast<int>(hit.paddleY * 255);
  if (paddles)
    for (int s = 0; s < memory::kSlots; ++s) {
      // lastP0 and lastP1 are updated after the loop. Updating them here would let the first slot
      // take the new value and leave the others with the old one.
      if (p0 != lastP0) mm.IntSetPaddleValue(s, 0, static_cast<uint64_t>(p0));
      if (p1 != lastP1) mm.IntSetPaddleValue(s, 1, static_cast<uint64_t>(p1));
    }
  // The viewport is divided into 80 columns by 48 rows: x = 0.5 and y = 0.25 give column 40, row
  // 12.
  const int column = static_cast<int>(std::floor(hit.x * 80)), row = static_cast<int>(std::floor(hit.y * 48));
  for (int s = 0; s < memory::kSlots; ++s) {
    mm.IntSetMouseX(s, static_cast<uint64_t>(column));
    mm.IntSetMouseY(s, static_cast<uint64_t>(row));
  }
  if (video::TextLayer* tl = ctx_.host.FirstTextLayer(lastInt); tl && tl->SelActive) tl->DragSelect(column, row);
  lastColumn = column;
  lastRow = row;
  // Remembered only when the values were really sent, so after the joystick setting is turned on
  // the first move compares with what the slots last received.
  if (paddles) {
    lastP0 = p0;
    lastP1 = p1;
  }
}

void MouseInput::OnMouseButtonEvent(int button, int action, int) {
  if (settings::BlueScreen) return;
  if (button != 0 && button != 1) return;
  memory::MemoryMap& mm = ctx_.mm;
  const bool joystick = settings::MouseAsJoystick;
  // A repeat counts as held, so it does not let go of the button.
  const bool down = action == vantor::kPress || action == vantor::kRepeat;
  for (int s = 0; s < memory::kSlots; ++s) {
    if (button == 0) {
      if (joystick) mm.IntSetPaddleButton(s, 0, down ? 1 : 0);
      mm.IntSetMouseButtons(s, down, false);
    } else {
      mm.IntSetPaddleButton(s, 1, down ? 1 : 0);
      mm.IntSetMouseButtons(s, false, down);
    }
  }
  // The right button stops here; text selection belongs to the left one.
  if (button != 0) return;
  video::TextLayer* tl = ctx_.host.FirstTextLayer(lastInt);
  if (!tl) return;
  // The release is tested first and needs no bounds check, so a drag that ends outside the layer
  // still finishes its selection.
  if (action == vantor::kRelease && tl->SelActive) {
    tl->DoneSelect();
  } else if (action == vantor::kPress && tl->Spec &&
             tl->Spec->GetBoundsRect().Contains(static_cast<uint16_t>(lastColumn), static_cast<uint16_t>(lastRow))) {
    tl->StartSelect(lastColumn, lastRow);
  }
}

void MouseInput::OnMouseScroll(double dx, double dy) {
  kfmt::Printf("Mouse scroll dx=%f, dy=%f\n", dx, dy);
  // One event adds one key whatever the size of dy, and a purely sideways scroll (dy = 0) adds
  // none.
  if (dy < 0) ctx_.mm.KeyBufferAdd(ctx_.sel.SelectedIndex, memory::key::Down);
  else if (dy > 0) ctx_.mm.KeyBufferAdd(ctx_.sel.SelectedIndex, memory::key::Up);
}

void MouseInput::OnResizeEvent(int, int) {
  settings::FrameSkip = settings::DefaultFrameSkip.load();
  ctx_.host.CalcPlayfield();
  UpdatePixelSize(ctx_.host);
}

void MouseInput::OnDropFiles(const std::vector<std::string>& paths) {
  std::string list;
  for (const std::string& p : paths) list += (list.empty() ? "" : " ") + p;
  kfmt::Printf("Dropped [%s]\n", list);
  for (const std::string& path : paths) {
    // Other files are skipped one by one, so a mixed drop still uses its bootable ones. With
    // several bootable files the last one stays in the setting.
    if (!files::IsBootable(files::GetExt(path))) continue;
    const std::string volume = "local:" + path;
    if (settings::BlueScreen) {
      settings::SplashDisk.Set(volume);
      continue;
    }
    const int slot = ctx_.sel.SelectedIndex;
    settings::PureBootVolume[slot].Set(volume);
    const bool wp = settings::PureBootVolumeWP[slot];
    // The drive belongs to the slot's task: the insert waits for its next turn there.
    ctx_.host.PostToSlot(slot, [volume, wp](interfaces::Interpretable& ent) {
      // The empty owner makes a pointer that does not own ent and will not delete it. It must not
      // be kept beyond this call.
      InterpreterPtr top(std::shared_ptr<interfaces::Interpretable>{}, &ent);
      InterpreterPtr deepest = Deepest(top);
      if (auto* hw = dynamic_cast<hardware::HardwareHost*>(deepest.get())) hardware::DiskInsert(*hw, 0, volume, wp);
    });
  }
}

}  // namespace kestrodyn::frontend
