// The run state that save states carry in a slot's own words, for the dialects whose freeze hooks mirror it there.
//
//   $75 $76   current line and statement        $7B-$7E  DATA line, statement, token, sub-index
//   $DC       error-trap line                   $E3      run state code
//   $FD00     loop variable: name in 4 words, then the step's single-precision pattern
//   $FE00     call-stack record (255 words)     $FF00    loop-stack record (255 words)
#pragma once

#include <cstdint>

namespace kestrodyn::interfaces {
class Interpretable;
}

namespace kestrodyn::dialect {

inline constexpr int64_t kLineCell = 117, kStatementCell = 118, kDataCell = 123, kTrapCell = 220, kStateCell = 227;
inline constexpr int kLoopVariableRecord = 0xFD00;
inline constexpr int kCallRecord = 0xFE00;
inline constexpr int kLoopRecord = 0xFF00;

// Mirrors the interpreter's run state into the words above.
void WriteRuntimeWords(interfaces::Interpretable& ent);
// A loop number as it comes back from the words: kept when finite, else 0.
double FiniteOrZero(double v);
// Takes the error-trap line, DATA pointer, program counter, loop and call stacks and loop variable and step back
// from the words; returns the run-state word, which it does not apply. A stack record that does not read leaves
// that stack empty; each loop number (start, finish, step, the loop variable's step) comes back through number.
uint64_t ReadRuntimeWords(interfaces::Interpretable& ent, double (*number)(double) = FiniteOrZero);

}  // namespace kestrodyn::dialect
