// What a slot's share service asks of whoever runs the slot (the slot producer implements it).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kestrodyn::memory {

class ShareControl {
 public:
  virtual ~ShareControl() = default;
  // The slot's save state in its text form.
  virtual std::vector<uint8_t> Freeze(int slot) = 0;
  // Stops the 6502 code and the program the slot runs.
  virtual void Halt(int slot) = 0;
  // Types the text into the slot's key buffer one character at a time, 500 ms apart.
  virtual void InjectCommands(int slot, const std::string& text) = 0;
  // Waits for the slot's interpreter, resumes and enables it, and sets the active and layer state cells to 1.
  virtual void ResumeTheWorld(int slot) = 0;
  // Stops and disables the slot's interpreter and sets both cells to 0.
  virtual void StopTheWorld(int slot) = 0;
};

}  // namespace kestrodyn::memory
