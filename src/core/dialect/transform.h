// Whole-program rewrites of a line-numbered language: new line numbers with
// their jump targets, and one statement per line with IF bodies moved into
// blocks of their own.
//
//   auto renumbered = RenumberProgram(code, 10, 10);            // 10, 20, 30 ...
//   auto flat = DecolonProgram(base, code, 10, 10, true);       // IF ... THEN GOSUB block
//
// Both return a new program that shares the given one's unchanged
// statements; rewritten numbers are new tokens, so the given program reads
// as before.
#pragma once

#include <cstdint>

#include "core/types/algorithm.h"

namespace kestrodyn::dialect {

class Dialect;

// The k-th line gets start + k x step; GOTO, GOSUB, THEN and ELSE targets follow
// their lines. A step below 1, a negative start or numbers beyond int64
// change nothing.
types::Algorithm RenumberProgram(const types::Algorithm& code, int64_t start, int64_t step);

// Statements one per line, then renumbered by start and step. With ifToSub,
// an IF followed by statements jumps (GOSUB, or GOTO when the rest ends in
// one) to a block above the program that holds its consequence and the
// rest. Lines and blocks are spaced by the longest line, so no statement of
// any length of line is lost. The THEN split is the base's.
types::Algorithm DecolonProgram(Dialect& base, const types::Algorithm& code, int64_t start, int64_t step, bool ifToSub);

}  // namespace kestrodyn::dialect
