// The editor's modal loop: taking keys from the slot's key buffer, the listener and the key map, the mouse and
// the scrolling of a mouse that rests on the top or bottom row.
#include <algorithm>
#include <chrono>

#include "base/clock.h"
#include "core/editor/core_edit.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interfaces/interpretable.h"
#include "core/memory/key_codes.h"
#include "core/memory/memory_map.h"

namespace kestrodyn::editor {

namespace {

constexpr std::chrono::milliseconds kKeyPoll{5};

// Mouse cells come from memory words: a hostile value stays far from the limits of the arithmetic done on it.
uint64_t Cell(uint64_t v) { return std::min<uint64_t>(v, 1u << 20); }

// Gives the graphics layers and the text layer's mouse copy back however Run ends.
class RunGuard {
 public:
  explicit RunGuard(interfaces::Interpretable& ent) : ent_(ent), layers_(ent.GetGFXLayerState()) {
    ent_.SetGFXLayerState(std::vector<bool>(layers_.size(), false));
  }
  RunGuard(const RunGuard&) = delete;
  RunGuard& operator=(const RunGuard&) = delete;
  ~RunGuard() {
    try {
      if (copyOff_) apple2helpers::SetClientCopy(ent_, true);
      ent_.SetGFXLayerState(layers_);
    } catch (...) {
      // A missing layer was already reported by the way out.
    }
  }
  void CopyOff() {
    apple2helpers::SetClientCopy(ent_, false);
    copyOff_ = true;
  }
  void CopyOn() {
    apple2helpers::SetClientCopy(ent_, true);
    copyOff_ = false;
  }

 private:
  interfaces::Interpretable& ent_;
  std::vector<bool> layers_;
  bool copyOff_ = false;
};

}  // namespace

int CoreEdit::Slot() const { return static_cast<int>(Int->GetMemIndex()); }

bool CoreEdit::RestartRequested() const { return Int->GetMemoryMap().IntGetSlotRestart(Slot()); }

void CoreEdit::RegisterCommand(int32_t key, const std::string& description, bool visible, CoreEditFunc hook) {
  Hooks[key] = CoreEditHook{.Key = key, .Description = description, .Hook = std::move(hook), .Visible = visible};
}

int CoreEdit::Run() {
  interfaces::Interpretable& ent = *Int;
  memory::MemoryMap& mm = ent.GetMemoryMap();
  const int slot = Slot();
  auto lock = Lock();
  RunGuard guard(ent);
  if (EventHandler) EventHandler->OnEditorBegin(*this);
  const auto visible = static_cast<int64_t>(GetShortcutInfo().size());
  if (visible > 0) ReservedBot = std::max(ReservedBot, visible / 8 + 1);
  InsBGColor = BGColor;
  InsFGColor = FGColor;
  guard.CopyOff();
  apple2helpers::SetFGColor(ent, static_cast<uint64_t>(FGColor));
  apple2helpers::SetBGColor(ent, static_cast<uint64_t>(BGColor));
  apple2helpers::Clearscreen(ent);
  InitMouse();
  MouseMoved = false;
  while (Running) {
    Display();
    const int64_t line = Line, column = Column;
    bool cut = false;
    while (mm.KeyBufferSize(slot) == 0) {
      // The slot's restart ends every wait of the editor; the callers give the screen back.
      if (mm.IntGetSlotRestart(slot)) {
        cut = true;
        break;
      }
      lock.unlock();
      apple2helpers::GetClock().Sleep(kKeyPoll);
      lock.lock();
      if (!ReadMouse()) CheckScroll();
    }
    if (cut) {
      Running = false;
      break;
    }
    const auto key = static_cast<int32_t>(mm.KeyBufferGet(slot));
    if (runestring::RuneString buffer = ent.GetBuffer(); !buffer.Runes.empty()) {
      buffer.Runes.erase(0, 1);
      ent.SetBuffer(buffer);
    }
    if (!EventHandler || !EventHandler->OnEditorKeypress(*this, key)) OnEditorKeypress(key);
    if ((Line != line || Column != column) && EventHandler) EventHandler->OnEditorMove(*this);
  }
  guard.CopyOn();
  if (EventHandler) EventHandler->OnEditorExit(*this);
  return 0;
}

void CoreEdit::OnEditorKeypress(int32_t key) {
  if (auto it = Hooks.find(key); it != Hooks.end()) {
    if (it->second.Hook) it->second.Hook(*this);
    return;
  }
  if ((key >= 32 && key <= 127) || (key >= 0x420 && key <= 0x47F)) {
    if (Overwrite) {
      CursorOverwriteChar(static_cast<char32_t>(key));
    } else {
      CursorInsertChar(static_cast<char32_t>(key));
    }
    return;
  }
  switch (key) {
    case memory::key::Backspace: CursorBackspace(); break;
    case memory::key::Tab: CursorTab(); break;
    case memory::key::Return: CursorCarriageReturn(); break;
    case memory::key::Left: CursorLeft(); break;
    case memory::key::Right: CursorRight(); break;
    case memory::key::Up: CursorUp(); break;
    case memory::key::Down: CursorDown(); break;
    case memory::key::PageUp: CursorPageUp(); break;
    case memory::key::PageDown: CursorPageDown(); break;
    case memory::key::End: CursorEnd(); break;
    case memory::key::Home: CursorHome(); break;
    case memory::key::CtrlAltSpace: ToggleInverse(); break;
    default: break;
  }
}

void CoreEdit::InitMouse() {
  memory::MemoryMap& mm = Int->GetMemoryMap();
  const auto [x, y] = mm.IntGetMousePos(Slot());
  const auto [left, right] = mm.IntGetMouseButtons(Slot());
  // Clicks made before the editor opened are not its own.
  mm.MouseEventsClear(Slot());
  MX = Cell(x);
  MY = Cell(y);
  MBL = left;
  MBR = right;
}

bool CoreEdit::ReportMouse(uint64_t x, uint64_t y, bool left, bool right) {
  const bool moved = x != MX || y != MY, clicked = left != MBL || right != MBR;
  // The click first, then the move, but the click acts on the cell it was made on.
  MX = x;
  MY = y;
  if (clicked) {
    if (EventHandler) EventHandler->OnMouseClick(*this, left, right);
    MBL = left;
    MBR = right;
  }
  if (moved && EventHandler) EventHandler->OnMouseMove(*this, static_cast<int64_t>(x), static_cast<int64_t>(y));
  return moved || clicked;
}

bool CoreEdit::ReadMouse() {
  memory::MemoryMap& mm = Int->GetMemoryMap();
  bool reported = false;
  // The window's button changes in order, each where the pointer was: a quick click is a press and a release.
  while (const auto e = mm.MouseEventTake(Slot())) reported |= ReportMouse(Cell(e->x), Cell(e->y), e->left, e->right);
  // Then the cells as they are now: the pointer moved since, or a user of a shared slot wrote them.
  const auto [rawX, rawY] = mm.IntGetMousePos(Slot());
  const auto [left, right] = mm.IntGetMouseButtons(Slot());
  reported |= ReportMouse(Cell(rawX), Cell(rawY), left, right);
  return reported;
}

bool CoreEdit::CheckScroll() {
  if (!MouseMoved) return false;
  memory::MemoryMap& mm = Int->GetMemoryMap();
  if (MY == 0 && Line > 0) {
    mm.KeyBufferAdd(Slot(), static_cast<uint64_t>(memory::key::Up));
    return true;
  }
  if (MY == 47 && Line < static_cast<int64_t>(Content.size()) - 1) {
    mm.KeyBufferAdd(Slot(), static_cast<uint64_t>(memory::key::Down));
    return true;
  }
  return false;
}

}  // namespace kestrodyn::editor
