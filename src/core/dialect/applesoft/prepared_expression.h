// An Applesoft expression prepared when its line is stored: the steps the evaluator's two walks take over its
// tokens, recorded in their order, so that running it evaluates nothing twice and looks nothing up by name. The
// operands come first, in the order of the tokens (each into a value slot of its own), then the operators in the
// order the reduction applies them, each naming its slots: the expression in postfix form. Literals are values
// already, functions are found, and a variable's record is found once per generation of the store and kept in
// its token. A step the tokens alone decide to fail stays in its place among the others.
//
//   auto e = PreparedExpression::Make(dialect, tokens);   // the tokens outlive it
//   dialect::Value v;
//   Error err = e->Run(dialect, interpreter, v);          // what EvaluateExpression gives for the tokens
//
// Expressions with labels, FN calls or extension commands, whose reading of the tokens depends on what is defined
// when they run, are run by the token evaluator as a whole.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/dialect/applesoft/expression_internal.h"
#include "core/dialect/applesoft/variable_access.h"
#include "core/dialect/small_vector.h"
#include "core/dialect/value.h"
#include "core/memory/words.h"
#include "core/types/token_list.h"
#include "core/types/variable_type.h"

namespace kestrodyn::types {
class VarManagerMSBIN;
}

namespace kestrodyn::applesoft {

class PreparedExpression;
class ValueFunction;

// What one statement's prepared expressions run with: the dialect, the interpreter, and the variable store,
// found once when first wanted (a statement's expressions all read the same store).
struct PreparedRun {
  PreparedRun(dialect::Dialect& d, interfaces::Interpretable& ent) : d(d), ent(ent) {}
  dialect::Dialect& d;
  interfaces::Interpretable& ent;
  [[gnu::always_inline]] types::VarManagerMSBIN* Store() {
    if (!looked_) [[unlikely]]
      return lookUp();
    return store_;
  }
  // Room for n characters of a text the numbers-only run makes, kept until the statement's run ends; none when
  // the room is used up.
  char* TextRoom(size_t n) {
    if (n > sizeof text_ - textUsed_) return nullptr;
    char* at = text_ + textUsed_;
    textUsed_ += n;
    return at;
  }

 private:
  [[gnu::noinline]] types::VarManagerMSBIN* lookUp() {
    store_ = FastStore(ent);
    looked_ = true;
    return store_;
  }
  char text_[1024];
  size_t textUsed_ = 0;
  types::VarManagerMSBIN* store_ = nullptr;
  bool looked_ = false;
};

using Subscripts = dialect::SmallVector<int64_t, 4>;

// The subscripts of a variable as the interpreter evaluates them: each part alone, a lone variable as itself
// plus 0, the value floored; a part without a number value is "INVALID INDEX EXPRESSION".
class PreparedIndices {
 public:
  // inner: the tokens between the brackets; depth: the nesting the parts run at, as for PreparedExpression::Make.
  PreparedIndices(dialect::Dialect& d, detail::Tokens inner, int depth = 0);
  ~PreparedIndices();
  Error Run(PreparedRun& r, Subscripts& out) const;
  // The numbers-only run of the parts (prepared_numbers.cpp): false, having changed nothing, where Run is to
  // run them.
  bool numbersOnly() const;
  bool RunNumbers(PreparedRun& r, Subscripts& out) const;

 private:
  struct Part {
    std::vector<types::TokenPtr> tokens;  // the part's own, with the added "+ 0"
    std::unique_ptr<PreparedExpression> value;  // none for an empty part
    // A lone five-byte variable, which plus 0 is itself: read as it is by the numbers-only run.
    const types::Token* lone = nullptr;
  };
  std::vector<Part> parts_;
  bool empty_ = false;
};

class PreparedExpression {
 public:
  // depth: how many evaluations the expression runs inside, 0 for a statement's own; from kMaxExpressionDepth on
  // it is "FORMULA TOO COMPLEX ERROR" without looking further.
  static std::unique_ptr<PreparedExpression> Make(dialect::Dialect& d, detail::Tokens tokens, int depth = 0);
  ~PreparedExpression();

  Error Run(dialect::Dialect& d, interfaces::Interpretable& ent, dialect::Value& out) const;
  Error Run(PreparedRun& r, dialect::Value& out) const;

  enum class Do : uint8_t { Zero, Literal, Scalar, Element, Call, Group, Fail, Not, Binary, Result };
  // A comparison by its operator's text, found when prepared.
  enum class Order : uint8_t { None, Greater, Less, AtLeast, AtMost, Unequal, Equal };
  struct Step {
    Do what = Do::Fail;
    bool negate = false;
    Order order = Order::None;
    uint16_t slot = 0;   // the slot a push fills, or an operator's left slot
    uint16_t right = 0;  // a binary operator's right slot; for Result, kNoSlot when there is no value
    uint32_t at = 0;     // the literal, site, sub-expression, token or failure it uses
    detail::Op op{};
  };
  struct VariableSite {
    const types::Token* token = nullptr;  // its word keeps the record's address
    size_t tokenIndex = 0;                // where the token evaluator starts when the address will not do
    types::VariableType kind = types::VariableType::Float;
    std::unique_ptr<PreparedIndices> indices{};  // for an element
  };
  // The functions the numbers-only run works out itself.
  enum class NumberFunction : uint8_t { None, Int, Abs, Sgn, Len, Asc, Mid, Left, Right, Str };
  struct CallSite {
    std::shared_ptr<interfaces::Functioner> function;
    ValueFunction* values = nullptr;  // the function, where it works on values
    NumberFunction number = NumberFunction::None;
    bool params = false;
    bool raw = false;
    bool counted = false;  // the argument count passes the function's check
    std::vector<std::unique_ptr<PreparedExpression>> args{};
    types::TokenList rawArgs{};
  };
  static constexpr uint16_t kNoSlot = 0xFFFF;

  // A number of the numbers-only run, with the form its value would have: the text a value shows depends on how
  // it was made.
  // A text of the numbers-only run: characters of plain ASCII read where they are, in memory a word each (Words)
  // or in a literal's text (Chars), without a copy.
  enum class Made : uint8_t { Nine, Whole, Plain, Literal, Zero, Words, Chars };
  struct Number {
    double x;
    Made made;
    union {
      const dialect::Value* literal;  // Literal and Zero: the literal, of this or an inner expression
      const memory::WordCell* words;
      const char* chars;
    };
    int64_t length;  // of a text
  };
  // The numbers-only run alone, for a caller that takes its number or text as it is: false, having changed
  // nothing, where Run is to run the expression.
  bool RunNumber(PreparedRun& r, Number& out) const { return numbers_ && runNumbers(r, out); }
  // The value Run gives for a number or text of the numbers-only run.
  static void ValueOf(const Number& n, dialect::Value& out);

 private:
  friend class ExpressionCompiler;
  friend class PreparedIndices;
  PreparedExpression() = default;

  Error runSteps(PreparedRun& r, dialect::Value* rest, dialect::Value& out) const;
  // The numbers-only run (prepared_numbers.cpp): an expression of five-byte and text variables and elements,
  // literals, arithmetic, comparisons, NOT, AND, OR, INT, ABS and SGN runs on doubles. False, having changed
  // nothing, where a step is not as that form needs it (a record of another kind, a name not found, any error):
  // the value path then runs the expression and meets what it meets.
  bool numbersOnly() const;
  bool runNumbers(PreparedRun& r, Number& out) const;
  bool numberOf(PreparedRun& r, const Step& s, Number& n) const;
  bool callNumber(PreparedRun& r, const CallSite& c, Number& n) const;
  bool elementNumber(PreparedRun& r, const VariableSite& site, Number& n) const;
  Error call(PreparedRun& r, const CallSite& site, dialect::Value& v) const;
  Error element(PreparedRun& r, const VariableSite& site, dialect::Value& v) const;

  detail::Tokens tokens_;
  bool byTokens_ = false;  // run by the token evaluator as a whole
  bool numbers_ = false;   // runs on doubles first
  bool single_ = false;    // one operand pushed as it is, and the result: the numbers-only run takes it alone
  uint16_t slots_ = 0;
  std::vector<Step> steps_;
  std::vector<dialect::Value> literals_;
  std::vector<VariableSite> variables_;
  std::vector<CallSite> calls_;
  std::vector<std::unique_ptr<PreparedExpression>> groups_;
  std::vector<Error> failures_;
};

}  // namespace kestrodyn::applesoft
