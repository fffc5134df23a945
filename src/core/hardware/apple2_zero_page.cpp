// The hooked zero-page cells: reads and writes of the monitor's window, cursor, prompt and hi-res cells turned
// into the interpreter's text and graphics state while zero-page emulation is on.
#include "core/hardware/apple2_zero_page.h"

#include <array>

#include "base/panic.h"
#include "core/hardware/hardware_host.h"
#include "core/hardware/machine_helpers.h"
#include "core/memory/memory_map.h"
#include "core/settings/settings.h"
#include "core/types/packed_char.h"
#include "core/types/text_buffer.h"
#include "log/klog.h"
#include "utils/random.h"
#include "utils/utf8.h"

namespace kestrodyn::hardware {

namespace {

// Which cells are hooked in each direction.
constexpr std::array<bool, 256> Cells(std::initializer_list<int> cells) {
  std::array<bool, 256> t{};
  for (int c : cells) t[static_cast<size_t>(c)] = true;
  return t;
}
constexpr auto kReadHooks = Cells({0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x28, 0x29, 0x32, 0x33, 0x4E, 0x4F, 0xDE, 0xE6, 0xEA});
constexpr auto kWriteHooks = Cells({0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x32, 0x33, 0xE6, 0xEA});

// Character width and height in grid cells.
int CharW(const types::TextBuffer& t) {
  // The high part of Font picks the width and the low two bits pick the height, each as a power of
  // two. Font 5 gives 5 / 4 = 1, so 2 cells wide, and 5 % 4 = 1, so 2 cells high.
  const int w = static_cast<int>(t.Font) / 4;
  return w == 1 ? 2 : w == 2 ? 4 : w == 3 ? 8 : 1;
}
int CharH(const types::TextBuffer& t) {
  static constexpr int kH[4] = {1, 2, 4, 8};
  return kH[t.Font % 4];
}

}  // namespace

// A null host falls back to slot 0 here; a hooked access then panics, while cells that aren't
// hooked still reach memory.
Apple2ZeroPage::Apple2ZeroPage(std::shared_ptr<memory::MappedRegion> region, HardwareHost* ent)
    : region_(std::move(region)), e(ent), slot_(ent != nullptr ? static_cast<int>(ent->GetMemIndex()) : 0) {}

uint64_t Apple2ZeroPage::RelativeRead(int offset) {
  if (offset < 0 || offset >= 256) return 0;
  // The flag is tested on each access, so switching emulation takes effect at the next read
  // without rebuilding the device.
  if (kReadHooks[static_cast<size_t>(offset)] && settings::SlotZPEmu[slot_].load(std::memory_order_relaxed))
    return Hooked(offset);
  return region_->Data.Read(offset);
}

void Apple2ZeroPage::RelativeWrite(int offset, uint64_t value) {
  if (offset < 0 || offset >= 256) return;
  if (kWriteHooks[static_cast<size_t>(offset)] && settings::SlotZPEmu[slot_].load(std::memory_order_relaxed)) {
    // A hooked write changes only interpreter state. The memory cell beneath keeps its old value,
    // which shows again once emulation is off.
    SetHooked(offset, value);
    return;
  }
  region_->Data.Write(offset, value);
}

memory::Mappable::PlainCells Apple2ZeroPage::PlainPage(int offset) {
  const memory::MemoryControlBlock& data = region_->Data;
  // Plain access hands out one raw pointer, so it needs a single block holding all 256 words. The
  // empty result sends callers back to RelativeRead and RelativeWrite.
  if (offset != 0 || data.UseMM || data.Data.size() != 1 || data.Data[0].size() < 256) return {};
  if (memory::InIOPage(data.GStart[0]) || memory::InIOPage(data.GStart[0] + 255)) return {};
  // A hooked cell stays off the plain path even while the emulation is off: the flag may change under a caller.
  PlainCells cells{.words = &data.Data[0][0]};
  for (size_t c = 0; c < 256; c++) {
    // One bit per cell in 64-bit words: cell 0x4E is 78, so word 1, bit 14. It is hooked for reads
    // only, so its read bit stays clear and its write bit is set.
    if (!kReadHooks[c]) cells.reads[c >> 6] |= uint64_t{1} << (c & 63);
    if (!kWriteHooks[c]) cells.writes[c >> 6] |= uint64_t{1} << (c & 63);
  }
  return cells;
}

uint64_t Apple2ZeroPage::Hooked(int offset) {
  if (e == nullptr) throw Panic("invalid mm -> e lookup");
  MachineHelpers& h = e->Helpers();
  switch (offset) {
    case 0x4E:
    case 0x4F:
      return static_cast<uint32_t>(utils::Random() * 4294967296.0) & 0xFF;
    case 0xDE: {
      // Reading this cell also clears it, so a second read gives 0 until something is written
      // there.
      const uint64_t v = region_->Data.Read(offset);
      region_->Data.Write(offset, 0);
      return v;
    }
    case 0x33: {
      const std::string prompt = e->GetPrompt();
      // An empty prompt reads as a space.
      return prompt.empty() ? 0x20 : static_cast<uint8_t>(prompt[0]);
    }
    case 0xE6:
      return e->GetCurrentPage() == "HGR2" ? 0x40 : 0x20;
    case 0xEA:
      klog::Println("In ReadCollisionReg() ZP handler");
      return static_cast<uint64_t>(h.GetHGRCollisionCount(*e));
    default:
      break;
  }
  // The cells above need no text layer, so the lookup and its panic come only after them.
  types::TextBuffer* t = h.TEXT(*e);
  if (t == nullptr) throw Panic("layer has a nil control surface");
  const int w = CharW(*t), ht = CharH(*t);
  switch (offset) {
    case 0x20:
      return static_cast<uint64_t>(t->SX / w);
    case 0x21:
      // EX is the last column inside the window, hence the + 1: SX 0, EX 79 and width 2 give 40
      // characters.
      return static_cast<uint64_t>((t->EX - t->SX + 1) / w);
    case 0x22:
      return static_cast<uint64_t>(t->SY / ht);
    case 0x23:
      return static_cast<uint64_t>((t->EY + 1) / ht);
    case 0x24:
      // The column counts from the window's left edge, while the row below counts from the top of
      // the grid.
      return static_cast<uint64_t>((t->CX - t->SX) / w);
    case 0x25:
      return static_cast<uint64_t>(t->CY / ht);
    case 0x28:
    case 0x29: {
      // Address of the cursor's text row in the interleaved screen memory; the left margin is not
      // added. CY 18 gives r = 9, so 128 + 40 + 0x400 = 0x4A8, read as 0xA8 and 0x04. An odd CY
      // adds 2048.
      const int r = t->CY / 2;
      const int line = (r % 8) * 128 + (r / 8) * 40 + (t->CY % 2) * 2048 + 0x400;
      return static_cast<uint64_t>(offset == 0x28 ? line % 256 : line / 256);
    }
    case 0x32:
      return t->Attribute == types::AttrInverse ? 0x3F : t->Attribute == types::AttrFlashing ? 0x7F : 0xFF;
    default:
      return region_->Data.Read(offset);
  }
}

void Apple2ZeroPage::SetHooked(int offset, uint64_t value) {
  if (e == nullptr) throw Panic("invalid mm -> e lookup");
  MachineHelpers& h = e->Helpers();
  switch (offset) {
    case 0x33:
      e->SetPrompt(utils::EncodeUTF8(std::u32string(1, static_cast<char32_t>(value % 65536))));
      return;
    case 0xE6:
      // Values other than 0x20 and 0x40 leave the current page as it is.
      if (value == 0x20) e->SetCurrentPage("HGR1");
      if (value == 0x40) e->SetCurrentPage("HGR2");
      return;
    case 0xEA:
      h.SetHGRCollisionCount(*e, static_cast<int>(value));
      return;
    default:
      break;
  }
  types::TextBuffer* t = h.TEXT(*e);
  if (t == nullptr) throw Panic("layer has a nil control surface");
  const int w = CharW(*t), ht = CharH(*t);
  const int v = static_cast<int>(value);
  switch (offset) {
    case 0x20: {
      const int sx = v * w;
      // The right edge moves with the left to keep the width, up to column 79, so it must be
      // worked out before SX changes. With width 2, SX 0 and EX 39, writing 5 gives SX 10 and EX
      // 49.
      t->EX = std::min(t->EX + (sx - t->SX), 79);
      t->SX = sx;
      if (t->CX < t->SX) t->CX = t->SX;
      break;
    }
    case 0x21:
      t->EX = t->SX + v * w - 1;
      break;
    case 0x22:
      t->SY = v * ht;
      break;
    case 0x23:
      // The cell holds the row just past the window, EY the last one inside: 24 at height 2 gives
      // 47.
      t->EY = v * ht - 1;
      break;
    case 0x24:
      t->GotoXY(v * w, t->CY);
      break;
    case 0x25:
      t->GotoXY(t->CX, v * ht);
      break;
    case 0x32:
      // Only these three masks select an attribute; another value changes nothing.
      if (value == 0x3F) t->Attribute = types::AttrInverse;
      if (value == 0x7F) t->Attribute = types::AttrFlashing;
      if (value == 0xFF) t->Attribute = types::AttrNormal;
      break;
    default:
      break;
  }
}

void Apple2ZeroPage::SetZPMaskState(uint64_t value) {
  // The label must match the one NewApple2ZeroPage gives its region. If the slot has no such
  // device, the call does nothing.
  auto [device, found] = region_->Global->InterpreterMappableByLabel(slot_, "Apple2IOZeroPage");
  if (found && device != nullptr) device->SetMaskEnabled(value != 0);
}

std::shared_ptr<Apple2ZeroPage> NewApple2ZeroPage(memory::MemoryMap* mm, int globalbase, int base, HardwareHost* ent) {
  return std::make_shared<Apple2ZeroPage>(memory::NewMappedRegion(mm, globalbase, base, 256, "Apple2IOZeroPage"), ent);
}

}  // namespace kestrodyn::hardware
