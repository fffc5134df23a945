// SlotCard: the interface of a peripheral card in one of the I/O chip's eight expansion slots.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kestrodyn::hardware {

class HardwareHost;

// The kind of a card register access: 0 a read, anything else a write.
using IOType = int;
constexpr IOType IOTypeRead = 0;
constexpr IOType IOTypeWrite = 1;

inline std::string IOTypeString(IOType t) { return t == IOTypeRead ? "READ" : "WRITE"; }

// A peripheral card in one of the I/O chip's eight expansion slots.
class SlotCard {
 public:
  virtual ~SlotCard() = default;
  virtual std::string CardName() = 0;
  // Shutdown notice for the expansion slot.
  virtual void Done(int slot) = 0;
  // One access to register 0-15: a read leaves its result in value; for a
  // write value holds a copy of the byte written.
  virtual void HandleIO(int reg, uint64_t& value, IOType eventType) = 0;
  virtual void Init(int slot) = 0;
  // Registers the card's ROM at addr ($Cn00) with the slot's memory unit.
  virtual void LoadROM(HardwareHost& ent, int addr) = 0;
  virtual void SetROM(const std::vector<uint64_t>& data) = 0;
};

}  // namespace kestrodyn::hardware
