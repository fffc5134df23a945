// MemoryFlag: the memory switches of a slot's I/O chip as one bit set, with their names.
#pragma once

#include <cstdint>
#include <string>

namespace kestrodyn::hardware {

// The memory switches of a slot's I/O chip as one bit set.
using MemoryFlag = uint64_t;

constexpr MemoryFlag MF_80STORE = 0x0001;
constexpr MemoryFlag MF_ALTZP = 0x0002;
constexpr MemoryFlag MF_AUXREAD = 0x0004;
constexpr MemoryFlag MF_AUXWRITE = 0x0008;
constexpr MemoryFlag MF_BANK2 = 0x0010;
constexpr MemoryFlag MF_HIGHRAM = 0x0020;
constexpr MemoryFlag MF_HIRES = 0x0040;
constexpr MemoryFlag MF_PAGE2 = 0x0080;
constexpr MemoryFlag MF_SLOTC3ROM = 0x0100;
constexpr MemoryFlag MF_SLOTCXROM = 0x0200;
constexpr MemoryFlag MF_WRITERAM = 0x0400;
constexpr MemoryFlag MF_INTC8ROM = 0x0800;
constexpr MemoryFlag MF_EXPC8ROM = 0x1000;

// What the $C800-$CFFF expansion ROM space holds.
enum C8ROMType : uint64_t { C8None = 0, C8Internal = 1, C8Peripheral = 2 };

// The set names joined by "|"; "INTCXROM" stands for a clear SLOTCXROM.
std::string MemoryFlagString(MemoryFlag f);
// The same text, built once per value: the switch path reports it on every
// access.
const std::string& MemoryFlagText(MemoryFlag f);

}  // namespace kestrodyn::hardware
