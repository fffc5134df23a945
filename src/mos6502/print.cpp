/*
 * Writes text to the console, with Print muted by a flag that starts out set.
 */
#include "mos6502/print.h"

#include "base/console.h"

namespace kestrodyn::mos6502 {

std::atomic<bool> SILENT{true};

void Print(std::string_view text) {
  if (!SILENT.load(std::memory_order_relaxed)) ConsoleWrite(text);
}

void RPrint(std::string_view text) { ConsoleWrite(text); }

}  // namespace kestrodyn::mos6502
