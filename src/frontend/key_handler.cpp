// The hot keys, the default path into the slots' key buffers, and InsertKey.
#include "frontend/key_handler.h"

#include <algorithm>
#include <string>

#include "base/console.h"
#include "base/str_printf.h"
#include "clientperipherals/paddles.h"
#include "core/hardware/apple2_io_chip.h"
#include "core/interfaces/interpretable.h"
#include "core/memory/memory_map.h"
#include "core/settings/settings.h"
#include "fmt/kfmt.h"
#include "frontend/clipboard_reader.h"
#include "frontend/front_end_host.h"
#include "frontend/key_codes.h"
#include "frontend/mouse_input.h"
#include "frontend/screenshot.h"
#include "frontend/timer_service.h"
#include "runestring/rune_string.h"
#include "vantor/persp_camera.h"

namespace kestrodyn::frontend {

namespace {

constexpr int64_t kPaddlePulseNanos = 500'000'000;
constexpr int32_t kCodeHelpInterrupt = 0xE078;
constexpr int32_t kCodePaste = 0xE086;
constexpr int32_t kCodeSnapLayers = 0xE079;
constexpr int32_t kFlipCaseCell = 0xF1CC6;

uint64_t Word(int32_t code) { return static_cast<uint32_t>(code); }

}  // namespace

void InsertKey(memory::MemoryMap& mm, int32_t code) {
  kfmt::Printf("Meta insert code %x\n", static_cast<unsigned>(code));
  for (int s = 0; s < memory::kSlots; ++s) mm.KeyBufferAdd(s, Word(code));
}

void EndRemoteSessions(FrontEndHost& host) {
  host.EndRemotes();
  for (int s = 1; s < memory::kSlots; ++s) host.ResetLayers(s);
}

InterpreterPtr Deepest(InterpreterPtr ent) {
  // A child chain longer than this is a fault of the runtime, not a reason to hang the window.
  for (int depth = 0; ent && depth < 64; ++depth) {
    InterpreterPtr child = ent->GetChild();
    if (!child) break;
    ent = std::move(child);
  }
  return ent;
}

void KeyHandler::OnKeyEvent(int32_t code, vantor::ModifierKey, vantor::Action action) {
  if (action != vantor::kPress && action != vantor::kRepeat) return;
  if (meta_.Active()) {
    meta_.Collect(code);
    return;
  }
  if (!HotKey(code)) Deliver(code);
}

void KeyHandler::Deliver(int32_t code) {
  if (InterpreterPtr ent = ctx_.host.Interpreter(ctx_.sel.SelectedIndex); ent && ent->IsPlayingVideo()) {
    kfmt::Println("Attempting break into video...");
    ent->BreakIntoVideo();
    return;
  }
  for (int s = 0; s < memory::kSlots; ++s) {
    if (code == kCodeBreak) ctx_.mm.KeyBufferEmpty(s);
    ctx_.mm.KeyBufferAdd(s, Word(code));
  }
}

void KeyHandler::Volume(float step, const char* message) {
  kfmt::Println(message);
  const float v = std::clamp(ctx_.host.MasterVolume() + step, 0.0f, 1.0f);
  ctx_.host.SetMasterVolume(v);
  const int slot = ctx_.sel.SelectedIndex;
  InterpreterPtr ent = ctx_.host.Interpreter(slot);
  if (!ent) return;
  ctx_.host.ShowOSDProgress(*ent, "VOLUME ", v);
  FrontEndHost& host = ctx_.host;
  ctx_.timers.After(StrPrintf("osd%d", slot), FrontEndHost::kOSDHideNanos, [&host, ent] { host.HideOSD(*ent); });
}

void KeyHandler::PaddlePulse(int paddle) {
  clientperipherals::SendPaddleButton(ctx_.mm, paddle, true);
  memory::MemoryMap& mm = ctx_.mm;
  ctx_.timers.After(StrPrintf("paddle%d", paddle), kPaddlePulseNanos,
                    [&mm, paddle] { clientperipherals::SendPaddleButton(mm, paddle, false); });
}

void KeyHandler::Paste() {
  InterpreterPtr ent = ctx_.host.Interpreter(ctx_.sel.SelectedIndex);
  if (!ent || !ctx_.clipboard) return;
  Result<std::string> text = ctx_.clipboard->Read();
  if (!text) return;
  ent->SetPasteBuffer(runestring::Cast(*text));
  kfmt::Println("Pasting some data into pureboot...");
}

bool KeyHandler::HotKey(int32_t code) {
  memory::MemoryMap& mm = ctx_.mm;
  FrontEndHost& host = ctx_.host;
  const int slot = ctx_.sel.SelectedIndex;

  if (const MetaTrigger* t = FindMetaTrigger(code)) {
    meta_.StartMetaMode(std::vector<char32_t>(t->chars.begin(), t->chars.end()), 1000, code, t->most);
    return true;
  }
  if (code >= kCodeSelectSlot && code <= kCodeSelectSlot + 9) {
    if (!host.SlotKeysAllowed()) return true;
    const int n = code - kCodeSelectSlot;
    host.Select(n);
    ctx_.sel.SelectedCamera = n;
    ctx_.sel.SelectedIndex = n;
    ctx_.sel.SelectedAudioIndex = n;
    host.SelectChannel(n);
    return true;
  }
  if (code >= kCodeF5 && code <= kCodeF5 + 3) {
    static constexpr double kSteps[] = {-1, 1, -10, 10};
    vantor::PerspCamera* cam = host.GraphicsCamera(0, 0);
    if (!cam) return true;
    cam->SetNear(cam->GetNear() + kSteps[code - kCodeF5]);
    kfmt::Printf("Near = %f\n", cam->GetNear());
    return true;
  }

  switch (code) {
    case kCodePause: {
      InterpreterPtr ent = Deepest(host.Interpreter(slot));
      if (!ent) return true;
      if (ent->IsWaitingForWorld()) ent->ResumeTheWorld();
      else ent->StopTheWorld();
      return true;
    }
    case kCodeVolumeUp:
      Volume(0.1f, "vol +");
      return true;
    case kCodeVolumeDown:
      Volume(-0.1f, "vol -");
      return true;
    case kCodePlaybackBack:
      kfmt::Println("OSB");
      if (InterpreterPtr ent = host.Interpreter(slot)) ent->BackVideo();
      return true;
    case kCodePlaybackForward:
      if (InterpreterPtr ent = host.Interpreter(slot)) ent->ForwardVideo();
      return true;
    case kCodePaste:
      if (!settings::PBState[slot] || settings::DisableMetaMode) return false;
      Paste();
      return true;
    case kCodeSnapLayers:
      if (ctx_.screenshots) {
        const Result<std::string> shot = ctx_.screenshots->SnapLayers();
        meta_.Show(shot ? "Screenshot saved" : "Screenshot failed: " + shot.Err().Text());
      }
      kfmt::Println("Layer snaps taken");
      return true;
    case clientperipherals::kKeyGameSelect:
      if (mm.IntGetSlotInterrupt(slot)) return false;
      [[fallthrough]];
    case kCodeSlotInterrupt:
      if (mm.IntGetSlotInterrupt(slot)) return false;
      mm.IntSetSlotInterrupt(slot, true);
      kfmt::Printf("SLOT INTERRUPT SENT TO SLOT #%d\n", slot);
      return true;
    case kCodeHelpInterrupt:
      if (mm.IntGetHelpInterrupt(slot)) return false;
      mm.IntSetHelpInterrupt(slot, true);
      kfmt::Printf("HELP INTERRUPT SENT TO SLOT #%d\n", slot);
      return true;
    case kCodePaddleButton0Pulse:
      PaddlePulse(0);
      return true;
    case kCodePaddleButton1Pulse:
      PaddlePulse(1);
      return true;
    case kCodeSlotReset:
      mm.SlotReset(slot);
      mm.IntSetSlotRestart(slot, true);
      return true;
    case kCodeProcessorBreak:
      mm.IntSetCPUBreak(slot, true);
      return true;
    case kCodeCapsLock:
      kfmt::Println("Toggle case");
      ctx_.sel.FlipCase = !ctx_.sel.FlipCase;
      mm.WriteGlobal(memory::MemoryMap::MEMBASE(0) + kFlipCaseCell, ctx_.sel.FlipCase ? 1 : 0);
      return true;
    case kCodePaddleTimingUp:
    case kCodePaddleTimingDown: {
      const double v = hardware::PDLTIME.load(std::memory_order_relaxed) + (code == kCodePaddleTimingUp ? 50 : -50);
      hardware::PDLTIME.store(v, std::memory_order_relaxed);
      kfmt::Printf("Paddle timing value = %f\n", v);
      return true;
    }
    case kCodeFullScreen:
      host.SetFullscreen(!host.IsFullscreen());
      UpdatePixelSize(host);
      settings::FrameSkip = settings::DefaultFrameSkip.load();
      return true;
    case kCodeEndRemoteSessions:
      EndRemoteSessions(host);
      return true;
    default:
      break;
  }

  // The camera keys move the selected camera.
  switch (code) {
    case kCodeAscend: case kCodeDescend: case kCodeStrafeRight: case kCodeStrafeLeft: case kCodeCameraReset:
    case kCodeZoomIn: case kCodeZoomOut: case kCodeRollRight: case kCodeRollLeft: case kCodeOrbitRight:
    case kCodeOrbitLeft: case kCodeOrbitDown: case kCodeOrbitUp:
      break;
    default:
      return false;
  }
  vantor::PerspCamera* cam = host.GraphicsCamera(ctx_.sel.SelectedCamera, ctx_.sel.SelectedCameraIndex);
  if (!cam) return true;
  switch (code) {
    case kCodeAscend: cam->Ascend(8); break;
    case kCodeDescend: cam->Ascend(-8); break;
    case kCodeStrafeRight: cam->Strafe(8); break;
    case kCodeStrafeLeft: cam->Strafe(-8); break;
    case kCodeCameraReset: cam->ResetALL(); break;
    case kCodeZoomIn: cam->SetZoom(cam->GetZoom() * 1.1); break;
    case kCodeZoomOut: cam->SetZoom(cam->GetZoom() / 1.1); break;
    case kCodeRollRight: cam->Rotate3DZ(1); break;
    case kCodeRollLeft: cam->Rotate3DZ(-1); break;
    case kCodeOrbitRight: cam->Orbit(1, 0); break;
    case kCodeOrbitLeft: cam->Orbit(-1, 0); break;
    case kCodeOrbitDown: cam->Orbit(0, 1); break;
    case kCodeOrbitUp: cam->Orbit(0, -1); break;
    default: break;
  }
  return true;
}

}  // namespace kestrodyn::frontend
