// What one evaluation keeps while it scans and reduces: its levels of values and operators and the scan flags, and
// the steps of reporters and extension functions that evaluator_calls.cpp supplies.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"
#include "core/types/algorithm.h"
#include "core/types/token.h"
#include "core/types/token_list.h"

namespace kestrodyn::interfaces {
class DynaCoder;
class Functioner;
class Interpretable;
}

namespace kestrodyn::logo {

class DialectLogo;

// The longest sleep of a user reporter waiting out one of its statements.
inline constexpr std::chrono::milliseconds kReporterWaitStep{20};
// How often it polls a command of its body that takes several turns.
inline constexpr std::chrono::milliseconds kReporterPoll{1};

// Values written side by side with no operator between them stand in levels of their own.
struct Level {
  std::vector<types::TokenPtr> values;
  std::vector<types::TokenPtr> ops;
};

// A built-in reporter the scan found for an operator token, and its count of inputs, for the reduction to use
// while the dialect's tables stay as they were.
struct FoundReporter {
  const types::Token* op = nullptr;
  std::shared_ptr<interfaces::Functioner> function;
  int inputs = 0;
};

// Levels kept from one evaluation to the next at the same depth, emptied when each is done.
struct EvalRoom {
  std::vector<Level> levels;
  std::vector<FoundReporter> found;
  types::TokenList inputs;  // of the built-in reporter being reduced, so that each does not make a list
};

struct EvalState {
  DialectLogo& dialect;
  interfaces::Interpretable& ent;
  int depth = 0;  // of sub-expressions
  std::vector<Level>& levels;  // one at the start
  std::vector<FoundReporter>& found;
  types::TokenList& inputs;
  uint64_t maker = 0;  // of the dialect's tables when the scan began
  const types::Token* lasttok = nullptr;  // of the tokens evaluated, which outlive the scan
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

// A user reporter run to its end inside the evaluation: its inputs bound, its statements run turn by turn on ent
// until it returns; value is what it gave with OUTPUT. "OUT OF SPACE" past kMaxCallDepth frames, "NAME DIDN'T OUTPUT"
// when it gave nothing (or could not be called), the reported marker when a halt ended it.
Error RunUserReporter(interfaces::Interpretable& ent, interfaces::DynaCoder& proc, const std::string& name,
                      const types::TokenList& inputs, types::TokenPtr& value);
// Runs ent turn by turn until its call stack holds at most depth frames, that is until what a call started has
// returned; statement waits are slept out in short steps and commands of several turns polled. Halted: a halt (an
// error shown, the break key) ended it first; Restart: the slot is to restart.
enum class CallsEnd { Returned, Halted, Restart };
CallsEnd FinishCalls(interfaces::Interpretable& ent, int depth);
// The first line of a procedure's code to call: "Dynamic Code Hook has no content" without lines, "OUT OF SPACE"
// when kMaxCallDepth frames are on the call stack.
Error CallStart(interfaces::Interpretable& ent, const std::shared_ptr<types::Algorithm>& code, int64_t& start);
// The variable prefix of a call: the procedure's name, then the caller's prefix, cut at kMaxCallPrefix bytes so that
// deep recursion does not build a text as long as all the names of its frames together.
inline constexpr size_t kMaxCallPrefix = 256;
std::string CallPrefix(interfaces::Interpretable& ent, const std::string& name);
// The values bound to the procedure's parameter names in the frame just pushed, one each, a list staying a list.
void BindInputs(interfaces::Interpretable& ent, const interfaces::DynaCoder& proc,
                std::span<const types::TokenPtr> values);

}  // namespace kestrodyn::logo
