// The hot keys, the default path into the slots' key buffers, and InsertKey.
#include "frontend/key_handler.h"

#include <algorithm>
#include <string>

#include "base/console.h"
#include "base/str_printf.h"
#include "clientperipherals/paddles.h"
#include "core/hardware/apple2_io_chip.h"
#include "core/interfaces/interpretable.h"
#include "core/memory/cells.h"
#include "core/memory/key_codes.h"
#include "core/memory/memory_map.h"
#include "core/settings/settings.h"
#include "fmt/kfmt.h"
#include "frontend/clipboard_reader.h"
#include "frontend/front_end_host.h"
#include "frontend/mouse_input.h"
#include "frontend/screenshot.h"
#include "frontend/timer_service.h"
#include "runestring/rune_string.h"
#include "vantor/persp_camera.h"

namespace kestrodyn::frontend {

namespace {

// Routes each key code to one of three places: the meta sequence being collected, a front-end
// action, or the slots' key buffers. OnKeyEvent asks the meta mode first and HotKey second, and a
// false result from HotKey is what sends a code on to Deliver. The actions work on the slot held
// in ctx_.sel, through the host and the memory map. On-screen messages and simulated paddle
// presses are ended by timers, whose callbacks run after the call that set them has returned.
constexpr int64_t kPaddlePulseNanos = 500'000'000;

// Going through uint32_t stops sign extension: a code of -1 becomes 0xFFFFFFFF and does not fill
// the upper 32 bits.
uint64_t Word(int32_t code) { return static_cast<uint32_t>(code); }

}  // namespace

// The code goes straight to the buffers, past meta mode and HotKey, so a hot key's code is queued
// here and not run. Unlike Deliver, a break code does not empty the buffers first.
void InsertKey(memory::MemoryMap& mm, int32_t code) {
  kfmt::Printf("Meta insert code %x\n", static_cast<unsigned>(code));
  for (int s = 0; s < memory::kSlots; ++s) mm.KeyBufferAdd(s, Word(code));
}

void EndRemoteSessions(FrontEndHost& host) {
  host.EndRemotes();
  // Slot 0 is left out and keeps its layer tables.
  for (int s = 1; s < memory::kSlots; ++s) host.ResetLayers(s);
}

// Null comes back as null. A chain with more than 64 descendants yields the 64th, so the result
// may then still have a child.
InterpreterPtr Deepest(InterpreterPtr ent) {
  // A child chain longer than this is a fault of the runtime, not a reason to hang the window.
  for (int depth = 0; ent && depth < 64; ++depth) {
    InterpreterPtr child = ent->GetChild();
    if (!child) break;
    ent = std::move(child);
  }
  return ent;
}

// Releases end here, including those of key table rows that list a release. While a meta sequence
// is active it takes the hot keys' codes too.
void KeyHandler::OnKeyEvent(int32_t code, vantor::ModifierKey, vantor::Action action) {
  if (action != vantor::kPress && action != vantor::kRepeat) return;
  if (meta_.Active()) {
    meta_.Collect(code);
    return;
  }
  if (!HotKey(code)) Deliver(code);
}

void KeyHandler::Deliver(int32_t code) {
  // While a video plays, a key that is not a hot key only breaks into it. The code is used up and
  // reaches no buffer.
  if (InterpreterPtr ent = ctx_.host.Interpreter(ctx_.sel.SelectedIndex); ent && ent->IsPlayingVideo()) {
    kfmt::Println("Attempting break into video...");
    ent->BreakIntoVideo();
    return;
  }
  for (int s = 0; s < memory::kSlots; ++s) {
    // Emptying the buffer before adding puts the break ahead of keys typed earlier, which would
    // otherwise be read first.
    if (code == memory::key::Break) ctx_.mm.KeyBufferEmpty(s);
    ctx_.mm.KeyBufferAdd(s, Word(code));
  }
}

void KeyHandler::Volume(float step, const char* message) {
  kfmt::Println(message);
  // The clamp keeps the level in 0 to 1, so 0.95 and a step of 0.1 give 1.0. The same value serves
  // as the progress fraction.
  const float v = std::clamp(ctx_.host.MasterVolume() + step, 0.0f, 1.0f);
  ctx_.host.SetMasterVolume(v);
  const int slot = ctx_.sel.SelectedIndex;
  InterpreterPtr ent = ctx_.host.Interpreter(slot);
  if (!ent) return;
  ctx_.host.ShowOSDProgress(*ent, "VOLUME ", v);
  FrontEndHost& host = ctx_.host;
  // The callback holds ent by shared pointer, so the interpreter stays alive until its message is
  // hidden even if the slot is rebuilt meanwhile. The host is held by reference and must outlive
  // the timer.
  ctx_.timers.After(StrPrintf("osd%d", slot), FrontEndHost::kOSDHideNanos, [&host, ent] { host.HideOSD(*ent); });
}

void KeyHandler::PaddlePulse(int paddle) {
  clientperipherals::SendPaddleButton(ctx_.mm, paddle, true);
  // The callback captures the memory map and not this handler, so the map must live until the
  // button is let go half a second later.
  memory::MemoryMap& mm = ctx_.mm;
  ctx_.timers.After(StrPrintf("paddle%d", paddle), kPaddlePulseNanos,
                    [&mm, paddle] { clientperipherals::SendPaddleButton(mm, paddle, false); });
}

void KeyHandler::Paste() {
  InterpreterPtr ent = ctx_.host.Interpreter(ctx_.sel.SelectedIndex);
  if (!ent || !ctx_.clipboard) return;
  Result<apple2helpers::ClipboardText> text = ctx_.clipboard->ReadPrefix();
  if (!text) return;
  // The machine's keyboard has Return for a line end and plain quotes; what the program reads through $C000 it
  // takes one key at a time from the slot's queue, in order with the keys typed after the paste.
  std::u32string keys = apple2helpers::PasteKeys(text->text);
  // Filters the text in place. The write position never passes the read position, so no unread
  // character is overwritten: 'A', 0, newline becomes 'A', Return with out at 2, and resize then
  // cuts the leftover tail.
  size_t out = 0;
  for (char32_t c : keys) {
    if (c == U'\n') c = U'\r';
    if (c == 0x2018 || c == 0x2019) c = U'\'';
    if (c == 0x201C || c == 0x201D) c = U'"';
    if (c != 0) keys[out++] = c;
  }
  keys.resize(out);
  (void)ctx_.mm.KeyBufferAddRunes(static_cast<int>(ent->GetMemIndex()), keys, text->more);
  kfmt::Println("Pasting some data into pureboot...");
}

// The groups are tested in order, so a code taken by an early one never reaches a later one. True
// also covers a recognised key that could do nothing, for instance because no camera exists; this
// keeps it from being typed into the program.
bool KeyHandler::HotKey(int32_t code) {
  memory::MemoryMap& mm = ctx_.mm;
  FrontEndHost& host = ctx_.host;
  const int slot = ctx_.sel.SelectedIndex;

  if (const MetaTrigger* t = FindMetaTrigger(code)) {
    meta_.StartMetaMode(std::vector<char32_t>(t->chars.begin(), t->chars.end()), 1000, code, t->most);
    return true;
  }
  if (code >= memory::key::SelectSlot && code <= memory::key::SelectSlot + 9) {
    // The key is swallowed when slot keys are not allowed, so the slots do not receive it either.
    if (!host.SlotKeysAllowed()) return true;
    const int n = code - memory::key::SelectSlot;
    host.Select(n);
    // Camera slot, keyboard slot and audio slot move together. SelectedCameraIndex keeps its
    // value.
    ctx_.sel.SelectedCamera = n;
    ctx_.sel.SelectedIndex = n;
    ctx_.sel.SelectedAudioIndex = n;
    host.SelectChannel(n);
    return true;
  }
  if (code >= memory::key::F5 && code <= memory::key::F5 + 3) {
    // Indexed by the distance from F5, so F7 takes -10 and moves a near plane of 12750 to 12740.
    // The camera is the first one of slot 0, whichever slot is selected.
    static constexpr double kSteps[] = {-1, 1, -10, 10};
    vantor::PerspCamera* cam = host.GraphicsCamera(0, 0);
    if (!cam) return true;
    cam->SetNear(cam->GetNear() + kSteps[code - memory::key::F5]);
    kfmt::Printf("Near = %f\n", cam->GetNear());
    return true;
  }

  switch (code) {
    case memory::key::Pause: {
      InterpreterPtr ent = Deepest(host.Interpreter(slot));
      if (!ent) return true;
      // One key both pauses and resumes, and it acts on the deepest child because that is the
      // interpreter running.
      if (ent->IsWaitingForWorld()) ent->ResumeTheWorld();
      else ent->StopTheWorld();
      return true;
    }
    case memory::key::VolumeUp:
      Volume(0.1f, "vol +");
      return true;
    case memory::key::VolumeDown:
      Volume(-0.1f, "vol -");
      return true;
    case memory::key::PlaybackBack:
      kfmt::Println("OSB");
      if (InterpreterPtr ent = host.Interpreter(slot)) ent->BackVideo();
      return true;
    case memory::key::PlaybackForward:
      if (InterpreterPtr ent = host.Interpreter(slot)) ent->ForwardVideo();
      return true;
    case memory::key::Paste:
      // Returning false here passes the paste code on to the slots like any other key.
      if (!settings::PBState[slot] || settings::DisableMetaMode) return false;
      Paste();
      return true;
    case memory::key::SnapLayers:
      if (ctx_.screenshots) {
        const Result<std::string> shot = ctx_.screenshots->SnapLayers();
        meta_.Show(shot ? "Screenshot saved" : "Screenshot failed: " + shot.Err().Text());
      }
      kfmt::Println("Layer snaps taken");
      return true;
    case memory::key::PadButtonThird:
      if (mm.IntGetSlotInterrupt(slot)) return false;
      [[fallthrough]];
    case memory::key::SlotInterrupt:
      // While an earlier interrupt is still flagged, the code is delivered as a key and the flag
      // is left alone.
      if (mm.IntGetSlotInterrupt(slot)) return false;
      mm.IntSetSlotInterrupt(slot, true);
      kfmt::Printf("SLOT INTERRUPT SENT TO SLOT #%d\n", slot);
      return true;
    case memory::key::HelpInterrupt:
      if (mm.IntGetHelpInterrupt(slot)) return false;
      mm.IntSetHelpInterrupt(slot, true);
      kfmt::Printf("HELP INTERRUPT SENT TO SLOT #%d\n", slot);
      return true;
    case memory::key::PaddleButton0Pulse:
      PaddlePulse(0);
      return true;
    case memory::key::PaddleButton1Pulse:
      PaddlePulse(1);
      return true;
    case memory::key::SlotReset:
      mm.SlotReset(slot);
      mm.IntSetSlotRestart(slot, true);
      return true;
    case memory::key::ProcessorBreak:
      mm.IntSetCPUBreak(slot, true);
      return true;
    case memory::key::CapsLock:
      kfmt::Println("Toggle case");
      ctx_.sel.FlipCase = !ctx_.sel.FlipCase;
      // The flag is written to slot 0's memory whichever slot is selected, and must be kept equal
      // to sel.FlipCase.
      mm.WriteGlobal(memory::MemoryMap::MEMBASE(0) + memory::cell::FlipCase, ctx_.sel.FlipCase ? 1 : 0);
      return true;
    case memory::key::PaddleTimingUp:
    case memory::key::PaddleTimingDown: {
      const double v = hardware::PDLTIME.load(std::memory_order_relaxed) + (code == memory::key::PaddleTimingUp ? 50 : -50);
      hardware::PDLTIME.store(v, std::memory_order_relaxed);
      kfmt::Printf("Paddle timing value = %f\n", v);
      return true;
    }
    case memory::key::FullScreen:
      host.SetFullscreen(!host.IsFullscreen());
      // Comes after the switch, so that it works from the window's new state.
      UpdatePixelSize(host);
      settings::FrameSkip = settings::DefaultFrameSkip.load();
      return true;
    case memory::key::EndRemoteSessions:
      EndRemoteSessions(host);
      return true;
    default:
      break;
  }

  // The camera keys move the selected camera.
  switch (code) {
    // This list and the switch below must name the same codes. A code missing here never reaches
    // its movement, and one missing below is swallowed without effect.
    case memory::key::Ascend: case memory::key::Descend: case memory::key::StrafeRight: case memory::key::StrafeLeft: case memory::key::CameraReset:
    case memory::key::ZoomIn: case memory::key::ZoomOut: case memory::key::RollRight: case memory::key::RollLeft: case memory::key::OrbitRight:
    case memory::key::OrbitLeft: case memory::key::OrbitDown: case memory::key::OrbitUp:
      break;
    default:
      return false;
  }
  vantor::PerspCamera* cam = host.GraphicsCamera(ctx_.sel.SelectedCamera, ctx_.sel.SelectedCameraIndex);
  if (!cam) return true;
  switch (code) {
    case memory::key::Ascend: cam->Ascend(8); break;
    case memory::key::Descend: cam->Ascend(-8); break;
    case memory::key::StrafeRight: cam->Strafe(8); break;
    case memory::key::StrafeLeft: cam->Strafe(-8); break;
    case memory::key::CameraReset: cam->ResetALL(); break;
    // Zooming multiplies and divides by the same factor, so one step in and one step out cancel:
    // 16, 17.6, 16.
    case memory::key::ZoomIn: cam->SetZoom(cam->GetZoom() * 1.1); break;
    case memory::key::ZoomOut: cam->SetZoom(cam->GetZoom() / 1.1); break;
    case memory::key::RollRight: cam->Rotate3DZ(1); break;
    case memory::key::RollLeft: cam->Rotate3DZ(-1); break;
    case memory::key::OrbitRight: cam->Orbit(1, 0); break;
    case memory::key::OrbitLeft: cam->Orbit(-1, 0); break;
    case memory::key::OrbitDown: cam->Orbit(0, 1); break;
    case memory::key::OrbitUp: cam->Orbit(0, -1); break;
    default: break;
  }
  return true;
}

}  // namespace kestrodyn::frontend
