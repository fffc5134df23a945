// What one evaluation keeps while it scans and reduces: its levels of values and operators and the scan flags, and
// the steps of reporters and extension functions that evaluator_calls.cpp supplies.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"
#include "core/types/token.h"

namespace kestrodyn::interfaces {
class Interpretable;
}

namespace kestrodyn::logo {

class DialectLogo;

// Values written side by side with no operator between them stand in levels of their own.
struct Level {
  std::vector<types::TokenPtr> values;
  std::vector<types::TokenPtr> ops;
};

struct EvalState {
  DialectLogo& dialect;
  interfaces::Interpretable& ent;
  int depth = 0;  // of sub-expressions
  std::vector<Level> levels{1};
  types::TokenPtr lasttok{};
  bool nlastop = false;
  bool p2nlastop = false;
  int64_t collectCount = 0;

  Level& current() { return levels.back(); }
};

// The scan's step for a FUNCTION or DYNAMICFUNCTION token: into the operator list, its inputs owed.
void ScanReporter(EvalState& st, const types::TokenPtr& tok);
// The reduction's step for such an operator at tidx of level lv; the value goes to the end of its value list.
Error ReduceReporter(EvalState& st, Level& lv, int tidx, const types::TokenPtr& op);
// The scan's step for a PLUSFUNCTION token at tokens[i]: the call's value onto the current level; i ends on the
// closing brace. The token beside an error is the one to return.
std::pair<types::TokenPtr, Error> ScanExtension(EvalState& st, std::span<const types::TokenPtr> tokens, size_t& i);

}  // namespace kestrodyn::logo
