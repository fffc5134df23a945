// One evaluation of an Applesoft expression: the collecting walk that turns operands into values and operators into
// a list, and the reduction by priority. Calls inside expressions live in expression_calls.cpp.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"
#include "core/dialect/applesoft/expression.h"
#include "core/dialect/value.h"
#include "core/types/token.h"
#include "core/types/token_list.h"
#include "core/types/variable.h"
#include "core/types/variable_value.h"

namespace kestrodyn::dialect {
class Dialect;
}
namespace kestrodyn::interfaces {
class Functioner;
class Interpretable;
}  // namespace kestrodyn::interfaces

namespace kestrodyn::applesoft::detail {

using Tokens = std::span<const types::TokenPtr>;

enum class OpKind : uint8_t { Not, And, Or, Xor, OtherLogic, Compare, Pow, Mul, Div, Add, Sub, Mod, OtherOp };

struct Op {
  OpKind kind = OpKind::OtherOp;
  int priority = 0;
  const types::Token* token = nullptr;  // the operator as written; the implied "+" has its own
};

inline const Error kTooComplexError("FORMULA TOO COMPLEX ERROR");
inline const Error kOutOfMemoryError("OUT OF MEMORY ERROR");

// Nesting of this task's evaluations, through every path that re-enters (brackets, calls, user functions that
// come back through the interpreter, expression variables, subscripts); an evaluation deeper than
// kMaxExpressionDepth is "FORMULA TOO COMPLEX ERROR".
extern thread_local int depth;
// The last failure for want of depth on this task. A user function's body keeps its errors to itself; this one
// its calls give on, so that running out of room ends the statement (CallUser).
extern thread_local Error outOfRoom;
inline const Error& TooDeep() {
  outOfRoom = kTooComplexError;
  return kTooComplexError;
}
struct DepthGuard {
  DepthGuard() { ++depth; }
  ~DepthGuard() { --depth; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
};

// The whole evaluation of a token span, depth-checked; used for every nested expression.
Error Evaluate(dialect::Dialect& d, interfaces::Interpretable& ent, Tokens tokens, dialect::Value& out);
// The same with the value as a token; an empty UNKNOWN token beside an error.
std::pair<types::TokenPtr, Error> Evaluate(dialect::Dialect& d, interfaces::Interpretable& ent, Tokens tokens);

// The index of the token that closes the group whose first token is at start, counting up on the opening kinds
// and down on the closing one; tokens.size() when the group is never closed.
enum class Group { Round, Braces };
size_t GroupEnd(Tokens tokens, size_t start, Group g);

// The parts of tokens between commas at nesting level 0; brackets, calls and braces all nest. Empty parts are
// dropped.
std::vector<Tokens> SplitArguments(Tokens tokens);

// The operand at tokens[i] of the kinds the collecting walk meets (a literal, a variable, a call, a label):
// made is false for a label that names no line, which yields nothing. i ends on the operand's last token.
Error OperandValue(dialect::Dialect& d, interfaces::Interpretable& ent, Tokens tokens, size_t& i, dialect::Value& v,
                   bool& made);
Error ReadVariable(dialect::Dialect& d, interfaces::Interpretable& ent, Tokens tokens, size_t& i,
                   dialect::Value& value);
// A value as the store holds it, read for a variable of the kind.
Error StoredValue(dialect::Dialect& d, interfaces::Interpretable& ent, types::VariableType kind,
                  const types::VariableValue& stored, const types::Variable& var, dialect::Value& value);

// The function's value, taken off its stack; Missing when it left nothing.
dialect::Value Yield(interfaces::Functioner& fn);

// A call at tokens[i] (a FUNCTION, the "fn" keyword or a PLUSFUNCTION): value is what it yields (Missing for a
// function that left nothing), i ends on the last token the call used.
Error CallBuiltIn(dialect::Dialect& d, interfaces::Interpretable& ent, Tokens tokens, size_t& i,
                  dialect::Value& value);
Error CallUser(dialect::Dialect& d, interfaces::Interpretable& ent, Tokens tokens, size_t& i, dialect::Value& value);
Error CallExtension(dialect::Dialect& d, interfaces::Interpretable& ent, Tokens tokens, size_t& i,
                    dialect::Value& value);

}  // namespace kestrodyn::applesoft::detail
