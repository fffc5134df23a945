// The I/O page $C000-$C0FF: keyboard, status registers, speaker, paddles
// and the cards' registers.
#include "base/panic.h"
#include "core/hardware/apple2_io_chip.h"
#include "core/hardware/apple_speaker.h"
#include "core/hardware/slot_card.h"
#include "core/memory/memory_map.h"
#include "mos6502/core6502.h"

namespace kestrodyn::hardware {

namespace {

// True when the offset's built-in handling follows the actions. A list with
// an unknown command is a programming error.
bool RunActions(Apple2IOChip& chip, int offset, uint64_t& word, const IOChipAction& action) {
  auto r = chip.ExecuteActions(offset, word, action);
  if (!r.Ok()) throw Panic(r.Err().Text());
  return *r;
}

}  // namespace

// Folds four codes above the byte range onto control codes, so 0xE000 becomes 0x08. Everything
// else passes unchanged, upper bits included, because ReadKeyData merely ORs the strobe bit on
// top.
uint64_t Apple2IOChip::TranslateKey(uint64_t k) {
  switch (k) {
    case 0xE000:
      return 0x08;
    case 0xE001:
      return 0x15;
    case 0xE002:
      return 0x0B;
    case 0xE003:
      return 0x0A;
    default:
      return k;
  }
}

// An action list for the offset runs first and can end the read with the word it left. Otherwise
// the upper nibble picks the group: offset 0x57 gives 5, the display switches. An offset outside
// the region reads 0.
uint64_t Apple2IOChip::RelativeRead(int offset) {
  if (offset < 0 || offset >= region_.Size) return 0;
  if (const auto& action = readhandlers[static_cast<size_t>(offset)]) [[unlikely]] {
    uint64_t word = 0;
    if (!RunActions(*this, offset, word, *action)) return word;
  }
  switch (offset >> 4) {
    case 0x0:
      return AddressRead_C00x(offset);
    case 0x1:
      return AddressRead_C01x(offset);
    case 0x3:
      speaker->ToggleSpeaker(false);
      return 0;
    case 0x5:
      // $C054-$C057 move memory as well as the picture, so they enter through paging, which calls
      // AddressSetVideo itself for these four once memmode is up to date.
      if (offset >= 0x54 && offset <= 0x57)
        AddressSetPaging(offset, 0);
      else
        AddressSetVideo(offset, 0);
      return 0;
    case 0x6:
      return AddressRead_C06x(offset);
    case 0x7:
      return AddressRead_C07x(offset);
    case 0x8:
      // On the language-card switches a read has the same effect as a write, so reading must not
      // be treated as harmless.
      AddressSetPaging(offset, 0);
      return 0;
    case 0x2:
    case 0x4:
      return 0;
    default:
      return SlotIO(offset, 0, IOTypeRead);
  }
}

// Mirrors RelativeRead, with the word starting as the written value; the actions get it first, and
// the built-in handling then uses that local word rather than the argument.
void Apple2IOChip::RelativeWrite(int offset, uint64_t value) {
  if (offset < 0 || offset >= region_.Size) return;
  uint64_t word = value;
  if (const auto& action = writehandlers[static_cast<size_t>(offset)]) [[unlikely]] {
    if (!RunActions(*this, offset, word, *action)) return;
  }
  switch (offset >> 4) {
    case 0x0:
      AddressWrite_C00x(offset, word);
      return;
    case 0x1:
      AddressWrite_C01x(offset);
      return;
    case 0x3:
      speaker->ToggleSpeaker(true);
      return;
    case 0x5:
      if (offset >= 0x54 && offset <= 0x57)
        AddressSetPaging(offset, word);
      else
        AddressSetVideo(offset, word);
      return;
    case 0x7:
      AddressWrite_C07x(offset);
      return;
    case 0x8:
      AddressSetPaging(offset, word);
      return;
    case 0x2:
    case 0x4:
    case 0x6:
      return;
    default:
      SlotIO(offset, word, IOTypeWrite);
      return;
  }
}

// Offsets 0x00 and 0x01 reach the video switches too, by way of AddressSetPaging; 0x0C-0x0F touch
// the video word alone.
void Apple2IOChip::AddressWrite_C00x(int addr, uint64_t value) {
  if (addr <= 0x0B)
    AddressSetPaging(addr, value);
  else
    AddressSetVideo(addr, value);
}

uint64_t Apple2IOChip::AddressRead_C01x(int addr) {
  switch (addr) {
    case 0x10:
      return ClearKeyStrobeR();
    case 0x19:
      return VideoCheckVbl();
    // These flags live in vidmode. Offsets 0x1C and 0x1D fall to the default, since PAGE2 and
    // HIRES are read from memmode.
    case 0x1A:
    case 0x1B:
    case 0x1E:
    case 0x1F:
      return ReadVideoState(addr, GetRegKeyVal() & 0x7F);
    default:
      return ReadPagingState(addr, GetRegKeyVal() & 0x7F);
  }
}

// The switch state goes in bit 7 above the seven bits of the last key: with key 0x41 and ALTZP on,
// offset 0x16 reads 0xC1.
uint64_t Apple2IOChip::ReadPagingState(int addr, uint64_t keys) {
  bool set;
  switch (addr & 0xFF) {
    case 0x11: set = memmode & MF_BANK2; break;
    case 0x12: set = memmode & MF_HIGHRAM; break;
    case 0x13: set = memmode & MF_AUXREAD; break;
    case 0x14: set = memmode & MF_AUXWRITE; break;
    // Inverted because the flag stands for slot ROM, while this status bit reports the internal
    // ROM.
    case 0x15: set = !(memmode & MF_SLOTCXROM); break;
    case 0x16: set = memmode & MF_ALTZP; break;
    case 0x17: set = memmode & MF_SLOTC3ROM; break;
    case 0x18: set = memmode & MF_80STORE; break;
    case 0x1C: set = memmode & MF_PAGE2; break;
    case 0x1D: set = memmode & MF_HIRES; break;
    default: return keys;
  }
  return set ? keys | 0x80 : keys;
}

uint64_t Apple2IOChip::ReadVideoState(int addr, uint64_t keys) {
  bool set;
  switch (addr & 0xFF) {
    case 0x1A: set = vidmode & VF_TEXT; break;
    case 0x1B: set = vidmode & VF_MIXED; break;
    case 0x1D: set = memmode & MF_HIRES; break;
    case 0x1E: set = vidmode & VF_ALTCHAR; break;
    case 0x1F: set = vidmode & VF_80COL; break;
    // The double hi-res status ignores the key bits and returns a bare 0x80 or 0.
    case 0x7F: return (vidmode & VF_DHIRES) ? 0x80 : 0;
    default: return keys;
  }
  return set ? keys | 0x80 : keys;
}

// Derives the beam position from the cycle counter, so no state is kept. Positions 0 up to and
// including VerticalRetrace read 0, the rest of the period reads 0x80.
uint64_t Apple2IOChip::VideoCheckVbl() {
  const int64_t period = mos6502::Core6502::VerticalRetrace + mos6502::Core6502::VBlankLength;
  return Cycles() % period > mos6502::Core6502::VerticalRetrace ? 0x80 : 0;
}

uint64_t Apple2IOChip::AddressRead_C06x(int addr) {
  switch (addr) {
    case 0x61:
    case 0x62:
    case 0x63:
      return ReadPaddleButton(addr - 0x61);
    case 0x64:
    case 0x65:
    case 0x66:
    case 0x67:
      return PaddleXRead(region_, addr);
    default:
      return 0;
  }
}

uint64_t Apple2IOChip::AddressRead_C07x(int addr) {
  if (addr == 0x70) return TriggerPaddles(region_, addr);
  if (addr == 0x7F) return ReadVideoState(addr, 0);
  return 0;
}

void Apple2IOChip::AddressWrite_C07x(int addr) {
  if (addr == 0x70) TriggerPaddlesW(region_, addr, 0);
}

// Sixteen registers belong to each slot: offset 0xE5 gives card (0xE5 - 0x80) / 16 = 6, register
// 5. With no card fitted, a read returns the region's stored word and a write is dropped.
uint64_t Apple2IOChip::SlotIO(int offset, uint64_t value, IOType type) {
  const std::shared_ptr<SlotCard>& card = cards_[static_cast<size_t>((offset - 0x80) / 16)];
  if (!card) return type == IOTypeRead ? region_.Data.Read(offset) : 0;
  card->HandleIO(offset & 0xF, value, type);
  return value;
}

// A latched key stays until the strobe clears it, and only then does the oldest waiting key take its place: a
// program polling $C000 sees every typed key once, in order.
uint64_t Apple2IOChip::ReadKeyData() {
  const uint64_t held = GetRegKeyVal();
  if (held & 0x80) return held;
  const uint64_t k = mm_->KeyBufferGet(slot_);
  // Zero means that no key is waiting. The old key is then returned with bit 7 clear, so a program
  // still sees the last code but no new strobe.
  if (k == 0) return held;
  const uint64_t latch = TranslateKey(k) | 0x80;
  SetRegKeyVal(latch);
  return latch;
}

// Goes through ReadKeyData first, so with the strobe clear this read takes the next waiting key,
// returns it with bit 7 set and marks it as seen. ClearKeyStrobe leaves the queue alone.
uint64_t Apple2IOChip::ClearKeyStrobeR() {
  const uint64_t latch = ReadKeyData();
  SetRegKeyVal(latch & 0x7F);
  return latch;
}

void Apple2IOChip::ClearKeyStrobe() { SetRegKeyVal(GetRegKeyVal() & 0x7F); }

// Reads 0x80 until the cycle counter reaches the target set by the trigger; a program measures the
// paddle by counting how long that lasts.
uint64_t Apple2IOChip::PaddleXRead(memory::MappedRegion&, int addr) {
  const int n = (addr - 0x64) & 3;
  return Cycles() < PDL_TARGET[static_cast<size_t>(slot_)][static_cast<size_t>(n)].load(
                                  std::memory_order_relaxed)
             ? 0x80
             : 0;
}

// Starts all four timers together, each ending at the current cycle plus the paddle value times
// PDL_CNTR_INTERVAL. A value of 0 expires at once.
uint64_t Apple2IOChip::TriggerPaddles(memory::MappedRegion&, int) {
  auto& targets = PDL_TARGET[static_cast<size_t>(slot_)];
  for (int n = 0; n < 4; n++) {
    const double value = static_cast<double>(mm_->IntGetPaddleValue(slot_, n));
    targets[static_cast<size_t>(n)].store(static_cast<int64_t>(value * PDL_CNTR_INTERVAL) + Cycles(),
                                          std::memory_order_relaxed);
  }
  return 0;
}

void Apple2IOChip::TriggerPaddlesW(memory::MappedRegion& r, int addr, uint64_t) { TriggerPaddles(r, addr); }

uint64_t Apple2IOChip::ReadPaddleButton(int n) { return mm_->TakePaddleButton(slot_, n) ? 0xFF : 0; }

// Needs no separate trigger: a read that finds the timer expired returns 0 and starts the next
// run. That run lasts 16 cycles for value 0 and PDLTIME + 16 for 255. The targets are shared with
// TriggerPaddles, so the two ways of reading disturb each other on the same paddle.
uint64_t Apple2IOChip::PaddleRead(int n) {
  auto& target = PDL_TARGET[static_cast<size_t>(slot_)][static_cast<size_t>(n & 3)];
  if (Cycles() < target.load(std::memory_order_relaxed)) return 0x80;
  const double value = static_cast<double>(mm_->IntGetPaddleValue(slot_, n & 3));
  target.store(static_cast<int64_t>(value / 255.0 * PDLTIME.load(std::memory_order_relaxed)) + Cycles() + 16,
               std::memory_order_relaxed);
  return 0;
}

}  // namespace kestrodyn::hardware
