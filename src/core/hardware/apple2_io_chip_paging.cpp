// Memory paging: the memory switches, the language card, the page map and
// the $C100-$CFFF firmware state machine.
//
// The page map: who serves each page of the 64 K, for reads and writes, under the switches (ConfigurePaging).
//
//   pages    read                                        write
//   $00      zero page (apple2iozeropage); ALTZP: aux    the same
//   $01      main; ALTZP: aux                            the same
//   $02-$BF  main; AUXREAD: aux                          main; AUXWRITE: aux
//    $04-$07   80STORE: aux with PAGE2, else main, for reads and writes (text page 1)
//    $20-$3F   80STORE and HIRES: the same (hi-res page 1)
//   $C0      the chip's soft switches (apple2iochip)     the same
//   $C1-$C7  SLOTCXROM: slot n's ROM, else rom.intcxrom  dropped
//    $C3       slot 3's ROM only with SLOTC3ROM as well
//    $C4       SLOTCXROM: the Mockingboard if fitted     the Mockingboard if fitted
//   $C8-$CF  the expansion ROM the firmware state        dropped
//            machine selected: none, rom.intcxrom or
//            slot n's (AddressRead_Cxxx)
//   $D0-$DF  rom.applesoft; HIGHRAM: the card's $D000    dropped; WRITERAM: the card's $D000 bank
//            bank (bank 2 with BANK2)
//   $E0-$F7  rom.applesoft; HIGHRAM: the card            dropped; WRITERAM: the card
//   $F8-$FF  rom.monitor; HIGHRAM: the card              dropped; WRITERAM: the card
//
// "main" and "aux" are main.all and aux.all; the language card is main's (main.languagecard, main.lcbank2), aux's
// under ALTZP. A page with no block reads 0. After a reset WRITERAM, SLOTCXROM and BANK2 are on.
#include "base/str_printf.h"
#include "core/hardware/apple2_io_chip.h"
#include "core/hardware/hardware_host.h"
#include "core/memory/memory_map.h"
#include "fmt/kfmt.h"

namespace kestrodyn::hardware {

void Apple2IOChip::SetMemMode(MemoryFlag mode) {
  memmode = mode;
  e->SetStatusText(MemoryFlagText(mode));
  e->SetMemMode(static_cast<int64_t>(mode));
}

void Apple2IOChip::SetMemModeForce(MemoryFlag mode) {
  const MemoryFlag last = memmode;
  memmode = mode;
  if (mode != last) ConfigurePaging(false);
}

void Apple2IOChip::AddressSetPaging(int addr, uint64_t value) {
  const MemoryFlag last = memmode;
  if (addr >= 0x80 && addr <= 0x8F) {
    MemoryFlag mode = memmode & ~(MF_WRITERAM | MF_HIGHRAM | MF_BANK2);
    if (addr & 1) mode |= MF_WRITERAM;
    if (!(addr & 8)) mode |= MF_BANK2;
    if ((addr & 1) == ((addr >> 1) & 1)) mode |= MF_HIGHRAM;
    SetMemMode(mode);
  } else {
    auto change = [&](MemoryFlag bit, bool on) { SetMemMode(on ? memmode | bit : memmode & ~bit); };
    switch (addr) {
      case 0x00: change(MF_80STORE, false); break;
      case 0x01: change(MF_80STORE, true); break;
      case 0x02: change(MF_AUXREAD, false); break;
      case 0x03: change(MF_AUXREAD, true); break;
      case 0x04: change(MF_AUXWRITE, false); break;
      case 0x05: change(MF_AUXWRITE, true); break;
      case 0x06: change(MF_SLOTCXROM, true); break;
      case 0x07: change(MF_SLOTCXROM, false); break;
      case 0x08: change(MF_ALTZP, false); break;
      case 0x09: change(MF_ALTZP, true); break;
      case 0x0A: change(MF_SLOTC3ROM, false); break;
      case 0x0B: change(MF_SLOTC3ROM, true); break;
      case 0x54: change(MF_PAGE2, false); break;
      case 0x55: change(MF_PAGE2, true); break;
      case 0x56: change(MF_HIRES, false); break;
      case 0x57: change(MF_HIRES, true); break;
      default: break;
    }
  }
  if (memmode != last) ConfigurePaging(false);
  if (addr == 0x00 || addr == 0x01 || (addr >= 0x54 && addr <= 0x57)) AddressSetVideo(addr, value);
}

void Apple2IOChip::FindBlocks() {
  auto get = [&](const std::string& label) { return unit_->Get(label); };
  blocks_.mainAll = get("main.all");
  blocks_.auxAll = get("aux.all");
  blocks_.mainLC = get("main.languagecard");
  blocks_.auxLC = get("aux.languagecard");
  blocks_.mainBank2 = get("main.lcbank2");
  blocks_.auxBank2 = get("aux.lcbank2");
  blocks_.applesoft = get("rom.applesoft");
  blocks_.monitor = get("rom.monitor");
  blocks_.intcxrom = get("rom.intcxrom");
  blocks_.iochip = get("apple2iochip");
  // The I/O page's words are the chip's own; the slot words at its offsets
  // are language-card bank 2, which a record of an I/O write would name.
  if (blocks_.iochip) blocks_.iochip->SetReportsWrites(false);
  blocks_.zeropage = get("apple2iozeropage");
  blocks_.mockingboard = get("apple2mockingboard");
  for (int n = 0; n < 8; n++) {
    blocks_.slotRom[static_cast<size_t>(n)] = n == 0 ? nullptr : get(StrPrintf("slot%d.rom", n));
    blocks_.slotExpRom[static_cast<size_t>(n)] = get(StrPrintf("slotexp%d.rom", n));
  }
  blocksKnown_ = true;
}

// Page entries are only rewritten where they change, and then as one run:
// a switch access costs little more than the comparisons.
void Apple2IOChip::SetRead(int first, int last, const BlockPtr& block) {
  for (int p = first; p <= last; p++)
    if (unit_->PageREAD(p) != block.get()) {
      unit_->SetBankREAD(p, last + 1, block);
      return;
    }
}

void Apple2IOChip::SetWrite(int first, int last, const BlockPtr& block) {
  for (int p = first; p <= last; p++)
    if (unit_->PageWRITE(p) != block.get()) {
      unit_->SetBankWRITE(p, last + 1, block);
      return;
    }
}

void Apple2IOChip::SetC8Read(const BlockPtr& block) { SetRead(0xC8, 0xCF, block); }

void Apple2IOChip::ConfigurePaging(bool initialize) {
  if (initialize || !blocksKnown_) FindBlocks();
  const PagingBlocks& b = blocks_;
  if (initialize) {
    SetReadWrite(0x00, 0xBF, b.mainAll);
    SetRead(0xC0, 0xFF, nullptr);
    // Writes to the firmware space change nothing on the machine: they must
    // not reach the language-card words behind $C100-$FFFF.
    SetWrite(0xC1, 0xFF, discard_);
    SetRegC8ROMType(C8None);
    pagedKnown_ = false;
  }
  // Only the page groups whose switches changed since the last rebuild are
  // rewritten: a page flip without 80STORE then costs next to nothing.
  const MemoryFlag changed = pagedKnown_ ? memmode ^ paged_ : ~MemoryFlag{0};
  const bool altzp = memmode & MF_ALTZP;
  const bool cx = memmode & MF_SLOTCXROM;
  const bool store80 = memmode & MF_80STORE;
  const MemoryFlag display = MF_80STORE | (store80 ? MF_PAGE2 | MF_HIRES : 0);
  if (changed & MF_ALTZP) {
    SetReadWrite(0x00, 0x00, altzp ? b.auxAll : b.zeropage);
    SetReadWrite(0x01, 0x01, altzp ? b.auxAll : b.mainAll);
  }
  if (changed & (MF_AUXREAD | MF_AUXWRITE | display)) {
    SetRead(0x02, 0xBF, (memmode & MF_AUXREAD) ? b.auxAll : b.mainAll);
    SetWrite(0x02, 0xBF, (memmode & MF_AUXWRITE) ? b.auxAll : b.mainAll);
    if (store80) {
      const BlockPtr& shown = (memmode & MF_PAGE2) ? b.auxAll : b.mainAll;
      SetReadWrite(0x04, 0x07, shown);
      if (memmode & MF_HIRES) SetReadWrite(0x20, 0x3F, shown);
    }
  }
  SetReadWrite(0xC0, 0xC0, b.iochip);
  if (changed & (MF_SLOTCXROM | MF_SLOTC3ROM)) {
    for (int n : {1, 2, 5, 6, 7}) SetRead(0xC0 + n, 0xC0 + n, cx ? b.slotRom[static_cast<size_t>(n)] : b.intcxrom);
    SetRead(0xC3, 0xC3, cx && (memmode & MF_SLOTC3ROM) ? b.slotRom[3] : b.intcxrom);
    SetRead(0xC4, 0xC4, !cx ? b.intcxrom : b.mockingboard ? b.mockingboard : b.slotRom[4]);
  }
  if (b.mockingboard) SetWrite(0xC4, 0xC4, b.mockingboard);
  switch (GetRegC8ROMType()) {
    case C8None:
      SetC8Read(nullptr);
      break;
    case C8Internal:
      SetC8Read(b.intcxrom);
      break;
    case C8Peripheral: {
      const uint64_t s = GetRegPeripheralROMSlot();
      SetC8Read(s < 8 ? b.slotExpRom[s] : nullptr);
      break;
    }
    default:
      break;
  }
  if (changed & (MF_HIGHRAM | MF_WRITERAM | MF_BANK2 | MF_ALTZP)) {
    const BlockPtr& lc = altzp ? b.auxLC : b.mainLC;
    const BlockPtr& lcd = (memmode & MF_BANK2) ? (altzp ? b.auxBank2 : b.mainBank2) : lc;
    const bool highram = memmode & MF_HIGHRAM;
    const bool writeram = memmode & MF_WRITERAM;
    SetRead(0xD0, 0xDF, highram ? lcd : b.applesoft);
    SetWrite(0xD0, 0xDF, writeram ? lcd : discard_);
    SetRead(0xE0, 0xF7, highram ? lc : b.applesoft);
    SetRead(0xF8, 0xFF, highram ? lc : b.monitor);
    SetWrite(0xE0, 0xFF, writeram ? lc : discard_);
  }
  paged_ = memmode;
  pagedKnown_ = true;
}

bool Apple2IOChip::HasC8Rom(int slot) const {
  return slot >= 0 && slot < 8 && blocks_.slotExpRom[static_cast<size_t>(slot)] != nullptr;
}

uint64_t Apple2IOChip::AddressRead_Cxxx(int addr) {
  const bool cx = memmode & MF_SLOTCXROM;
  const bool c3 = memmode & MF_SLOTC3ROM;
  if (!blocksKnown_) FindBlocks();
  if (addr == 0xCFFF) {
    SetRegIOSelect(0);
    SetRegIOInternalROM(0);
    SetRegPeripheralROMSlot(0);
    if (cx) {
      SetC8Read(nullptr);
      SetRegC8ROMType(C8None);
    }
  }
  // Every fetch from the firmware space comes through here: a register is
  // read only where its value decides something.
  const bool low = addr >= 0xC100 && addr <= 0xC7FF;
  const bool strobe = addr >= 0xC800 && addr <= 0xCFFF;
  auto internalC8 = [&] {
    if (strobe && GetRegIOInternalROM() == 1 && GetRegC8ROMType() != C8Internal) {
      SetC8Read(blocks_.intcxrom);
      SetRegC8ROMType(C8Internal);
      SetRegPeripheralROMSlot(0);
    }
  };
  if (cx) {
    if (low) {
      const int n = (addr >> 8) & 0xF;
      if ((n != 3 || c3) && HasC8Rom(n))
        SetRegIOSelect(GetRegIOSelect() | (1u << n));
      else if (!c3)
        SetRegIOInternalROM(1);
    }
    const uint64_t select = strobe ? GetRegIOSelect() : 0;
    if (select != 0) {
      int s = 7;
      for (int k = 1; k <= 6; k++)
        if (select & (1u << k)) {
          s = k;
          break;
        }
      if (HasC8Rom(s) && GetRegPeripheralROMSlot() != static_cast<uint64_t>(s)) {
        SetC8Read(blocks_.slotExpRom[static_cast<size_t>(s)]);
        SetRegC8ROMType(C8Peripheral);
        SetRegPeripheralROMSlot(static_cast<uint64_t>(s));
      }
    } else {
      internalC8();
    }
  } else {
    if (low) SetRegIOInternalROM(1);
    internalC8();
  }
  if (low && cx && (c3 || ((addr >> 8) & 0xF) != 3) && !HasCard((addr >> 8) & 0xF)) return 0xA0;
  if (addr < 0xC800 || GetRegC8ROMType() != C8None) {
    // A page without an entry reads as 0: the slot words behind $C100-$CFFF
    // hold language-card bank 2.
    uint64_t v = 0;
    unit_->Do(addr, memory::MemoryAction::READ, v);
    return v;
  }
  return 0;
}

void Apple2IOChip::MemReset() {
  const int64_t base = memory::MemoryMap::MEMBASE(slot_);
  for (int64_t i = 0; i < 0x20000; i++) memory::Store(mm_->Data[base + i], 0);
  mm_->StoredRaw(slot_, 0, 0x20000);
  SetRegIOSelect(0);
  SetRegIOInternalROM(0);
  SetRegC8ROMType(C8None);
  SetRegPeripheralROMSlot(0);
  memmode = MF_WRITERAM | MF_SLOTCXROM | MF_BANK2;
  ConfigurePaging(true);
}

bool Apple2IOChip::TestNoSlotClock(int addr) const {
  const bool cx = memmode & MF_SLOTCXROM;
  if ((!cx || !(memmode & MF_SLOTC3ROM)) && addr >= 0xC300 && addr <= 0xC3FF) return true;
  return !cx && addr >= 0xC800 && addr <= 0xC8FF;
}

void Apple2IOChip::DumpMap(bool write) {
  auto name = [&](int p) {
    memory::MemoryBlock* b = write ? unit_->PageWRITE(p) : unit_->PageREAD(p);
    return b != nullptr ? b->Label : std::string("NULL");
  };
  int start = 0;
  std::string current = name(0);
  for (int p = 1; p <= 256; p++) {
    const std::string next = p < 256 ? name(p) : std::string();
    if (p < 256 && next == current) continue;
    kfmt::Printf(write ? "W: %.4x:%.4x: %s\n" : "R: %.4x:%.4x: %s\n", start * 256, (p - 1) * 256 + 255, current);
    start = p;
    current = next;
  }
}

void Apple2IOChip::DumpMapR() { DumpMap(false); }
void Apple2IOChip::DumpMapW() { DumpMap(true); }

}  // namespace kestrodyn::hardware
