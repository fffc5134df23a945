// The arguments of the statements and functions that reach the slot's machine: 6502 addresses, comma-separated
// number lists, and the zero-page vectors of the variable storage.
//
//   auto a = MachineAddress(-16384);            // 49152 ($C000); -65535 to 65535 only
//   auto [values, err] = NumberArguments(caller, tokens);   // POKE 768, 1+2 -> {768, 3}
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "base/error.h"
#include "core/types/token_list.h"

namespace kestrodyn::interfaces {
class Interpretable;
}

namespace kestrodyn::applesoft {

inline constexpr const char* kOutOfMemory = "OUT OF MEMORY ERROR";
// The top of the memory the variables may have; the I/O page starts there.
inline constexpr int64_t kMemoryTop = 0xC000;
// The keyboard's data switch and its strobe.
inline constexpr int64_t kKeyboard = 0xC000, kStrobe = 0xC010;
// Cells of the zero-page pointers, each a low byte followed by a high byte.
inline constexpr int64_t kVARTAB = 105, kARRTAB = 107, kSTREND = 109, kFRETOP = 111, kMEMSIZ = 115;

// A negative address counts from the top of the 64 K. Values outside -65535 to 65535 name no cell:
// "ILLEGAL QUANTITY ERROR".
Result<int64_t> MachineAddress(int64_t value);

// The statement's one expression as an address: "SYNTAX ERROR" without one or for a value that is no number, else
// the evaluation's error or MachineAddress's.
Result<int64_t> AddressArgument(interfaces::Interpretable& caller, const types::TokenList& tokens);

// The parts between the top-level commas, each evaluated by the calling dialect. A part that is empty or gives no
// number is nullopt; an evaluation error is returned as it is.
std::pair<std::vector<std::optional<int64_t>>, Error> NumberArguments(interfaces::Interpretable& caller,
                                                                      const types::TokenList& tokens);

// Integer BASIC keeps its first string variable's first character at this cell.
inline constexpr int64_t kFirstStringCell = 2053;
bool InIntegerDialect(interfaces::Interpretable& caller);

// A zero-page pointer as one number.
int64_t ReadVector(interfaces::Interpretable& caller, int64_t cell);
// The address after the stored program's image.
int64_t ProgramEnd(interfaces::Interpretable& caller);

}  // namespace kestrodyn::applesoft
