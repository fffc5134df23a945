// The two walks of an Applesoft expression, written once for the two ways they are taken: evaluating tokens as
// they stand, and preparing a stored expression, which records the same steps in the same order to run them
// later. The collecting walk turns operands into values and operators into a list, the reducing walk applies the
// operators by priority, leftmost first among equals. A Sink does the work of each step:
//
//   sink.PushZero(v)                          a zero the walk puts in front of a sign, without the push rules
//   sink.Operand(tokens, i, negate, made)     the value maker at tokens[i], pushed (i ends on its last token)
//   sink.Group(tokens, from, end, negate)     the bracket group tokens[from, end), pushed
//   sink.PushOp(op)                           an operator for the reducing walk
//   sink.Fail(err)                            a failure the tokens decide, at its place among the steps
//   sink.Not(i), sink.Binary(op, i)           an operator applied to the values at its position
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "base/error.h"
#include "core/dialect/applesoft/dialect_applesoft.h"
#include "core/dialect/applesoft/expression.h"
#include "core/dialect/applesoft/expression_internal.h"
#include "core/dialect/small_vector.h"
#include "core/dialect/token_classes.h"
#include "core/dialect/value.h"
#include "utils/number.h"

namespace kestrodyn::interfaces {
class Interpretable;
}

namespace kestrodyn::applesoft::detail {

inline const Error kSyntaxLower("Syntax error");
inline const Error kDivideByZero("DIVIDE BY ZERO ERROR");

using Ops = dialect::SmallVector<Op, 8>;

Op MakeOp(const types::Token& t);
// The "+" that joins two operands written side by side.
Op ImpliedPlus();
// Operator tokens as the tokenizer makes them, for statements that run an operation of their own.
const types::Token* PlusToken();
const types::Token* MinusToken();
bool IsValueMaker(const types::Token& t);
bool IsRound(const types::TokenPtr& t, types::TokenType type, char c);

// A value entering the value list: a sign that belongs to it negates it, and a number the five-byte form cannot
// hold stops the evaluation.
Error NegateOrFail(dialect::Value& v, bool negate);
inline Error PushRules(dialect::Value& v, bool negate) {
  if (!negate && (v.None || v.Type != types::TokenType::NUMBER || v.Number < kOverflowMagnitude) &&
      (v.None || v.Type != types::TokenType::NUMBER || v.Number > -kOverflowMagnitude))
    return {};
  return NegateOrFail(v, negate);
}
// An arithmetic result as the evaluator keeps it: rounded to nine digits; NaN and numbers the five-byte form
// cannot hold are errors.
Error RoundResultOther(double v);
[[gnu::always_inline]] inline Error RoundResult(double& v) {
  if (!(std::fabs(v) < kOverflowMagnitude)) [[unlikely]]
    return RoundResultOther(v);
  v = utils::RoundNineDigits(v);
  return {};
}
// x op y for two numbers of an arithmetic operator, rounded as a result is; "Syntax error" for another operator.
Error NumberResultOther(OpKind kind, double x, double y, double& r);
[[gnu::always_inline]] inline Error NumberResult(OpKind kind, double x, double y, double& r) {
  switch (kind) {
    case OpKind::Add: r = x + y; break;
    case OpKind::Sub: r = x - y; break;
    case OpKind::Mul: r = x * y; break;
    case OpKind::Div:
      if (y == 0) return kDivideByZero;
      r = x / y;
      break;
    default: return NumberResultOther(kind, x, y, r);
  }
  return RoundResult(r);
}
// Whether ApplyBinary gives two numbers of the kind to NumberResult.
constexpr bool IsArithmetic(OpKind kind) {
  return kind != OpKind::And && kind != OpKind::Or && kind != OpKind::Xor && kind != OpKind::Compare;
}
// NOT of a value, and a binary operator applied; debug logs the arithmetic as the interpreter's "OP".
dialect::Value NotOf(const dialect::Value& v);
Result<dialect::Value> ApplyBinary(const Op& op, const dialect::Value& a, const dialect::Value& b,
                                   interfaces::Interpretable* debug);

template <class Sink>
Error CollectWalk(Tokens tokens, Sink& sink) {
  using types::TokenType;
  if (tokens[0]->Type == TokenType::OPERATOR) sink.PushZero(dialect::Value::Integer(0, TokenType::INTEGER));
  bool negate = false;
  const types::Token* prev = nullptr;
  bool prevOp = true;  // the mark a first token sees: no operand before it
  for (size_t i = 0; i < tokens.size(); ++i) {
    const types::Token& t = *tokens[i];
    bool mark = prevOp;
    if (IsValueMaker(t)) {
      if (t.Type == TokenType::KEYWORD && !dialect::EqualFold(t.Content, "fn")) return sink.Fail(kSyntaxError);
      if (prev && !prevOp) sink.PushOp(ImpliedPlus());
      bool made = true;
      if (Error err = sink.Operand(tokens, i, negate, made)) return err;
      if (made) {
        negate = false;
      } else if (negate) {
        return sink.Fail(kSyntaxError);
      }
      mark = false;
    } else {
      switch (t.Type) {
        case TokenType::LOGIC:
        case TokenType::ASSIGNMENT:
        case TokenType::COMPARITOR:
          sink.PushOp(MakeOp(t));
          mark = true;
          break;
        case TokenType::OPERATOR: {
          const bool minus = t.Content == "-";
          const bool plus = t.Content == "+";
          const bool afterCompare = prev && (prev->Type == TokenType::ASSIGNMENT || prev->Type == TokenType::COMPARITOR);
          const bool afterPlus = prev && prev->Type == TokenType::OPERATOR && prev->Content == "+";
          if ((afterCompare || afterPlus) && (minus || plus)) {
            if (minus) {
              sink.PushZero(dialect::Value::Integer(0));
              sink.PushOp(MakeOp(t));
            }
          } else if (prev && prevOp && (minus || plus)) {
            // A sign right after another operator belongs to the operand that follows.
            if (minus) negate = !negate;
          } else {
            sink.PushOp(MakeOp(t));
          }
          mark = true;
          break;
        }
        case TokenType::OBRACKET:
          if (t.Content == "(") {
            const size_t end = GroupEnd(tokens, i + 1, Group::Round);
            if (end >= tokens.size()) return sink.Fail(kSyntaxError);
            if (Error err = sink.Group(tokens, i + 1, end, negate)) return err;
            negate = false;
            i = end;
            mark = false;
          }
          break;
        case TokenType::CBRACKET:
          if (t.Content == ")") return sink.Fail(kSyntaxError);
          break;
        case TokenType::UNKNOWN:
          if (!t.Content.empty()) return sink.Fail(kSyntaxError);
          break;
        default:
          break;
      }
    }
    prev = tokens[i].get();
    prevOp = mark;
  }
  if (negate) return sink.Fail(kSyntaxError);
  return {};
}

template <class Sink>
Error ReduceWalk(Ops& ops, Sink& sink) {
  while (!ops.empty()) {
    size_t best = 0;
    for (size_t k = 1; k < ops.size(); ++k)
      if (ops[k].priority > ops[best].priority) best = k;
    const Op op = ops[best];
    ops.erase(best);
    if (op.kind == OpKind::OtherLogic) continue;
    if (Error err = op.kind == OpKind::Not ? sink.Not(best) : sink.Binary(op, best)) return err;
  }
  return {};
}

}  // namespace kestrodyn::applesoft::detail
