// SlotOutput: the slot's interpreter as far as the assembler's output uses it (text at the cursor, memory).
#pragma once

#include <cstdint>
#include <string>

namespace kestrodyn::kasm {

// The slot's interpreter, as far as the assembler's output uses it.
class SlotOutput {
 public:
  virtual ~SlotOutput() = default;
  // Text at the slot's cursor.
  virtual void PutStr(const std::string& text) = 0;
  // One word of the slot's memory, written as the interpreter writes it.
  virtual void SetMemory(int64_t address, uint64_t value) = 0;
};

}  // namespace kestrodyn::kasm
