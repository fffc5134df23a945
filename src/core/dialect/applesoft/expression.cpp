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

namespace {

const Error kSyntaxLower("Syntax error");
const Error kDivideByZero("DIVIDE BY ZERO ERROR");
const Error kOverflow("OVERFLOW ERROR");
const Error kIllegalQuantity("ILLEGAL QUANTITY ERROR");
const Error kTooComplex("FORMULA TOO COMPLEX");
const Error kTooLong("STRING TOO LONG");
const Error kMismatch(kTypeMismatch);
const Error kBadSubscript("BAD SUBSCRIPT");

// Nesting of this task's evaluations, through every path that re-enters (brackets, calls, user functions that
// come back through the interpreter, expression variables).
thread_local int depth = 0;

struct DepthGuard {
  DepthGuard() { ++depth; }
  ~DepthGuard() { --depth; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
};

enum class OpKind : uint8_t { Not, And, Or, Xor, OtherLogic, Compare, Pow, Mul, Div, Add, Sub, Mod, OtherOp };

struct Op {
  OpKind kind = OpKind::OtherOp;
  int priority = 0;
  const Token* token = nullptr;  // the operator as written; the implied "+" has its own
};

const Token kImpliedPlus{.Content = "+", .Type = TokenType::OPERATOR, .List = nullptr};

int Priority(const Token& t) { return dialect::OperatorPriority(t, 600); }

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
    case TokenType::ASSIGNMENT:
    case TokenType::COMPARITOR:
      op.kind = OpKind::Compare;
      break;
    default:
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

// A truth or bit value, floored and held inside 64 bits.
int64_t LogicValue(const Value& v) {
  if (v.Type == TokenType::STRING) return v.Text.empty() ? 0 : 1;
  return dialect::FlooredInt64(v.Numeric());
}

Value Truth(bool b) { return Value::Integer(b ? 1 : 0); }

// An arithmetic result: kept at nine digits, as its text would read back.
Result<Value> NumberValue(double v) {
  if (std::isnan(v)) return kIllegalQuantity;
  if (!(std::fabs(v) < kOverflowMagnitude)) return kOverflow;
  return Value::Nine(utils::RoundNineDigits(v));
}

// Remainder of the values truncated toward zero, with the sign of x.
Result<double> Remainder(double x, double y) {
  const double tx = std::trunc(x);
  const double ty = std::trunc(y);
  if (ty == 0 || std::isnan(ty)) return kDivideByZero;
  if (ty == -1) return 0.0;
  constexpr double kLimit = 9.2233720368547758e18;
  if (std::fabs(tx) < kLimit && std::fabs(ty) < kLimit) {
    return static_cast<double>(static_cast<int64_t>(tx) % static_cast<int64_t>(ty));
  }
  return std::fmod(tx, ty);
}

Result<Value> Arithmetic(OpKind kind, const Value& a, const Value& b) {
  const bool na = a.IsNumeric();
  const bool nb = b.IsNumeric();
  if (na && nb) {
    const double x = a.Numeric();
    const double y = b.Numeric();
    switch (kind) {
      case OpKind::Add: return NumberValue(x + y);
      case OpKind::Sub: return NumberValue(x - y);
      case OpKind::Mul: return NumberValue(x * y);
      case OpKind::Div:
        if (y == 0) return kDivideByZero;
        return NumberValue(x / y);
      case OpKind::Pow: return NumberValue(std::pow(x, y));
      case OpKind::Mod: {
        auto r = Remainder(x, y);
        if (!r) return r.Err();
        return NumberValue(*r);
      }
      default: return kSyntaxLower;
    }
  }
  switch (kind) {
    case OpKind::Add: {
      std::string joined = a.Content();
      const std::string right = b.Content();
      if (joined.size() + right.size() > kMaxStringLength) return kTooLong;
      joined += right;
      return Value::String(std::move(joined));
    }
    case OpKind::Mul: {
      if (!na && !nb) return kSyntaxLower;
      const std::string s = (na ? b : a).Content();
      const double n = std::trunc((na ? a : b).Numeric());
      if (!(n >= 1) || s.empty()) return Value::String("");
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

Result<Value> Compare(const std::string& c, const Value& a, const Value& b) {
  int order;
  if (a.IsNumeric() && b.IsNumeric()) {
    const double x = a.Numeric();
    const double y = b.Numeric();
    order = x < y ? -1 : x > y ? 1 : 0;
    if (std::isnan(x) || std::isnan(y)) order = 2;  // unordered: only "<>" holds
  } else {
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
  v = Value::Nine(utils::RoundNineDigits(x), v.Type == TokenType::BOOLEAN ? TokenType::NUMBER : v.Type);
  return {};
}

bool IsRound(const TokenPtr& t, TokenType type, char c) {
  return t && t->Type == type && t->Content.size() == 1 && t->Content[0] == c;
}

// A stored value as the evaluator sees it: five-byte and two-byte numbers and string descriptors are read as
// numbers and texts directly; anything else through its text.
Error StoredValue(dialect::Dialect& d, interfaces::Interpretable& ent, const types::Variable& var,
                  const types::VariableValue& stored, Value& value) {
  switch (var.Kind) {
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
  switch (var.Kind) {
    case types::VariableType::String: value = Value::String(std::move(*content)); break;
    case types::VariableType::Boolean: value = Value::Kept(TokenType::BOOLEAN, std::move(*content)); break;
    case types::VariableType::Integer: value = Value::Kept(TokenType::INTEGER, std::move(*content)); break;
    case types::VariableType::Float: value = Value::Kept(TokenType::NUMBER, std::move(*content)); break;
    case types::VariableType::Expression: {
      auto tl = d.Tokenize(runestring::Cast(*content));
      return Evaluate(d, ent, tl->Content, value);
    }
    default: value = Value::Kept(TokenType::UNKNOWN, std::move(*content)); break;
  }
  return {};
}

// The value of a variable at tokens[i]; i ends on the last token of its index list when it has one.
Error ReadVariable(dialect::Dialect& d, interfaces::Interpretable& ent, Tokens tokens, size_t& i, Value& value) {
  std::string name;
  dialect::LowerInto(tokens[i]->Content, name);
  std::shared_ptr<types::Variable> var;
  if (auto local = ent.GetLocal(); local && local->ContainsKey(name)) {
    var = local->Get(name);
  } else if (ent.ExistsVar(name)) {
    var = ent.GetVar(name);
  }
  const bool indexed = i + 1 < tokens.size() && IsRound(tokens[i + 1], TokenType::OBRACKET, '(');
  std::vector<int64_t> indices;
  if (indexed) {
    const size_t end = GroupEnd(tokens, i + 2, Group::Round);
    if (end >= tokens.size()) return kSyntaxError;
    auto [ix, err] = dialect::SubscriptIndices(ent, tokens, i + 2, end);
    if (err) return err;
    indices = std::move(ix);
    i = end;
  }
  const bool text = name.ends_with('$');
  // An array nobody dimensioned reads as zero within the automatic bound.
  const bool arrayMissing = indexed && (!var || !var->Map || !var->Map->ExistsIndexed(var->Name));
  if (!var || arrayMissing) {
    for (const int64_t ix : indices)
      if (ix < 0 || ix > d.ArrayDimDefault) return kBadSubscript;
    value = text ? Value::String("") : Value::Integer(0);
    return {};
  }
  if (!indexed && !var->AssumeLowIndex) return Error(var->Name + " requires index");
  const Result<types::VariableValue> stored =
      indexed ? var->Map->GetValueIndexed(var->Name, indices) : var->Map->GetValue(var->Name);
  if (!stored) return stored.Err();
  return StoredValue(d, ent, *var, *stored, value);
}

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

class Evaluation {
 public:
  Evaluation(dialect::Dialect& d, interfaces::Interpretable& ent) : d_(d), ent_(ent) {}

  Error Run(Tokens tokens, Value& out) {
    const bool debug = ent_.IsDebug() && (tokens.size() > 1 || tokens[0]->Type == TokenType::VARIABLE);
    const Error err = run(tokens, out);
    if (debug) {
      TokenList all;
      all.Content.assign(tokens.begin(), tokens.end());
      std::string line = dialect::TokenListAsString(all);
      if (err) {
        line += " == Error!";
      } else {
        line += " == " + (out.Type == TokenType::STRING ? '"' + out.Text + '"' : out.Content());
      }
      ent_.Log("EVAL", line);
    }
    return err;
  }

 private:
  Error push(Value v) {
    if (negate_) {
      negate_ = false;
      if (Error err = Negate(v)) return err;
    } else if (!v.None && v.Type == TokenType::NUMBER && !(std::fabs(v.Number) < kOverflowMagnitude)) {
      return std::isnan(v.Number) ? kIllegalQuantity : kOverflow;
    }
    values_.push_back(std::move(v));
    return {};
  }

  Error collect(Tokens tokens) {
    if (tokens[0]->Type == TokenType::OPERATOR) values_.push_back(Value::Integer(0, TokenType::INTEGER));
    const Token* prev = nullptr;
    bool prevOp = true;  // the mark a first token sees: no operand before it
    for (size_t i = 0; i < tokens.size(); ++i) {
      const Token& t = *tokens[i];
      bool mark = prevOp;
      if (IsValueMaker(t)) {
        const bool fn = t.Type == TokenType::KEYWORD;
        if (fn && !dialect::EqualFold(t.Content, "fn")) return kSyntaxError;
        if (prev && !prevOp) ops_.push_back(Op{.kind = OpKind::Add, .priority = 300, .token = &kImpliedPlus});
        Value v;
        bool made = true;
        Error err;
        if (t.Type == kLabelTokenType) {
          const int64_t line = ent_.GetLabel(t.Content.substr(1));
          made = line != 0;
          if (made) v = Value::Integer(line);
        } else {
          switch (t.Type) {
            case TokenType::VARIABLE: err = ReadVariable(d_, ent_, tokens, i, v); break;
            case TokenType::FUNCTION: err = CallBuiltIn(d_, ent_, tokens, i, v); break;
            case TokenType::PLUSFUNCTION: err = CallExtension(d_, ent_, tokens, i, v); break;
            case TokenType::KEYWORD: err = CallUser(d_, ent_, tokens, i, v); break;
            default: v = Value::Of(t); break;
          }
        }
        if (err) return err;
        if (made) {
          if (Error e = push(std::move(v))) return e;
        } else if (negate_) {
          return kSyntaxError;
        }
        mark = false;
      } else {
        switch (t.Type) {
          case TokenType::LOGIC:
          case TokenType::ASSIGNMENT:
          case TokenType::COMPARITOR:
            ops_.push_back(MakeOp(t));
            mark = true;
            break;
          case TokenType::OPERATOR: {
            const bool minus = t.Content == "-";
            const bool plus = t.Content == "+";
            const bool afterCompare =
                prev && (prev->Type == TokenType::ASSIGNMENT || prev->Type == TokenType::COMPARITOR);
            const bool afterPlus = prev && prev->Type == TokenType::OPERATOR && prev->Content == "+";
            if ((afterCompare || afterPlus) && (minus || plus)) {
              if (minus) {
                values_.push_back(Value::Integer(0));
                ops_.push_back(MakeOp(t));
              }
            } else if (prev && prevOp && (minus || plus)) {
              // A sign right after another operator belongs to the operand that follows.
              if (minus) negate_ = !negate_;
            } else {
              ops_.push_back(MakeOp(t));
            }
            mark = true;
            break;
          }
          case TokenType::OBRACKET:
            if (t.Content == "(") {
              const size_t end = GroupEnd(tokens, i + 1, Group::Round);
              if (end >= tokens.size()) return kSyntaxError;
              Value v;
              if (Error err = Evaluate(d_, ent_, tokens.subspan(i + 1, end - i - 1), v)) return err;
              if (Error e = push(std::move(v))) return e;
              i = end;
              mark = false;
            }
            break;
          case TokenType::CBRACKET:
            if (t.Content == ")") return kSyntaxError;
            break;
          case TokenType::UNKNOWN:
            if (!t.Content.empty()) return kSyntaxError;
            break;
          default:
            break;
        }
      }
      prev = tokens[i].get();
      prevOp = mark;
    }
    if (negate_) return kSyntaxError;
    return {};
  }

  Error reduce() {
    while (!ops_.empty()) {
      size_t best = 0;
      for (size_t k = 1; k < ops_.size(); ++k)
        if (ops_[k].priority > ops_[best].priority) best = k;
      const Op op = ops_[best];
      ops_.erase(best);
      const size_t i = best;
      if (op.kind == OpKind::OtherLogic) continue;
      if (op.kind == OpKind::Not) {
        if (i >= values_.size() || values_[i].None) return kSyntaxError;
        values_[i] = Truth(LogicValue(values_[i]) == 0);
        continue;
      }
      if (i + 1 >= values_.size() || values_[i].None || values_[i + 1].None) return kSyntaxError;
      const Value& a = values_[i];
      const Value& b = values_[i + 1];
      Result<Value> r = kSyntaxLower;
      switch (op.kind) {
        case OpKind::And: r = Truth(LogicValue(a) != 0 && LogicValue(b) != 0); break;
        case OpKind::Or: r = Truth(LogicValue(a) != 0 || LogicValue(b) != 0); break;
        case OpKind::Xor: r = Value::Integer(LogicValue(a) ^ LogicValue(b)); break;
        case OpKind::Compare: r = Compare(op.token->Content, a, b); break;
        default:
          if (ent_.IsDebug()) ent_.Log("OP", a.Content() + " " + op.token->Content + " " + b.Content());
          r = Arithmetic(op.kind, a, b);
          break;
      }
      if (!r) return r.Err();
      values_[i] = std::move(*r);
      values_.erase(i + 1);
    }
    return {};
  }

  Error run(Tokens tokens, Value& out) {
    if (Error err = collect(tokens)) return err;
    if (Error err = reduce()) return err;
    if (values_.size() > 1) return kSyntaxLower;
    if (values_.empty() || values_[0].None) {
      out = Value::Integer(0);
    } else {
      out = std::move(values_[0]);
    }
    return {};
  }

  dialect::Dialect& d_;
  interfaces::Interpretable& ent_;
  dialect::SmallVector<Value, 8> values_;
  dialect::SmallVector<Op, 8> ops_;
  bool negate_ = false;
};

}  // namespace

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
      if (level != 0 || t.Type != TokenType::SEPARATOR || t.Content != ",") continue;
    }
    if (j > from) parts.push_back(tokens.subspan(from, j - from));
    from = j + 1;
  }
  return parts;
}

Error Evaluate(dialect::Dialect& d, interfaces::Interpretable& ent, Tokens tokens, Value& out) {
  if (depth >= kMaxExpressionDepth) return kTooComplex;
  if (tokens.empty()) {
    out = Value{};
    return {};
  }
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
