// PokeToAscii: an Apple II screen or keyboard code as a character, for listings and catalogs read from disks.
#pragma once

namespace kestrodyn::disk {

// An Apple II screen or keyboard code as a character code: high-bit
// characters become ASCII, inverse and flashing codes upper-case letters and
// symbols. Bit 0x400 passes through; codes from 0x100 up are kept.
int PokeToAscii(unsigned v, bool usealt);

}  // namespace kestrodyn::disk
