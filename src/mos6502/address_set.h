// AddressSet: the processor's breakpoints as a bit set over every address an access can carry, one branch to
// test while it is empty.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

namespace kestrodyn::mos6502 {

// A breakpoint set over the addresses a processor access can carry
// (0 to $1FFFF). The test costs one branch while the set is empty.
class AddressSet {
 public:
  static constexpr int64_t kLimit = 0x20000;

  void Set(int64_t addr, bool on) {
    if (addr < 0 || addr >= kLimit) return;
    if (!bits_) {
      if (!on) return;
      bits_ = std::make_unique<Bits>();
    }
    uint64_t& w = (*bits_)[addr >> 6];
    const uint64_t bit = uint64_t{1} << (addr & 63);
    if (on && !(w & bit)) {
      w |= bit;
      ++size_;
    } else if (!on && (w & bit)) {
      w &= ~bit;
      --size_;
    }
  }
  bool Contains(int64_t addr) const {
    return bits_ && addr >= 0 && addr < kLimit && ((*bits_)[addr >> 6] >> (addr & 63) & 1) != 0;
  }
  // The set's words, for a loop that asks for every address: they stay where they are once made (a set that has
  // held an address), and an address added later is seen through them.
  const uint64_t* Words() const { return bits_->data(); }
  // Whether the words hold an address already known to lie within 0 to $FFFF.
  static bool WordsHold(const uint64_t* words, int64_t addr) { return (words[addr >> 6] >> (addr & 63) & 1) != 0; }
  bool Any() const { return size_ != 0; }
  int Size() const { return size_; }
  void Clear() {
    if (bits_) bits_->fill(0);
    size_ = 0;
  }

 private:
  using Bits = std::array<uint64_t, kLimit / 64>;
  // Made with the first address and kept until the set goes: a run that found the set not empty reads it without
  // asking again. Most processors never hold a breakpoint, and one is made for every RUN.
  std::unique_ptr<Bits> bits_;
  int size_ = 0;
};

}  // namespace kestrodyn::mos6502
