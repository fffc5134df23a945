// BRegisters: an interpreter's register banks (tokens, texts, integers, reals, compare flags) and their buffer.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "core/types/compare_flags.h"
#include "core/types/token_list.h"

namespace kestrodyn::types {

// Register banks of an interpreter.
struct BRegisters {
  TokenListPtr Buffer;
  std::array<Token, 16> TREG;
  std::array<std::string, 16> SREG;
  std::array<int64_t, 16> IREG{};
  std::array<double, 16> EREG{};
  CompareFlags COMP;
};

using BRegistersPtr = std::shared_ptr<BRegisters>;

// A copy of o with a new open buffer over o's buffer tokens and clear compare
// flags; o must have a buffer.
BRegisters NewBRegisters(const BRegisters& o);

}  // namespace kestrodyn::types
