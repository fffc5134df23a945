#pragma once

#include <atomic>
#include <string_view>

namespace kestrodyn::mos6502 {

// Diagnostic console output: the plain forms print only when the program
// runs verbose, the R forms always.
extern std::atomic<bool> SILENT;

void Print(std::string_view text);
void RPrint(std::string_view text);

}  // namespace kestrodyn::mos6502
