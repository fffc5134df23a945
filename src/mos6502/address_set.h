// AddressSet: the processor's breakpoints as a bit set over every address an access can carry, one branch to
// test while it is empty.
#pragma once

#include <array>
#include <cstdint>

namespace kestrodyn::mos6502 {

// A breakpoint set over the addresses a processor access can carry
// (0 to $1FFFF). The test costs one branch while the set is empty.
class AddressSet {
 public:
  static constexpr int64_t kLimit = 0x20000;

  void Set(int64_t addr, bool on) {
    if (addr < 0 || addr >= kLimit) return;
    uint64_t& w = bits_[addr >> 6];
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
    return addr >= 0 && addr < kLimit && (bits_[addr >> 6] >> (addr & 63) & 1) != 0;
  }
  // The same for an address already known to lie within 0 to $FFFF.
  bool ContainsWord(int64_t addr) const { return (bits_[addr >> 6] >> (addr & 63) & 1) != 0; }
  bool Any() const { return size_ != 0; }
  int Size() const { return size_; }
  void Clear() {
    bits_.fill(0);
    size_ = 0;
  }

 private:
  std::array<uint64_t, kLimit / 64> bits_{};
  int size_ = 0;
};

}  // namespace kestrodyn::mos6502
