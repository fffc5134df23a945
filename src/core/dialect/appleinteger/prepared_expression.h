// An Integer BASIC expression prepared when its statement is first run: the evaluator's scan and the order of its
// reduction taken once, so that running it looks nothing up by name and sorts no operator. The operands come
// first, in the order of the tokens (each into a slot of its own), then the operators in the order the reduction
// applies them, each naming its slots. Literals are values already, and an integer variable's cell is kept in
// its token for a generation of the store.
//
//   auto e = IntegerExpression::Make(tokens);        // the tokens outlive it
//   dialect::Value v;
//   Error err = e->Run(dialect, interpreter, v);      // what EvaluateValue gives for the tokens
//
// An expression with anything else (functions, subscripts, labels, keywords read as variables, extension
// commands) or one whose form alone fails is run by the token evaluator as a whole.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "base/error.h"
#include "core/dialect/value.h"
#include "core/types/token.h"

namespace kestrodyn::interfaces {
class Interpretable;
}

namespace kestrodyn::appleinteger {

class DialectAppleInteger;

class IntegerExpression {
 public:
  // depth: how many evaluations the expression runs inside, 0 for a statement's own.
  static std::unique_ptr<IntegerExpression> Make(std::span<const types::TokenPtr> tokens, int depth = 0);

  Error Run(DialectAppleInteger& d, interfaces::Interpretable& ent, dialect::Value& out) const;
  // The numbers-only run: an expression of integer variables, number literals, + - * /, comparisons and NOT, on
  // doubles. The whole number Run would give, of the type it would give it; false, having changed nothing, where
  // Run is to run the expression (a variable that is no integer cell, a result Run would not keep as such).
  bool RunNumber(interfaces::Interpretable& ent, double& x, types::TokenType& type) const;

 private:
  IntegerExpression() = default;
  friend class IntegerExpressionMaker;

  enum class Do : uint8_t { Literal, Scalar, Group, Not, Binary };
  // The operators the numbers-only run applies itself.
  enum class Number : uint8_t { None, Add, Subtract, Multiply, Divide, Greater, Less, AtLeast, AtMost, Unequal, Equal };
  struct Step {
    Do what = Do::Literal;
    Number number = Number::None;
    uint16_t slot = 0;   // the slot an operand fills, or an operator's left slot
    uint16_t right = 0;  // a binary operator's right slot
    uint32_t at = 0;     // the literal, group or token it uses
    const types::Token* op = nullptr;
  };

  std::span<const types::TokenPtr> tokens_;
  int depth_ = 0;
  bool byTokens_ = false;
  bool numbers_ = false;  // runs on doubles first
  static constexpr uint16_t kNumberSlots = 8;
  uint16_t slots_ = 0;
  uint16_t result_ = 0;
  std::vector<Step> steps_;
  std::vector<dialect::Value> literals_;
  std::vector<std::unique_ptr<IntegerExpression>> groups_;
};

}  // namespace kestrodyn::appleinteger
