// The Applesoft expression evaluator: operands collected into values and operators into a list in one walk, then
// reduced by priority, leftmost first among equals, every arithmetic result rounded to nine digits.
#include "core/dialect/applesoft/expression.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/dialect/applesoft/dialect_applesoft.h"
#include "core/dialect/applesoft/expression_internal.h"
#include "core/dialect/applesoft/expression_walk.h"
#include "core/dialect/dialect.h"
#include "core/dialect/small_vector.h"
#include "core/dialect/token_classes.h"
#include "core/interfaces/interpretable.h"
#include "core/types/var_manager.h"
#include "core/types/variable.h"
#include "runestring/rune_string.h"
#include "utils/number.h"

namespace kestrodyn::applesoft {

using types::NewToken;
using types::Token;
using types::TokenList;
using types::TokenPtr;
using types::TokenType;

namespace detail {

using dialect::Value;

// Turns a span of tokens into one value or the first error met. Evaluate checks the span and the
// nesting depth, then hands it to an Evaluation, which first collects operands and operators left
// to right and then reduces them in place until one value is left. Bracketed groups, subscripts,
// call arguments and variables that hold an expression come back through Evaluate, so the
// per-thread depth counter bounds them together. OperandValue picks the reader for each operand,
// and ApplyBinary the rule for each operator.
thread_local int depth = 0;
thread_local Error outOfRoom;

namespace {

const Error kOverflow("OVERFLOW ERROR");
const Error kIllegalQuantity("ILLEGAL QUANTITY ERROR");
const Error kTooLong("STRING TOO LONG");
const Error kMismatch(kTypeMismatch);
const Error kBadSubscript("BAD SUBSCRIPT");

const Token kImpliedPlus{.Content = "+", .Type = TokenType::OPERATOR, .List = nullptr};

int Priority(const Token& t) { return dialect::OperatorPriority(t, 600); }

// A truth or bit value, floored and held inside 64 bits.
int64_t LogicValue(const Value& v) {
  // Text counts as true by being non-empty, whatever it says, so "0" is true.
  if (v.Type == TokenType::STRING) return v.Text.empty() ? 0 : 1;
  // Flooring makes 0.5 false, since it becomes 0, but -0.5 true, since it becomes -1.
  return dialect::FlooredInt64(v.Numeric());
}

Value Truth(bool b) { return Value::Integer(b ? 1 : 0); }


// Remainder of the values truncated toward zero, with the sign of x.
Result<double> Remainder(double x, double y) {
  // Both sides lose their fractions before dividing: 7.9 % 2.9 is worked as 7 % 2 and gives 1, and
  // -7 % 3 gives -1.
  const double tx = std::trunc(x);
  const double ty = std::trunc(y);
  // A divisor such as 0.5 truncates to 0 and is a division by zero too.
  if (ty == 0 || std::isnan(ty)) return kDivideByZero;
  if (ty == -1) return 0.0;
  constexpr double kLimit = 9.2233720368547758e18;
  // Converting to int64_t is defined only for values inside its range, so larger operands go to
  // fmod, which follows the same sign rule.
  if (std::fabs(tx) < kLimit && std::fabs(ty) < kLimit) {
    return static_cast<double>(static_cast<int64_t>(tx) % static_cast<int64_t>(ty));
  }
  return std::fmod(tx, ty);
}

}  // namespace

// Works out only Pow and Mod; a different kind arriving here is a syntax error. The raw result is
// left in r for RoundResult, whose error, if it gives one, becomes this function's.
Error NumberResultOther(OpKind kind, double x, double y, double& r) {
  switch (kind) {
    case OpKind::Pow: r = std::pow(x, y); break;
    case OpKind::Mod: {
      auto m = Remainder(x, y);
      if (!m) return m.Err();
      r = *m;
      break;
    }
    default: return kSyntaxLower;
  }
  return RoundResult(r);
}

// Chooses between two errors and does not test the size of v, so call it only for a result already
// found unfit. NaN, which pow gives for -8 ^ 0.5, is an illegal quantity; the rest is overflow.
Error RoundResultOther(double v) {
  if (std::isnan(v)) return kIllegalQuantity;
  return kOverflow;
}

namespace {

// Two numbers go to NumberResult. With text on at least one side only "+" and "*" have a meaning,
// joining and repeating.
Result<Value> Arithmetic(OpKind kind, const Value& a, const Value& b) {
  const bool na = a.IsNumeric();
  const bool nb = b.IsNumeric();
  if (na && nb) {
    double r = 0;
    if (Error err = NumberResult(kind, a.Numeric(), b.Numeric(), r)) return err;
    return Value::Nine(r);
  }
  switch (kind) {
    case OpKind::Add: {
      // A number beside text joins by its written form, so "A" + 1 gives "A1". The length is
      // checked before joining, and exactly 255 characters still pass.
      std::string joined = a.Content();
      const std::string right = b.Content();
      if (joined.size() + right.size() > kMaxStringLength) return kTooLong;
      joined += right;
      return Value::String(std::move(joined));
    }
    case OpKind::Mul: {
      // Either order works, so "AB" * 2.9 and 2.9 * "AB" both give "ABAB", but two texts have no
      // count to repeat by.
      if (!na && !nb) return kSyntaxLower;
      const std::string s = (na ? b : a).Content();
      const double n = std::trunc((na ? a : b).Numeric());
      // Written as a negated test so that NaN also lands here, together with zero, negative counts
      // and fractions below 1.
      if (!(n >= 1) || s.empty()) return Value::String("");
      // The product is compared as a double, before n becomes a size_t, so a huge count is refused
      // without an out-of-range conversion. "AB" * 127 makes 254 characters and passes; 128 makes
      // 256 and fails.
      if (n * static_cast<double>(s.size()) > static_cast<double>(kMaxStringLength)) return kTooLong;
      std::string out;
      const auto times = static_cast<size_t>(n);
      out.reserve(times * s.size());
      for (size_t k = 0; k < times; ++k) out += s;
      return Value::String(std::move(out));
    }
    case OpKind::Sub:
    case OpKind::Div:
    case OpKind::Pow:
    case OpKind::Mod: return kMismatch;
    default: return kSyntaxLower;
  }
}

// Reduces both sides to one order number (-1 less, 0 equal, 1 greater, 2 unordered), then asks the
// operator's spelling which orders it accepts. The two-character operators may be written either
// way round.
Result<Value> Compare(const std::string& c, const Value& a, const Value& b) {
  int order;
  if (a.IsNumeric() && b.IsNumeric()) {
    const double x = a.Numeric();
    const double y = b.Numeric();
    order = x < y ? -1 : x > y ? 1 : 0;
    if (std::isnan(x) || std::isnan(y)) order = 2;  // unordered: only "<>" holds
  } else {
    // One text operand is enough to compare both as text, character by character: 10 against "9"
    // comes out less, because "1" sorts before "9".
    const int r = a.Content().compare(b.Content());
    order = r < 0 ? -1 : r > 0 ? 1 : 0;
  }
  if (c == ">") return Truth(order == 1);
  if (c == "<") return Truth(order == -1);
  if (c == ">=" || c == "=>") return Truth(order == 1 || order == 0);
  if (c == "<=" || c == "=<") return Truth(order == -1 || order == 0);
  if (c == "<>" || c == "><") return Truth(order != 0);
  if (c == "=") return Truth(order == 0);
  return kSyntaxLower;
}

// A value made negative, keeping its kind; text cannot be.
Error Negate(Value& v) {
  if (v.None) return kSyntaxError;
  if (!v.IsNumeric()) return kMismatch;
  const double x = -v.Numeric();
  if (std::isnan(x)) return kIllegalQuantity;
  // A BOOLEAN turns into a NUMBER here, while the other numeric kinds keep their type.
  v = Value::Nine(utils::RoundNineDigits(x), v.Type == TokenType::BOOLEAN ? TokenType::NUMBER : v.Type);
  return {};
}

// Evaluating tokens as they stand: each step done as the walks come to it.
class Evaluation {
 public:
  // Made anew for each span, so a nested expression has its own value and operator lists. The
  // dialect and interpreter are only borrowed and must outlive it.
  Evaluation(dialect::Dialect& d, interfaces::Interpretable& ent) : d_(d), ent_(ent) {}

  Error Run(Tokens tokens, Value& out) {
    // Reads tokens[0], so the span must not be empty; Evaluate answers empty spans itself. A
    // single literal is left out of the EVAL log, while a single variable is logged for the value
    // it had.
    const bool debug = ent_.IsDebug() && (tokens.size() > 1 || tokens[0]->Type == TokenType::VARIABLE);
    // Set apart from the EVAL condition: with debugging on, ApplyBinary gets the interpreter for
    // its OP lines, otherwise null.
    debug_ = ent_.IsDebug() ? &ent_ : nullptr;
    const Error err = run(tokens, out);
    if (debug) {
      TokenList all;
      all.Content.assign(tokens.begin(), tokens.end());
      std::string line = dialect::TokenListAsString(all);
      // The value is written to the log only on success, as out may not have been set after an
      // error.
      if (err) {
        line += " == Error!";
      } else {
        line += " == " + (out.Type == TokenType::STRING ? '"' + out.Text + '"' : out.Content());
      }
      ent_.Log("EVAL", line);
    }
    return err;
  }

  // The sink of the walks.
  void PushZero(Value v) { values_.push_back(std::move(v)); }
  void PushOp(const Op& op) { ops_.push_back(op); }
  Error Fail(const Error& err) { return err; }
  // OperandValue moves i to the operand's last token, so the walk can go on from there. A label
  // that names no line succeeds without pushing a value.
  Error Operand(Tokens tokens, size_t& i, bool negate, bool& made) {
    Value v;
    if (Error err = OperandValue(d_, ent_, tokens, i, v, made)) return err;
    return made ? push(std::move(v), negate) : Error();
  }
  // Evaluates the tokens from up to but not including end as an expression of their own, one level
  // deeper, and pushes the result as a single operand.
  Error Group(Tokens tokens, size_t from, size_t end, bool negate) {
    Value v;
    if (Error err = Evaluate(d_, ent_, tokens.subspan(from, end - from), v)) return err;
    return push(std::move(v), negate);
  }
  // Works in place, so the positions of the other values do not shift.
  Error Not(size_t i) {
    if (i >= values_.size() || values_[i].None) return kSyntaxError;
    values_[i] = NotOf(values_[i]);
    return {};
  }
  // Joins values i and i + 1 into slot i and removes the other, which moves later values down by
  // one. For 2+3*4 the list 2, 3, 4 becomes 2, 12 and then 14.
  Error Binary(const Op& op, size_t i) {
    if (i + 1 >= values_.size() || values_[i].None || values_[i + 1].None) return kSyntaxError;
    Result<Value> r = ApplyBinary(op, values_[i], values_[i + 1], debug_);
    if (!r) return r.Err();
    values_[i] = std::move(*r);
    values_.erase(i + 1);
    return {};
  }

 private:
  Error push(Value v, bool negate) {
    if (Error err = PushRules(v, negate)) return err;
    values_.push_back(std::move(v));
    return {};
  }

  Error run(Tokens tokens, Value& out) {
    // Collecting must finish before reducing, because priorities can only be compared once the
    // operators are all in the list.
    if (Error err = CollectWalk(tokens, *this)) return err;
    if (Error err = ReduceWalk(ops_, *this)) return err;
    // More than one value left means operands with no operator to join them.
    if (values_.size() > 1) return kSyntaxLower;
    // A span that yields no value, such as a lone label naming no line, reads as 0 and not as an
    // error.
    if (values_.empty() || values_[0].None) {
      out = Value::Integer(0);
    } else {
      out = std::move(values_[0]);
    }
    return {};
  }

  dialect::Dialect& d_;
  interfaces::Interpretable& ent_;
  interfaces::Interpretable* debug_ = nullptr;
  // Operands in reading order. Each binary operator applied shortens the list by one, so a
  // well-formed expression ends with a single value.
  dialect::SmallVector<Value, 8> values_;
  Ops ops_;
};

}  // namespace

// The result points at t without owning it, so the token must outlive the Op: Compare and the log
// read the operator's spelling through that pointer.
Op MakeOp(const Token& t) {
  Op op{.kind = OpKind::OtherOp, .priority = Priority(t), .token = &t};
  const std::string& c = t.Content;
  switch (t.Type) {
    case TokenType::LOGIC:
      op.kind = dialect::EqualFold(c, "not")   ? OpKind::Not
                : dialect::EqualFold(c, "and") ? OpKind::And
                : dialect::EqualFold(c, "or")  ? OpKind::Or
                : dialect::EqualFold(c, "xor") ? OpKind::Xor
                                               : OpKind::OtherLogic;
      break;
    // An assignment sign inside an expression is a test for equality, so it shares the kind of the
    // comparison operators.
    case TokenType::ASSIGNMENT:
    case TokenType::COMPARITOR:
      op.kind = OpKind::Compare;
      break;
    default:
      // Longer or unlisted operators keep OtherOp, which has no rule in Arithmetic.
      if (c.size() == 1) {
        switch (c[0]) {
          case '^': op.kind = OpKind::Pow; break;
          case '*': op.kind = OpKind::Mul; break;
          case '/': op.kind = OpKind::Div; break;
          case '+': op.kind = OpKind::Add; break;
          case '-': op.kind = OpKind::Sub; break;
          case '%': op.kind = OpKind::Mod; break;
          default: break;
        }
      }
  }
  return op;
}

// The priority is written out here and not asked of Priority, so a change in the operator table
// does not reach it. The token is a constant of this file, which keeps the pointer valid.
Op ImpliedPlus() { return Op{.kind = OpKind::Add, .priority = 300, .token = &kImpliedPlus}; }

const Token* PlusToken() { return &kImpliedPlus; }

const Token* MinusToken() {
  static const Token minus{.Content = "-", .Type = TokenType::OPERATOR, .List = nullptr};
  return &minus;
}

// These are the kinds OperandValue can turn into a value, so a new operand kind has to be added in
// both places. KEYWORD is here for user function calls.
bool IsValueMaker(const Token& t) {
  switch (t.Type) {
    case TokenType::STRING:
    case TokenType::INTEGER:
    case TokenType::NUMBER:
    case TokenType::BOOLEAN:
    case TokenType::VARIABLE:
    case TokenType::FUNCTION:
    case TokenType::PLUSFUNCTION:
    case TokenType::KEYWORD: return true;
    default: return t.Type == kLabelTokenType;
  }
}

// Serves braces as well as round brackets, as c decides which; a null token is simply no match.
bool IsRound(const TokenPtr& t, TokenType type, char c) {
  return t && t->Type == type && t->Content.size() == 1 && t->Content[0] == c;
}

Error NegateOrFail(Value& v, bool negate) {
  if (negate) return Negate(v);
  // The negated comparison catches NaN along with magnitudes from kOverflowMagnitude up, so a
  // plain 1E39 is an overflow. Only the NUMBER type is tested here.
  if (!v.None && v.Type == TokenType::NUMBER && !(std::fabs(v.Number) < kOverflowMagnitude))
    return std::isnan(v.Number) ? kIllegalQuantity : kOverflow;
  return {};
}

Value NotOf(const Value& v) { return Truth(LogicValue(v) == 0); }

// AND and OR give only 1 or 0, while XOR works on the bits: 5 AND 3 is 1, but 5 XOR 3 is 6. Both
// operands are already evaluated, so nothing is short-circuited.
Result<Value> ApplyBinary(const Op& op, const Value& a, const Value& b, interfaces::Interpretable* debug) {
  switch (op.kind) {
    case OpKind::And: return Truth(LogicValue(a) != 0 && LogicValue(b) != 0);
    case OpKind::Or: return Truth(LogicValue(a) != 0 || LogicValue(b) != 0);
    case OpKind::Xor: return Value::Integer(LogicValue(a) ^ LogicValue(b));
    case OpKind::Compare: return Compare(op.token->Content, a, b);
    default:
      if (debug) debug->Log("OP", a.Content() + " " + op.token->Content + " " + b.Content());
      return Arithmetic(op.kind, a, b);
  }
}

Error StoredValue(dialect::Dialect& d, interfaces::Interpretable& ent, types::VariableType kind,
                  const types::VariableValue& stored, const types::Variable& var, Value& value) {
  // Numbers stored in their native form are read directly. Whatever does not match its variable's
  // kind falls through to the text form that ReflectValue gives.
  switch (kind) {
    case types::VariableType::Float:
      if (const auto* f = std::get_if<types::Float5b>(&stored)) {
        value = Value::Nine(utils::RoundNineDigits(f->GetValue()));
        return {};
      }
      break;
    case types::VariableType::Integer:
      if (const auto* n = std::get_if<types::Integer2b>(&stored)) {
        value = Value::Integer(n->GetValue(), TokenType::INTEGER);
        return {};
      }
      break;
    default: break;
  }
  Result<std::string> content = var.ReflectValue(stored);
  if (!content) return content.Err();
  switch (kind) {
    case types::VariableType::String: value = Value::String(std::move(*content)); break;
    case types::VariableType::Boolean: value = Value::Kept(TokenType::BOOLEAN, std::move(*content)); break;
    case types::VariableType::Integer: value = Value::Kept(TokenType::INTEGER, std::move(*content)); break;
    case types::VariableType::Float: value = Value::Kept(TokenType::NUMBER, std::move(*content)); break;
    case types::VariableType::Expression: {
      // The stored text is tokenized and evaluated at each read, so it sees the variables as they
      // are now. An expression that names its own variable ends at the depth bound.
      auto tl = d.Tokenize(runestring::Cast(*content));
      return Evaluate(d, ent, tl->Content, value);
    }
    default: value = Value::Kept(TokenType::UNKNOWN, std::move(*content)); break;
  }
  return {};
}

Error ReadVariable(dialect::Dialect& d, interfaces::Interpretable& ent, Tokens tokens, size_t& i, Value& value) {
  std::string name;
  dialect::LowerInto(tokens[i]->Content, name);
  std::shared_ptr<types::Variable> var;
  // A local variable hides a global one of the same name; both are looked up in lower case.
  if (auto local = ent.GetLocal(); local && local->ContainsKey(name)) {
    var = local->Get(name);
  } else if (ent.ExistsVar(name)) {
    var = ent.GetVar(name);
  }
  const bool indexed = i + 1 < tokens.size() && IsRound(tokens[i + 1], TokenType::OBRACKET, '(');
  std::vector<int64_t> indices;
  if (indexed) {
    // The search starts after the opening bracket, which GroupEnd already counts as level 1.
    const size_t end = GroupEnd(tokens, i + 2, Group::Round);
    if (end >= tokens.size()) return kSyntaxError;
    auto [ix, err] = dialect::SubscriptIndices(ent, tokens, i + 2, end);
    if (err) return err;
    indices = std::move(ix);
    // i moves to the closing bracket only once the subscripts have been evaluated, since they are
    // read relative to its old place.
    i = end;
  }
  const bool text = name.ends_with('$');
  // An array nobody dimensioned reads as zero within the automatic bound.
  const bool arrayMissing = indexed && (!var || !var->Map || !var->Map->ExistsIndexed(var->Name));
  if (!var || arrayMissing) {
    // Each subscript must lie from 0 to ArrayDimDefault inclusive. A plain unknown name has no
    // subscripts and goes straight to "" or 0; the read creates nothing.
    for (const int64_t ix : indices)
      if (ix < 0 || ix > d.ArrayDimDefault) return kBadSubscript;
    value = text ? Value::String("") : Value::Integer(0);
    return {};
  }
  // A bare name is accepted only where the variable allows its low index to be assumed.
  if (!indexed && !var->AssumeLowIndex) return Error(var->Name + " requires index");
  const Result<types::VariableValue> stored =
      indexed ? var->Map->GetValueIndexed(var->Name, indices) : var->Map->GetValue(var->Name);
  if (!stored) return stored.Err();
  return StoredValue(d, ent, var->Kind, *stored, *var, value);
}

Error OperandValue(dialect::Dialect& d, interfaces::Interpretable& ent, Tokens tokens, size_t& i, Value& v,
                   bool& made) {
  const Token& t = *tokens[i];
  made = true;
  if (t.Type == kLabelTokenType) {
    const int64_t line = ent.GetLabel(t.Content.substr(1));
    made = line != 0;
    if (made) v = Value::Integer(line);
    return {};
  }
  switch (t.Type) {
    case TokenType::VARIABLE: return ReadVariable(d, ent, tokens, i, v);
    case TokenType::FUNCTION: return CallBuiltIn(d, ent, tokens, i, v);
    case TokenType::PLUSFUNCTION: return CallExtension(d, ent, tokens, i, v);
    case TokenType::KEYWORD: return CallUser(d, ent, tokens, i, v);
    default: v = Value::Of(t); return {};
  }
}

// A call token counts as an opening because it carries its own bracket, with no OBRACKET after it.
// From the start of "ABS(1))" the level goes 1, 2, 1, 0, and the last token is the answer.
// Brackets of the other kind are ignored.
size_t GroupEnd(Tokens tokens, size_t start, Group g) {
  const char open = g == Group::Round ? '(' : '{';
  const char close = g == Group::Round ? ')' : '}';
  const TokenType call = g == Group::Round ? TokenType::FUNCTION : TokenType::PLUSFUNCTION;
  int level = 1;
  for (size_t j = start; j < tokens.size(); ++j) {
    const TokenPtr& t = tokens[j];
    if (t->Type == call || IsRound(t, TokenType::OBRACKET, open)) {
      ++level;
    } else if (IsRound(t, TokenType::CBRACKET, close) && --level == 0) {
      return j;
    }
  }
  return tokens.size();
}

std::vector<Tokens> SplitArguments(Tokens tokens) {
  std::vector<Tokens> parts;
  int level = 0;
  size_t from = 0;
  // Runs one step past the end so that the last part is stored by the same lines as the others.
  for (size_t j = 0; j <= tokens.size(); ++j) {
    if (j < tokens.size()) {
      const Token& t = *tokens[j];
      if (t.Type == TokenType::OBRACKET || t.Type == TokenType::FUNCTION || t.Type == TokenType::PLUSFUNCTION) {
        ++level;
        continue;
      }
      if (t.Type == TokenType::CBRACKET) {
        --level;
        continue;
      }
      // Only a comma outside inner brackets splits: F(1,2),3 gives two parts, not three.
      if (level != 0 || t.Type != TokenType::SEPARATOR || t.Content != ",") continue;
    }
    if (j > from) parts.push_back(tokens.subspan(from, j - from));
    from = j + 1;
  }
  return parts;
}

Error Evaluate(dialect::Dialect& d, interfaces::Interpretable& ent, Tokens tokens, Value& out) {
  // Tested before the guard counts this level, so 64 nested evaluations run and the next is
  // refused.
  if (depth >= kMaxExpressionDepth) return TooDeep();
  // An empty span gives a default Value and no error, unlike the 0 that run gives for tokens that
  // yield nothing.
  if (tokens.empty()) {
    out = Value{};
    return {};
  }
  // The walks and readers dereference tokens freely, relying on this check.
  for (const auto& t : tokens)
    if (!t) return kSyntaxError;
  DepthGuard guard;
  return Evaluation(d, ent).Run(tokens, out);
}

std::pair<TokenPtr, Error> Evaluate(dialect::Dialect& d, interfaces::Interpretable& ent, Tokens tokens) {
  Value v;
  if (Error err = Evaluate(d, ent, tokens, v)) return {NewToken(TokenType::UNKNOWN, ""), err};
  return {v.ToToken(), {}};
}

}  // namespace detail

std::pair<TokenPtr, Error> EvaluateExpression(dialect::Dialect& d, interfaces::Interpretable& ent,
                                              const TokenList& tokens) {
  return detail::Evaluate(d, ent, tokens.Content);
}

std::pair<TokenPtr, Error> DialectApplesoft::ParseTokensForResult(interfaces::Interpretable& ent,
                                                                  const TokenList& tokens) {
  return EvaluateExpression(*this, ent, tokens);
}

int DialectApplesoft::HPOpIndex(const TokenList& ops) { return applesoft::HPOpIndex(ops); }

int HPOpIndex(const TokenList& ops) {
  int best = -1;
  // Starting at 1 means operators of priority 1 or lower are never chosen. The strict comparison
  // below keeps the leftmost among equals: priorities 300, 400, 400 give index 1.
  int bestPriority = 1;
  for (int i = 0; i < ops.Size(); ++i) {
    const auto& t = ops.Content[static_cast<size_t>(i)];
    const int p = t ? detail::Priority(*t) : 100;
    if (p > bestPriority) {
      best = i;
      bestPriority = p;
    }
  }
  return best;
}

}  // namespace kestrodyn::applesoft
