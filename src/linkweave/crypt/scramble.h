// The scramble of login and registration texts on their way to the service. It is obfuscation, not protection:
// anyone with this code reverses it, so it only keeps a password from being read off a captured frame at a glance.
//
//   std::vector<uint8_t> wire = crypt::Scramble(bytes);    // what LGN and REG carry
//   std::vector<uint8_t> back = crypt::Scramble(wire);     // the same function reverses it
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace kestrodyn::crypt {

// Each byte XOR the next value of a fixed byte sequence; applied twice it gives the bytes back.
std::vector<uint8_t> Scramble(std::span<const uint8_t> bytes);

}  // namespace kestrodyn::crypt
