// Running machine code for an interpreter, and DoCall with the firmware entry points served natively.
#include <chrono>
#include <mutex>

#include "base/clock.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/hardware/apple2helpers/cpu.h"
#include "core/hardware/apple2helpers/internal.h"
#include "core/hardware/apple2helpers/monitor.h"
#include "core/hardware/apple2helpers/rwts.h"
#include "core/interfaces/interpretable.h"
#include "core/memory/cells.h"
#include "core/memory/memory_map.h"
#include "core/settings/settings.h"
#include "core/types/layer_record_mapped.h"
#include "fmt/kfmt.h"
#include "utils/utf8.h"

namespace kestrodyn::apple2helpers {

namespace {

using interfaces::Interpretable;

std::mutex monitorMu;
// Guarded by monitorMu. While it is empty, OpenMonitor builds a monitor of its own.
MonitorHook monitorHook;

void OpenMonitor(Interpretable& caller, MonitorEntry entry) {
  MonitorHook hook;
  {
    std::lock_guard lock(monitorMu);
    // The hook is copied under the lock and called after its release, so a hook that calls
    // SetMonitorHook does not deadlock.
    hook = monitorHook;
  }
  if (hook) {
    hook(caller, entry);
    return;
  }
  auto m = NewMonitor(caller);
  switch (entry) {
    case MonitorEntry::Break: m->Break(); break;
    case MonitorEntry::BreakMemory: m->BreakMemory(); break;
    case MonitorEntry::BreakInterrupt: m->BreakInterrupt(); break;
    case MonitorEntry::IllegalOpcode: m->IllegalOpcode(); break;
    case MonitorEntry::MemoryProtect: m->MemoryProtect(); break;
    case MonitorEntry::Manual: m->Manual(""); break;
  }
}

int Slot(Interpretable& ent) { return detail::SlotIndex(ent.GetMemIndex()); }

// Cell and SetCell address the global map from the slot's own base, not through the interpreter's
// GetMemory and SetMemory.
uint64_t Cell(Interpretable& ent, int cell) {
  return ent.GetMemoryMap().ReadGlobal(memory::MemoryMap::MEMBASE(Slot(ent)) + cell);
}
void SetCell(Interpretable& ent, int cell, uint64_t v) {
  ent.GetMemoryMap().WriteGlobal(memory::MemoryMap::MEMBASE(Slot(ent)) + cell, v);
}

// The processor calls this through its ROM pointer, so firmware calls made by running machine code
// come back to DoCall. False means the call was not served natively.
bool CallFromProcessor(int64_t addr, mos6502::SlotInterpreter* interp, bool passtocpu) {
  auto* ent = dynamic_cast<Interpretable*>(interp);
  return ent != nullptr && DoCall(addr, *ent, passtocpu);
}

// Replaces only the negative (0x80) and zero (0x02) flags, judged on the low byte: 0xC1 sets
// negative, 0 sets zero.
void SetFlags(mos6502::Core6502& p, int64_t v) {
  p.P &= ~int64_t{0x82};
  if (v & 0x80) p.P |= 0x80;
  if ((v & 0xFF) == 0) p.P |= 0x02;
}

// Waits until the keyboard latch holds a key; false when the slot is asked to
// restart first.
bool WaitForKey(Interpretable& ent, std::chrono::milliseconds poll, uint64_t want = 0) {
  memory::MemoryMap& mm = ent.GetMemoryMap();
  const int slot = Slot(ent);
  for (;;) {
    const uint64_t k = ent.GetMemory(0xC000);
    // With want 0, any value with the high bit set counts as a key; otherwise the latch must equal
    // want exactly. The latch is tested before the restart request, so a key already waiting wins.
    if (want ? k == want : k >= 0x80) return true;
    if (mm.IntGetSlotRestart(slot)) return false;
    GetClock().Sleep(poll);
  }
}

void ReadKey(Interpretable& ent, mos6502::Core6502& p, std::chrono::milliseconds poll) {
  // On a restart request the registers and the strobe are left untouched.
  if (!WaitForKey(ent, poll)) return;
  // The latched key is read before the strobe, which moves the latch on to the next key typed ahead.
  const uint64_t key = ent.GetMemory(0xC000);
  ent.SetMemory(0xC010, 0);
  p.A = static_cast<int64_t>((key | 0x80) & 0xFF);
  SetFlags(p, p.A);
}

void LineInput(Interpretable& ent, mos6502::Core6502& p) {
  const std::u32string line = utils::DecodeUTF8(GetCRTLine(ent));
  int n = 0;
  for (char32_t c : line) {
    // Stopping at 255 keeps the count within the 8-bit X register. Each character is stored with
    // its high bit set, so "H" (0x48) becomes 0xC8.
    if (n == 255) break;
    ent.SetMemory(0x200 + n, static_cast<uint64_t>(c | 0x80) & 0xFF);
    n++;
  }
  p.X = n;
  SetFlags(p, n);
}

void MemoryMove(Interpretable& ent) {
  auto word = [&](int64_t lo) { return static_cast<int64_t>((ent.GetMemory(lo) & 0xFF) | (ent.GetMemory(lo + 1) & 0xFF) << 8); };
  // The end address is included, and a start above the end copies nothing. Copying runs upward, so
  // a destination one past the start repeats the first byte through the range.
  const int64_t start = word(0x3C), end = word(0x3E), dest = word(0x42);
  // Addresses stay in the 64 K: a destination past $FFFF wraps.
  for (int64_t i = start; i <= end; i++) ent.SetMemory((dest + i - start) & 0xFFFF, ent.GetMemory(i & 0xFFFF));
}

// The firmware entry points served natively; false when addr is not one.
bool Native(int64_t addr, Interpretable& ent) {
  switch (addr) {
    case 0x9D56:
    case 0xD683:
    case 0xF5CB:
      // Nothing is done for these entries, but true keeps DoCall from running the code at that
      // address.
      return true;
    case 0xF3F2:
      HGRClear(ent);
      return true;
    case 0xF3F6:
      HGRFill(ent, GetHCOLOR(ent));
      return true;
    case 0xF832:
      LOGRClear(ent, 0, 48);
      return true;
    case 0xF836:
      LOGRClear(ent, 0, 40);
      return true;
    case 0xFB1E: {
      mos6502::Core6502& p = GetCPU(ent);
      // Only the low two bits of X choose the paddle, so X = 5 reads paddle 1. The result goes
      // back in Y.
      p.Y = static_cast<int64_t>(ent.GetMemoryMap().IntGetPaddleValue(Slot(ent), static_cast<int>(p.X & 3)) & 0xFF);
      SetFlags(p, p.Y);
      return true;
    }
    case 0xFB5B:
      ent.SetMemory(0x25, static_cast<uint64_t>(GetCPU(ent).A & 0xFF));
      return true;
    case 0xFBE4:
    case 0xFF3A:
      Beep(ent);
      return true;
    case 0xFBF4:
      CursorRight(ent);
      return true;
    case 0xFC10:
      CursorLeft(ent);
      return true;
    case 0xFC1A:
      CursorUp(ent);
      return true;
    case 0xFC42:
    case 0xFC44:
      ClearToBottom(ent);
      return true;
    case 0xFC58:
      Clearscreen(ent);
      return true;
    case 0xFC66:
      CursorDown(ent);
      return true;
    case 0xFC70:
      ScrollWindow(ent);
      return true;
    case 0xFC9C:
      ClearToEOL(ent);
      return true;
    case 0xFD0C:
      ReadKey(ent, GetCPU(ent), std::chrono::milliseconds(1));
      return true;
    case 0xFD1B:
      ReadKey(ent, GetCPU(ent), std::chrono::milliseconds(50));
      return true;
    case 0xFD5A:
      // 0x83 is Ctrl-C with the high bit set. The strobe is not touched, so the key stays in the
      // latch.
      WaitForKey(ent, std::chrono::milliseconds(1), 0x83);
      return true;
    case 0xFD6F:
      LineInput(ent, GetCPU(ent));
      return true;
    case 0xFE2C:
      MemoryMove(ent);
      return true;
    case 0xFE80:
      Attribute(ent, types::AttrInverse);
      return true;
    case 0xFE84:
      Attribute(ent, types::AttrNormal);
      return true;
    // 65536 - 151 is 65385, which is 0xFF69.
    case 0xFF69:  // the machine's own monitor entry, CALL -151
    case 0x9F9D5:
    case 0x9FA1B:
      OpenMonitor(ent, MonitorEntry::Manual);
      return true;
    default:
      return false;
  }
}

void SetupRun(Interpretable& ent, mos6502::Core6502& p, int64_t a, int64_t x, int64_t y, int64_t pc, int64_t sr,
              int64_t sp, bool mlmode) {
  p.ROM = CallFromProcessor;
  p.PC = pc;
  p.P = sr;
  p.SP = p.InitialSP = sp;
  p.A = a;
  p.X = x;
  p.Y = y;
  p.Halted = false;
  // DoCall reads this back to choose the mode of a later call, so it must agree with mlmode on
  // each run.
  p.BasicMode = !mlmode;
  p.MemIndex = Slot(ent);
}

}  // namespace

void InstallROMCallout(mos6502::Core6502& cpu) { cpu.ROM = CallFromProcessor; }

void SetMonitorHook(MonitorHook hook) {
  // Takes the same lock as OpenMonitor's copy. An empty hook brings back the built-in monitor.
  std::lock_guard lock(monitorMu);
  monitorHook = std::move(hook);
}

mos6502::FEResponse Exec6502Code(Interpretable& ent, int64_t a, int64_t x, int64_t y, int64_t pc, int64_t sr,
                                 int64_t sp, bool mlmode) {
  mos6502::Core6502& p = GetCPU(ent);
  SetupRun(ent, p, a, x, y, pc, sr, sp, mlmode);
  if (Cell(ent, memory::cell::PDState) & 0x80) p.UseProDOS = true;
  // The disk routine shims are registered only outside pure boot, the same condition under which
  // DoCall serves firmware natively.
  if (!settings::PBState[Slot(ent)]) {
    p.RegisterCallShim(0xBD00, RWTSInvoker);
    p.RegisterCallShim(0x3E3, RWTSLocateParams);
  }
  // The speaker mode cell is 1 only while the processor runs, so it must be cleared before any
  // return added after this point.
  SetCell(ent, memory::cell::SpeakerMode, 1);
  const mos6502::FEResponse r = p.ExecTillHalted();
  SetCell(ent, memory::cell::SpeakerMode, 0);
  if (r == mos6502::FE_USERINTERRUPT) TEXT40(ent);
  return r;
}

// Prepares a run without calling ExecTillHalted, so the processor has to be driven by someone else
// afterwards.
void Exec6502CodeNB(Interpretable& ent, int64_t a, int64_t x, int64_t y, int64_t pc, int64_t sr, int64_t sp,
                    bool mlmode) {
  kfmt::Printf("Inited CPU for exec @ 0x%.4x\n", pc);
  mos6502::Core6502& p = GetCPU(ent);
  SetupRun(ent, p, a, x, y, pc, sr, sp, mlmode);
  p.Init();
  p.RAM = &ent.GetMemoryMap();
  p.GlobalCycles = 0;
  // Sets bits 0x20, 0x10 and 0x04 on top of the caller's status: 0x80 becomes 0xB4.
  p.P |= 0x34;
  p.ResetSliced();
}

// True means only that the call was served natively. False comes back both when nothing ran and
// after the processor has run the code.
bool DoCall(int64_t addr, Interpretable& ent, bool passtocpu) {
  // The call belongs to the innermost child interpreter, whose slot, memory and processor are used
  // from here on.
  Interpretable* inner = &ent;
  while (auto child = inner->GetChild()) inner = child.get();
  Interpretable& caller = *inner;
  const int slot = Slot(caller);
  const bool pureBoot = settings::PBState[slot];
  if (!pureBoot && Native(addr, caller)) return true;
  if (!passtocpu) return false;

  mos6502::Core6502& p = GetCPU(caller);
  bool mlmode = !p.BasicMode;
  const bool zpEmu = settings::SlotZPEmu[slot];
  if (Cell(caller, memory::cell::ZeroPageState) != 0 || pureBoot) {
    uint64_t zp[256];
    // Read while emulation may still be on, so hooked cells yield the live window and cursor.
    // Writing them back after the flag is cleared puts those values in real memory for the machine
    // code. Writing before would only set interpreter state again.
    for (int i = 0; i < 256; i++) zp[i] = caller.GetMemory(i);
    settings::SlotZPEmu[slot] = false;
    for (int i = 0; i < 256; i++) caller.SetMemory(i, zp[i]);
    mlmode = true;
  }
  SlotOf s(caller);
  if (mlmode) {
    // While machine code runs, the text layer takes the Apple screen layout matching its column
    // count; any count but 40 uses the 80-column one.
    LayerPtr text = detail::SelectedLayer(s);
    text->SetSubFormat(GetColumns(caller) == 40 ? types::LayerSubFormat::Apple40x24
                                                : types::LayerSubFormat::Apple80x24);
    if (text->Control) text->Control->FullRefresh();
    kfmt::Println("MLMODE");
  }
  const mos6502::FEResponse r = Exec6502Code(caller, 0, 0, 0, addr, 0x80, 0x1FF, mlmode);
  // Restores the value found on entry rather than true, since a nested call may have started with
  // emulation already off.
  settings::SlotZPEmu[slot] = zpEmu;
  if (mlmode) detail::SelectedLayer(s)->SetSubFormat(types::LayerSubFormat::Freeform);
  // The monitor opens only for the stops listed, after the flag and layer format are back. Other
  // results simply return.
  switch (r) {
    case mos6502::FE_BREAKPOINT:
    case mos6502::FE_USERINTERRUPT:
      OpenMonitor(caller, MonitorEntry::Break);
      break;
    case mos6502::FE_MEMORYPROTECT:
      OpenMonitor(caller, MonitorEntry::BreakMemory);
      break;
    case mos6502::FE_BREAKINTERRUPT:
      OpenMonitor(caller, MonitorEntry::BreakInterrupt);
      break;
    case mos6502::FE_ILLEGALOPCODE:
      OpenMonitor(caller, MonitorEntry::IllegalOpcode);
      break;
    case mos6502::FE_MEMORYVIOLATION:
      OpenMonitor(caller, MonitorEntry::MemoryProtect);
      break;
    default:
      break;
  }
  return false;
}

}  // namespace kestrodyn::apple2helpers
