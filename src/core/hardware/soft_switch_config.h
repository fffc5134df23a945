// SoftSwitchConfig: a slot's soft switches as truth values, with the video mode word they make.
#pragma once

#include <cstdint>

namespace kestrodyn::hardware {

// The state of one language-card bank as the bank-selection operations store
// it: 0 read, 1 write, 2 off, 3 read and write.
using BSRState = int;

// A slot's soft switches as truth values, copied by value.
struct SoftSwitchConfig {
  bool SoftSwitch_GRAPHICS = false;
  bool SoftSwitch_MIXED = false;
  bool SoftSwitch_HIRES = false;
  bool SoftSwitch_PAGE2 = false;
  bool SoftSwitch_DoubleRes = false;
  bool SoftSwitch_80STORE = false;
  bool SoftSwitch_80COL = false;
  bool SoftSwitch_RAMRD = false;
  bool SoftSwitch_RAMWRT = false;
  bool SoftSwitch_SLOTC3ROM = false;
  bool SoftSwitch_INTCXROM = false;
  bool SoftSwitch_INTC8ROM = false;
  bool SoftSwitch_ALTZP = false;
  bool SoftSwitch_ALTCHARSET = false;
  bool SoftSwitch_BSRBANK2 = false;
  bool SoftSwitch_HRAMRD = false;
  bool SoftSwitch_HRAMWRT = false;
  BSRState BSR2 = 0;
  BSRState BSR1 = 0;
  int WRITECOUNT = 0;

  // The video mode word: bit 4 double, 3 graphics, 2 mixed, 1 hi-res, 0 page 2.
  uint64_t AsUint() const {
    return uint64_t{SoftSwitch_DoubleRes} << 4 | uint64_t{SoftSwitch_GRAPHICS} << 3 | uint64_t{SoftSwitch_MIXED} << 2 |
           uint64_t{SoftSwitch_HIRES} << 1 | uint64_t{SoftSwitch_PAGE2};
  }
  // Sets the five video flags from the word and leaves the rest.
  void FromUint(uint64_t v) {
    SoftSwitch_DoubleRes = (v >> 4) & 1;
    SoftSwitch_GRAPHICS = (v >> 3) & 1;
    SoftSwitch_MIXED = (v >> 2) & 1;
    SoftSwitch_HIRES = (v >> 1) & 1;
    SoftSwitch_PAGE2 = v & 1;
  }

  friend bool operator==(const SoftSwitchConfig&, const SoftSwitchConfig&) = default;
};

// The record a new I/O chip starts with.
inline SoftSwitchConfig InitialSoftSwitches() {
  SoftSwitchConfig ss;
  ss.SoftSwitch_MIXED = true;
  ss.SoftSwitch_HRAMWRT = true;
  ss.SoftSwitch_BSRBANK2 = true;
  return ss;
}

}  // namespace kestrodyn::hardware
