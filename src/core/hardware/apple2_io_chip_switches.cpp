// The named soft-switch operations and the rule that turns a soft-switch
// record into block access states.
#include <map>
#include <string>
#include <utility>

#include "core/hardware/apple2_io_chip.h"
#include "core/hardware/hardware_host.h"
#include "core/hardware/machine_helpers.h"
#include "core/memory/memory_map.h"

namespace kestrodyn::hardware {

namespace {

// Address of the word that RefreshGraphics unpacks into the switch record.
constexpr int kVideoModeWord = 0xFCFF;

}  // namespace

// The display helpers take both records, so the old one must still be at hand when this runs.
// FollowM needs just the new one, because the map is rebuilt from its default.
void Apple2IOChip::FollowV(const SoftSwitchConfig& old, const SoftSwitchConfig& now) {
  e->Helpers().ReconfigureSoftSwitches(*e, old, now, false);
}

void Apple2IOChip::FollowM(const SoftSwitchConfig& now) { ReconfigureMemoryMap(*e, now); }

// Changes one field in a copy, lets the followers act on it, and stores the copy last. While they
// run, ss still holds the old state, and an exception from a follower leaves it unchanged.
void Apple2IOChip::Switch(bool SoftSwitchConfig::*field, bool on, Follow follow) {
  const SoftSwitchConfig old = ss;
  SoftSwitchConfig now = ss;
  now.*field = on;
  switch (follow) {
    case V:
      FollowV(old, now);
      break;
    case M:
      FollowM(now);
      break;
    case VM:
      FollowV(old, now);
      FollowM(now);
      break;
    // With 80STORE on, the switch chooses which memory is mapped in and the display stays as it
    // is; with 80STORE off it is a display change and the map is left alone.
    case P:
      if (now.SoftSwitch_80STORE)
        FollowM(now);
      else
        FollowV(old, now);
      break;
  }
  ss = now;
}

// Each entry of the included list yields an ON, an OFF and a status reader. INVERTED flips the
// reader: when it is true, 0x80 means that the field is false. The macro must be defined before
// the include and is dropped right after.
#define KD_SWITCH_DECL(NAME, FIELD, FOLLOW, INVERTED)                                                 \
  void Apple2IOChip::NAME##ON(memory::MappedRegion&, int, uint64_t) {                                \
    Switch(&SoftSwitchConfig::FIELD, true, FOLLOW);                                                   \
  }                                                                                                   \
  void Apple2IOChip::NAME##OFF(memory::MappedRegion&, int, uint64_t) {                               \
    Switch(&SoftSwitchConfig::FIELD, false, FOLLOW);                                                  \
  }                                                                                                   \
  uint64_t Apple2IOChip::NAME(memory::MappedRegion&, int) { return ss.FIELD != (INVERTED) ? 0x80 : 0; }
#include "core/hardware/soft_switch_ops.inc"
#undef KD_SWITCH_DECL

// Gives a switch read handlers that throw it just as a write does. The ON and OFF operations from
// the list above must exist for each name used here; the result is a constant 0.
#define KD_TWIN(NAME)                                                                        \
  uint64_t Apple2IOChip::NAME##ONR(memory::MappedRegion& r, int addr) {                      \
    NAME##ON(r, addr, 0);                                                                    \
    return 0;                                                                                \
  }                                                                                          \
  uint64_t Apple2IOChip::NAME##OFFR(memory::MappedRegion& r, int addr) {                     \
    NAME##OFF(r, addr, 0);                                                                   \
    return 0;                                                                                \
  }
KD_TWIN(GRAPHICS)
KD_TWIN(MIXED)
KD_TWIN(DOUBLERES)
KD_TWIN(HIRES)
KD_TWIN(PAGE2)
#undef KD_TWIN

void Apple2IOChip::SelectBanks(BSRState bsr2, BSRState bsr1, bool bank2, bool read) {
  // Works on a copy and commits last, as Switch does. Bank selection concerns memory alone, so the
  // display helpers are not called.
  SoftSwitchConfig now = ss;
  now.BSR2 = bsr2;
  now.BSR1 = bsr1;
  now.SoftSwitch_BSRBANK2 = bank2;
  now.SoftSwitch_HRAMRD = read;
  FollowM(now);
  ss = now;
}

// In these eight operations the bank that is not selected gets state 2, and the OFF pair gives 2
// to both. The comma expression makes the call for its effect and returns 0.
uint64_t Apple2IOChip::READBSR2(memory::MappedRegion&, int) { return SelectBanks(0, 2, true, true), 0; }
uint64_t Apple2IOChip::READBSR1(memory::MappedRegion&, int) { return SelectBanks(2, 0, false, true), 0; }
uint64_t Apple2IOChip::WRITEBSR2(memory::MappedRegion&, int) { return SelectBanks(1, 2, true, false), 0; }
uint64_t Apple2IOChip::WRITEBSR1(memory::MappedRegion&, int) { return SelectBanks(2, 1, false, false), 0; }
uint64_t Apple2IOChip::RDWRBSR2(memory::MappedRegion&, int) { return SelectBanks(3, 2, true, false), 0; }
uint64_t Apple2IOChip::RDWRBSR1(memory::MappedRegion&, int) { return SelectBanks(2, 3, false, false), 0; }
uint64_t Apple2IOChip::OFFBSR2(memory::MappedRegion&, int) { return SelectBanks(2, 2, true, false), 0; }
uint64_t Apple2IOChip::OFFBSR1(memory::MappedRegion&, int) { return SelectBanks(2, 2, false, false), 0; }

// Reports the record, not vidmode; COL80ON and COL80OFF set this field directly.
uint64_t Apple2IOChip::COL80(memory::MappedRegion&, int) { return ss.SoftSwitch_80COL ? 0x80 : 0; }
uint64_t Apple2IOChip::ALTCHARSET(memory::MappedRegion&, int) { return ss.SoftSwitch_ALTCHARSET ? 0x80 : 0; }
uint64_t Apple2IOChip::BSRWRITERAM(memory::MappedRegion&, int) { return ss.SoftSwitch_HRAMWRT ? 0x80 : 0; }

// Leaves text mode with the mixed flag on, and auxiliary memory and 80STORE off. Fields not named
// here, such as the character set and the bank states, carry over from ss.
uint64_t Apple2IOChip::ResetSwitches(memory::MappedRegion&, int) {
  SoftSwitchConfig now = ss;
  now.SoftSwitch_GRAPHICS = false;
  now.SoftSwitch_HIRES = false;
  now.SoftSwitch_PAGE2 = false;
  now.SoftSwitch_DoubleRes = false;
  now.SoftSwitch_80STORE = false;
  now.SoftSwitch_RAMRD = false;
  now.SoftSwitch_RAMWRT = false;
  now.SoftSwitch_MIXED = true;
  // ss serves as the old record here, so it may be replaced only after both followers have run.
  FollowV(ss, now);
  FollowM(now);
  ss = now;
  return 0;
}

// Loads the record without calling a follower: neither the layers nor the memory map change until
// a later switch does so.
uint64_t Apple2IOChip::RefreshGraphics(memory::MappedRegion&, int) {
  ss.FromUint(e->GetMemory(kVideoModeWord));
  return 0;
}

// Simulates the blanking signal by counting reads, not cycles. The counter runs through 0-2047 and
// the result is an eighth of it, so it changes every 8 reads: count 1023 gives 127 and 1024 gives
// 128, where bit 7 turns on.
uint64_t Apple2IOChip::ReadVBLANK(memory::MappedRegion&, int) {
  uint64_t current = vb.load(std::memory_order_relaxed);
  uint64_t next;
  // The wrap at 2048 rules out a plain atomic increment. A failed exchange reloads current, so
  // next has to be computed again inside the loop.
  do {
    next = (current + 1) % 2048;
  } while (!vb.compare_exchange_weak(current, next, std::memory_order_relaxed));
  return next / 8;
}

// The keyboard switches as region handlers keep the latch rules of the I/O dispatch.
uint64_t Apple2IOChip::ReadKeyHandler(memory::MappedRegion&, int) { return ReadKeyData(); }

void Apple2IOChip::ClearKeyStrobeHandler(memory::MappedRegion&, int, uint64_t) { ClearKeyStrobe(); }

uint64_t Apple2IOChip::ClearKeyStrobeHandlerR(memory::MappedRegion&, int) { return ClearKeyStrobeR(); }

// The tone cells are the chip's own slot's: the sound poller reads them per slot.
uint64_t Apple2IOChip::ReadSpeakerHandler(memory::MappedRegion& r, int addr) {
  // A read sounds the speaker exactly as a write does; the value passed is ignored.
  WriteSpeakerHandler(r, addr, 0);
  return 0;
}

void Apple2IOChip::WriteSpeakerHandler(memory::MappedRegion& r, int, uint64_t) {
  // WriteGlobal gets an absolute address, so the slot's base has to be added; without it every
  // slot would write to the same cells.
  const int64_t base = memory::MemoryMap::MEMBASE(slot_);
  r.Global->WriteGlobal(base + memory::cell::SpeakerTone + 1, 3);
  r.Global->WriteGlobal(base + memory::cell::SpeakerTone, 0x56);
}

namespace {

using StateMap = std::map<std::string, std::string>;

// A state is "r", "w", "rw" or "off". These four helpers each change one half and keep the other,
// so "w" becomes "rw" here. A string outside that set comes back unchanged, which keeps an absent
// label absent.
std::string AddRead(const std::string& s) {
  if (s == "r" || s == "off") return "r";
  if (s == "w" || s == "rw") return "rw";
  return s;
}
// Takes away the read half alone: "rw" becomes "w", and "r" becomes "off", not empty, so the label
// stays in the map.
std::string DropRead(const std::string& s) {
  if (s == "r" || s == "off") return "off";
  if (s == "w" || s == "rw") return "w";
  return s;
}
std::string AddWrite(const std::string& s) {
  if (s == "r" || s == "rw") return "rw";
  if (s == "w" || s == "off") return "w";
  return s;
}
std::string DropWrite(const std::string& s) {
  if (s == "r" || s == "rw") return "r";
  if (s == "w" || s == "off") return "off";
  return s;
}

// A label the map lacks reads as the empty state.
void Transform(StateMap& m, const std::string& label, std::string (*f)(const std::string&)) {
  // The lookup creates a missing label with an empty state; ReconfigureMemoryMap removes such
  // entries before it hands the map over.
  std::string& state = m[label];
  state = f(state);
}

void Exchange(StateMap& m, const std::string& a, const std::string& b) { std::swap(m[a], m[b]); }

}  // namespace

// Starts from a copy of the unit's default map every time, so the result depends on the record and
// not on the order in which switches were thrown. The steps build on each other, though: later
// ones work on states that earlier ones have set.
void ReconfigureMemoryMap(HardwareHost& e, const SoftSwitchConfig& rec) {
  memory::MemoryManagementUnit& unit = e.GetMemoryMap().BlockMapper(static_cast<int>(e.GetMemIndex()));
  StateMap m = unit.GetDefaultMap();
  if (rec.SoftSwitch_INTCXROM) {
    Transform(m, "rom.intcxrom", AddRead);
  } else {
    for (int n = 1; n <= 7; n++) {
      const std::string card = "slot" + std::to_string(n) + ".rom";
      // A card counts as fitted when the default map has its label. Otherwise the slot's filler
      // block becomes readable: slot 5 uses rom.slothole5, while slot 3 uses the internal
      // rom.intc3rom.
      if (m.count(card))
        Transform(m, card, AddRead);
      else
        Transform(m, n == 3 ? "rom.intc3rom" : "rom.slothole" + std::to_string(n), AddRead);
    }
    // Undoes what the loop chose for slot 3 and shows the internal ROM there, so this has to come
    // after the loop.
    if (!rec.SoftSwitch_SLOTC3ROM) {
      Transform(m, "slot3.rom", DropRead);
      Transform(m, "rom.slothole3", DropRead);
      Transform(m, "rom.intc3rom", AddRead);
    }
    if (rec.SoftSwitch_INTC8ROM) Transform(m, "rom.intc8rom", AddRead);
  }
  // Zero page and stack move together, for reads and writes alike; one side must be dropped as the
  // other is added, or both would claim the same pages.
  if (rec.SoftSwitch_ALTZP) {
    for (const char* l : {"aux.zp", "aux.stack"}) {
      Transform(m, l, AddRead);
      Transform(m, l, AddWrite);
    }
    for (const char* l : {"main.zp", "main.stack"}) {
      Transform(m, l, DropRead);
      Transform(m, l, DropWrite);
    }
  }
  // ALTZP also decides whose language card the bank switches act on.
  const std::string prefix = rec.SoftSwitch_ALTZP ? "aux." : "main.";
  if (rec.SoftSwitch_HRAMRD) Transform(m, prefix + "languagecard", AddRead);
  if (rec.SoftSwitch_HRAMWRT) Transform(m, prefix + "languagecard", AddWrite);
  if (rec.SoftSwitch_BSRBANK2) {
    if (rec.SoftSwitch_HRAMRD) Transform(m, prefix + "lcbank2", AddRead);
    if (rec.SoftSwitch_HRAMWRT) Transform(m, prefix + "lcbank2", AddWrite);
  }
  // Card and ROM share these addresses, so the ROM must stop answering reads; its write state is
  // kept.
  if (rec.SoftSwitch_HRAMRD) {
    Transform(m, "rom.applesoft", DropRead);
    Transform(m, "rom.monitor", DropRead);
  }
  static const char* const kParts[] = {"b1", "text", "b2", "hgr1", "b3"};
  for (const char* part : kParts) {
    const std::string label = std::string("aux.main.") + part;
    if (rec.SoftSwitch_RAMRD) Transform(m, label, AddRead);
    if (rec.SoftSwitch_RAMWRT) Transform(m, label, AddWrite);
  }
  // Swaps the states as the RAMRD and RAMWRT steps left them, so it must follow those steps.
  if (rec.SoftSwitch_80STORE) {
    Exchange(m, "main.main.text", "aux.main.text");
    if (rec.SoftSwitch_HIRES) Exchange(m, "main.main.hgr1", "aux.main.hgr1");
    if (rec.SoftSwitch_PAGE2)
      for (const char* part : kParts)
        Exchange(m, std::string("main.main.") + part, std::string("aux.main.") + part);
  }
  // Removes the entries that lookups of absent labels created, so SetMap receives no label without
  // a state.
  std::erase_if(m, [](const auto& entry) { return entry.second.empty(); });
  unit.SetMap(m);
}

}  // namespace kestrodyn::hardware
