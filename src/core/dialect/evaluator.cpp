// The generic expression evaluator: operands and operators collected in one
// pass, then reduced by operator priority, left to right among equals.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/dialect/dialect.h"
#include "core/dialect/token_classes.h"
#include "core/interfaces/functioner.h"
#include "core/interfaces/interpretable.h"
#include "core/types/var_manager.h"
#include "core/types/variable.h"
#include "utils/number.h"

namespace kestrodyn::dialect {

using types::NewToken;
using types::Token;
using types::TokenList;
using types::TokenPtr;
using types::TokenType;

namespace {

// Turns a flat token list into one value token. evaluate walks the tokens once, filling a list of
// values and a list of operators; brackets recurse, while callFunction and readVariable resolve
// names on the spot and move the shared index over what they consume. The reduction loop then asks
// HPOpIndex for the strongest operator and replaces its operands with the result of arithmetic,
// compare or the logic branch, until no operator is left. Errors travel back as return values, and
// the first one ends the evaluation.
const Error kSyntax("Syntax Error");
const Error kDivZero("DIVIDE BY ZERO ERROR");

bool isText(const Token& t, std::string_view text) { return t.Content == text; }
bool isOpenR(const TokenPtr& t) { return t && t->Type == TokenType::OBRACKET && t->Content == "("; }
bool isCloseR(const TokenPtr& t) { return t && t->Type == TokenType::CBRACKET && t->Content == ")"; }

// Text counts as true when it is not empty, so the string "0" gives 1. A number is floored rather
// than tested against zero: 0.5 becomes 0, while -0.5 becomes -1, which has all bits set.
int64_t logicValue(const Token& t) {
  if (t.Type == TokenType::STRING) return t.Content.empty() ? 0 : 1;
  return FlooredInt64(t.AsNumeric());
}

TokenPtr number(double v) { return NewToken(TokenType::NUMBER, utils::FloatToStr(v)); }
TokenPtr boolean(bool b) { return NewToken(TokenType::BOOLEAN, b ? "1" : "0"); }

// Remainder of the values truncated toward zero, with the sign of x. Beyond
// 64 bits the truncated values are divided as floats.
Result<double> remainder(double x, double y) {
  // Both sides are cut to whole numbers first: -7.5 % 2 works on -7 and 2 and gives -1, while a
  // divisor of 0.5 becomes 0 and is reported as a division by zero.
  const double tx = std::trunc(x);
  const double ty = std::trunc(y);
  if (ty == 0) return kDivZero;
  constexpr double kLimit = 9.2233720368547758e18;
  // Casting to int64_t is undefined outside its range, so only values below 2^63 in size take the
  // exact integer path; larger ones, infinities and NaN go to fmod.
  if (std::fabs(tx) < kLimit && std::fabs(ty) < kLimit) {
    const auto ix = static_cast<int64_t>(tx);
    const auto iy = static_cast<int64_t>(ty);
    if (iy == -1) return 0.0;
    return static_cast<double>(ix % iy);
  }
  return std::fmod(tx, ty);
}

std::string removeAll(std::string text, const std::string& part) {
  // An empty part would match at the same position forever and the loop below would not end.
  if (part.empty()) return text;
  std::string out;
  size_t pos = 0;
  for (;;) {
    const size_t hit = text.find(part, pos);
    if (hit == std::string::npos) break;
    out.append(text, pos, hit - pos);
    // The search goes on behind the match in the original text, so a match formed by joining the
    // leftovers stays: "aabb" without "ab" gives "ab".
    pos = hit + part.size();
  }
  out.append(text, pos);
  return out;
}

// Two numeric operands are calculated. If either is not numeric the operators work on text: +
// joins, - removes every occurrence, and * with one number repeats the other side. The result is a
// new token, so the operands, which may belong to the stored program, are not altered.
Result<TokenPtr> arithmetic(const Token& op, const Token& a, const Token& b) {
  const bool na = a.IsNumeric();
  const bool nb = b.IsNumeric();
  const std::string& c = op.Content;
  if (na && nb) {
    const double x = a.AsNumeric();
    const double y = b.AsNumeric();
    if (c == "+") return number(x + y);
    if (c == "-") return number(x - y);
    if (c == "*") return number(x * y);
    if (c == "/") {
      if (y == 0) return kDivZero;
      return number(x / y);
    }
    if (c == "^") return number(std::pow(x, y));
    if (c == "%") {
      auto r = remainder(x, y);
      if (!r) return r.Err();
      return number(*r);
    }
    return kSyntax;
  }
  auto text = [](std::string s) -> Result<TokenPtr> {
    if (s.size() > kMaxStringLength) return Error("STRING TOO LONG");
    return NewToken(TokenType::STRING, std::move(s));
  };
  if (c == "+") {
    if (a.Content.size() + b.Content.size() > kMaxStringLength) return Error("STRING TOO LONG");
    return text(a.Content + b.Content);
  }
  if (c == "-") return text(removeAll(a.Content, b.Content));
  if (na != nb) {
    if (c == "*") {
      const Token& s = na ? b : a;
      const double n = std::trunc((na ? a : b).AsNumeric());
      // The negated test also catches NaN, which gives the empty string like zero, negative counts
      // and fractions below 1.
      if (!(n >= 1) || s.Content.empty()) return text("");
      // Checked as floating point before the cast to size_t, so a huge count is refused before it
      // can overflow or reserve memory. The count is already truncated: "ab" * 2.9 makes two
      // copies, "abab".
      if (n * static_cast<double>(s.Content.size()) > static_cast<double>(kMaxStringLength)) {
        return Error("STRING TOO LONG");
      }
      std::string out;
      const auto times = static_cast<size_t>(n);
      out.reserve(times * s.Content.size());
      for (size_t k = 0; k < times; ++k) out += s.Content;
      return text(std::move(out));
    }
    if (c == "/") return text("");
    return kSyntax;
  }
  if (c == "/") return NewToken(TokenType::INTEGER, "0");
  return kSyntax;
}

// Numbers compare by value. As soon as one side is not numeric, both are compared by their text,
// byte by byte and with case, where "10" sorts before "9".
Result<TokenPtr> compare(const Token& op, const Token& a, const Token& b) {
  const std::string& c = op.Content;
  int order;
  if (a.IsNumeric() && b.IsNumeric()) {
    const double x = a.AsNumeric();
    const double y = b.AsNumeric();
    if (c == ">") return boolean(x > y);
    if (c == "<") return boolean(x < y);
    if (c == ">=") return boolean(x >= y);
    if (c == "<=") return boolean(x <= y);
    if (c == "!=") return boolean(x != y);
    if (c == "=") return boolean(x == y);
    return kSyntax;
  }
  order = a.Content.compare(b.Content);
  if (c == ">") return boolean(order > 0);
  if (c == "<") return boolean(order < 0);
  if (c == ">=") return boolean(order >= 0);
  if (c == "<=") return boolean(order <= 0);
  if (c == "!=") return boolean(order != 0);
  if (c == "=") return boolean(order == 0);
  return kSyntax;
}

// The end of the group opened just before start: the index of its ")", or
// tokens.size() when it is never closed.
size_t groupEnd(std::span<const TokenPtr> tokens, size_t start) {
  // The depth starts at 1 because the caller has already passed the opening bracket. For ( 1 + ( 2
  // ) ) with start 1, the inner pair raises it to 2 and back, and index 6 is returned.
  int depth = 1;
  for (size_t j = start; j < tokens.size(); ++j) {
    if (isOpenR(tokens[j])) {
      ++depth;
    } else if (isCloseR(tokens[j]) && --depth == 0) {
      return j;
    }
  }
  return tokens.size();
}

}  // namespace

// A larger number binds tighter. The rank of "not" is the caller's choice; HPOpIndex passes 150,
// just above "and", so "1 and not 0" negates first and gives 1.
int OperatorPriority(const Token& op, int notPriority) {
  const std::string& c = op.Content;
  if (c == "^") return 500;
  if (c == "*" || c == "/") return 400;
  if (c == "+" || c == "-") return 300;
  if (op.Type == TokenType::ASSIGNMENT || op.Type == TokenType::COMPARITOR) return 200;
  if (op.Type == TokenType::LOGIC) {
    if (EqualFold(c, "not")) return notPriority;
    if (EqualFold(c, "and")) return 140;
    return 130;
  }
  return 100;
}

// Casting a double outside the range of int64_t is undefined, so NaN becomes 0 and values beyond
// either end are clamped to it. Rounding goes down: -2.5 gives -3.
int64_t FlooredInt64(double v) {
  v = std::floor(v);
  if (std::isnan(v)) return 0;
  if (v >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
  if (v <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(v);
}

std::pair<std::vector<int64_t>, Error> SubscriptIndices(interfaces::Interpretable& ent,
                                                        std::span<const TokenPtr> tokens, size_t from, size_t end) {
  TokenList idx;
  // The range [from, end) comes without its brackets, so a fresh pair is put around it. The list
  // is therefore closed even when the source lacked the ")".
  idx.Push(NewToken(TokenType::OBRACKET, "("));
  for (size_t j = from; j < end; ++j) idx.Push(tokens[j]);
  idx.Push(NewToken(TokenType::CBRACKET, ")"));
  return ent.IndicesFromTokens(idx, "(", ")");
}

int HPOpIndex(std::span<const TokenPtr> ops) {
  int best = -1;
  int bestPriority = -1;
  for (size_t i = 0; i < ops.size(); ++i) {
    const int p = ops[i] ? OperatorPriority(*ops[i], 150) : 100;
    // The strict comparison keeps the leftmost of equal operators, so 8 - 3 - 2 is (8 - 3) - 2 = 3
    // and 2 ^ 3 ^ 2 is 64. An empty list gives -1, which callers must rule out before using it as
    // an index.
    if (p > bestPriority) {
      best = static_cast<int>(i);
      bestPriority = p;
    }
  }
  return best;
}

int HPOpIndex(const TokenList& ops) { return HPOpIndex(std::span<const TokenPtr>(ops.Content)); }

std::pair<TokenPtr, Error> Dialect::ParseTokensForResult(interfaces::Interpretable& ent, const TokenList& tokens) {
  return evaluate(ent, tokens.Content, evaluationBase);
}

// On entry i is at the function's name. On success it is at the closing bracket, or still at the
// name when the function takes no parameters, and the loop in evaluate steps on from there. value
// is null when the function has no result stack.
Error Dialect::callFunction(interfaces::Interpretable& ent, std::span<const TokenPtr> tokens, size_t& i, int depth,
                            TokenPtr& value) {
  const Token& ft = *tokens[i];
  auto fn = Functions.Get(Lower(ft.Content));
  if (!fn) return Error("unknown function: " + ft.Content);
  TokenList args;
  if (!fn->FunctionParams().empty()) {
    if (i + 1 >= tokens.size()) return Error(fn->GetName() + " requires params (size)");
    if (!isOpenR(tokens[i + 1])) return Error(fn->GetName() + " requires params: " + tokens[i + 1]->Content);
    const size_t start = i + 2;
    const size_t end = groupEnd(tokens, start);
    std::vector<std::span<const TokenPtr>> parts;
    int d = 0;
    size_t from = start;
    for (size_t j = start; j <= end; ++j) {
      // The pass at end closes the last part without reading a token, since end equals
      // tokens.size() when the bracket is never closed.
      const bool last = j == end;
      if (!last) {
        const auto& t = tokens[j];
        if (isOpenR(t)) ++d;
        if (isCloseR(t)) --d;
      }
      // Commas inside nested brackets do not split, so f(1, g(2, 3)) has two parts. Empty parts
      // are dropped: f() passes no arguments, and f(1,,2) passes two.
      if (last || (d == 0 && tokens[j] && tokens[j]->Type == TokenType::SEPARATOR && tokens[j]->Content == ",")) {
        if (j > from) parts.push_back(tokens.subspan(from, j - from));
        from = j + 1;
      }
    }
    for (size_t k = 0; k < parts.size(); ++k) {
      // A raw function receives the unevaluated tokens, with the commas put back between the parts
      // so that it can tell them apart.
      if (fn->GetRaw()) {
        if (k > 0) args.Push(NewToken(TokenType::SEPARATOR, ","));
        for (const auto& t : parts[k]) args.Push(t);
      } else {
        auto [v, err] = evaluate(ent, parts[k], depth + 1);
        if (err) return err;
        args.Push(v);
      }
    }
    i = end;  // the ")" (or past the end); the caller steps over it
  }
  fn->SetEntity(&ent);
  if (Error err = fn->FunctionExecute(args)) return err;
  auto stack = fn->GetStack();
  value = stack ? stack->Pop() : nullptr;
  return {};
}

Error Dialect::readVariable(interfaces::Interpretable& ent, std::span<const TokenPtr> tokens, size_t& i, int depth,
                            TokenPtr& value) {
  // Names are looked up in lower case, and a local variable hides one of the same name found
  // through the entity.
  const std::string name = Lower(tokens[i]->Content);
  std::shared_ptr<types::Variable> var;
  if (auto local = ent.GetLocal(); local && local->Contains(name)) {
    var = local->Get(name);
  } else if (ent.ExistsVar(name)) {
    var = ent.GetVar(name);
  }
  if (!var) {
    // Reading an unknown variable is not an error: a name ending in "$" gives an empty string, any
    // other name gives 0.
    value = name.ends_with('$') ? NewToken(TokenType::STRING, "") : NewToken(TokenType::NUMBER, "0");
    return {};
  }
  std::string content;
  if (var->Context == types::VarDriverContext::Scalar) {
    auto r = var->GetContentScalar();
    if (!r) return r.Err();
    content = *r;
  } else {
    std::vector<int64_t> indices;
    if (i + 1 < tokens.size() && isOpenR(tokens[i + 1])) {
      const size_t end = groupEnd(tokens, i + 2);
      auto [ix, err] = SubscriptIndices(ent, tokens, i + 2, end);
      if (err) return err;
      indices = std::move(ix);
      // Leaving the index on the closing bracket keeps evaluate from reading the subscript again
      // as a bracketed group.
      i = end;
    } else if (var->AssumeLowIndex) {
      // An array named without a subscript reads the element whose index is 0 in each dimension.
      indices.assign(var->Dimensions().size(), 0);
    } else {
      return Error(var->Name + " requires index");
    }
    auto r = var->GetContentByIndex(ArrayDimDefault, ArrayDimMax, indices);
    if (!r) return r.Err();
    content = *r;
  }
  switch (var->Kind) {
    case types::VariableType::String:
      value = NewToken(TokenType::STRING, std::move(content));
      break;
    case types::VariableType::Boolean:
      value = NewToken(TokenType::BOOLEAN, std::move(content));
      break;
    case types::VariableType::Integer:
      value = NewToken(TokenType::INTEGER, std::move(content));
      break;
    case types::VariableType::Float:
      value = NewToken(TokenType::NUMBER, std::move(content));
      break;
    case types::VariableType::Expression: {
      auto tl = Dialect::Tokenize(runestring::Cast(content));
      // The stored text is tokenized and evaluated at each read, so it follows the current values
      // of its variables. The raised depth makes an expression that refers to itself end in
      // "FORMULA TOO COMPLEX" instead of exhausting the stack.
      auto [v, err] = evaluate(ent, tl->Content, depth + 1);
      if (err) return err;
      value = v;
      break;
    }
    default:
      value = NewToken(TokenType::STRING, std::move(content));
  }
  return {};
}

std::pair<TokenPtr, Error> Dialect::evaluate(interfaces::Interpretable& ent, std::span<const TokenPtr> tokens,
                                             int depth) {
  auto fail = [](Error err) { return std::pair{NewToken(TokenType::UNKNOWN, ""), std::move(err)}; };
  if (depth > kMaxFormulaDepth) return fail(Error("FORMULA TOO COMPLEX"));
  if (tokens.empty()) return {NewToken(TokenType::UNKNOWN, ""), Error()};
  const EvaluationAt inside(depth);

  std::vector<TokenPtr> values;
  std::vector<TokenPtr> ops;
  values.reserve(tokens.size() / 2 + 2);
  ops.reserve(tokens.size() / 2 + 1);
  // A leading sign gets a zero as its left operand, so -5 is reduced as 0 - 5.
  if (tokens[0] && tokens[0]->Type == TokenType::OPERATOR) values.push_back(NewToken(TokenType::INTEGER, "0"));

  const Token* prev = nullptr;
  bool lastWasOp = false;
  auto implicitPlus = [&] {
    // Two values side by side are joined by a plus, so "a" "b" gives "ab". Nothing is added before
    // the first token or after an operator.
    if (!lastWasOp && prev) ops.push_back(NewToken(TokenType::OPERATOR, "+"));
  };

  for (size_t i = 0; i < tokens.size(); ++i) {
    const TokenPtr& tp = tokens[i];
    if (!tp) continue;
    const Token& t = *tp;
    switch (t.Type) {
      case TokenType::STRING:
      case TokenType::INTEGER:
      case TokenType::NUMBER:
      case TokenType::BOOLEAN:
        implicitPlus();
        values.push_back(tp);
        lastWasOp = false;
        break;
      case TokenType::FUNCTION: {
        implicitPlus();
        TokenPtr v;
        if (Error err = callFunction(ent, tokens, i, depth, v)) return fail(err);
        values.push_back(std::move(v));
        lastWasOp = false;
        break;
      }
      case TokenType::VARIABLE: {
        implicitPlus();
        TokenPtr v;
        if (Error err = readVariable(ent, tokens, i, depth, v)) return fail(err);
        values.push_back(std::move(v));
        lastWasOp = false;
        break;
      }
      case TokenType::OBRACKET:
        if (isText(t, "(")) {
          const size_t end = groupEnd(tokens, i + 1);
          // Unlike a function's parameters or a subscript, a plain group must be closed.
          if (end == tokens.size()) return fail(Error("O_o"));
          auto [v, err] = evaluate(ent, tokens.subspan(i + 1, end - i - 1), depth + 1);
          if (err) return fail(err);
          values.push_back(std::move(v));
          i = end;
          lastWasOp = false;
        }
        break;
      case TokenType::LOGIC:
      case TokenType::ASSIGNMENT:
      case TokenType::COMPARITOR:
        ops.push_back(tp);
        lastWasOp = true;
        break;
      case TokenType::OPERATOR:
        // A minus right after a comparison also needs a left operand: x = -5 holds the values x,
        // 0, 5, and the minus is reduced before the comparison.
        if (isText(t, "-") && prev && (prev->Type == TokenType::ASSIGNMENT || prev->Type == TokenType::COMPARITOR)) {
          values.push_back(NewToken(TokenType::NUMBER, "0"));
        }
        ops.push_back(tp);
        lastWasOp = true;
        break;
      default:
        break;
    }
    // A call or subscript without its ")" leaves i at tokens.size(), where reading tokens[i] would
    // be out of range.
    prev = i < tokens.size() ? tokens[i].get() : tokens.back().get();
  }

  // The operator at index oi works on values oi and oi + 1, and both lists shrink together to keep
  // that pairing. For 1 + 2 * 3 the "*" at index 1 turns the values into 1, 6, and the "+" then
  // gives 7.
  while (!ops.empty()) {
    const auto oi = static_cast<size_t>(HPOpIndex(ops));
    const TokenPtr op = ops[oi];
    ops.erase(ops.begin() + static_cast<std::ptrdiff_t>(oi));
    if (op->Type == TokenType::LOGIC) {
      if (EqualFold(op->Content, "not")) {
        // "not" has a single operand, at its own index, so it replaces that value and removes
        // none.
        if (oi >= values.size() || !values[oi]) return fail(kSyntax);
        values[oi] = NewToken(TokenType::NUMBER, logicValue(*values[oi]) != 0 ? "0" : "1");
        continue;
      }
      const bool isAnd = EqualFold(op->Content, "and");
      const bool isOr = EqualFold(op->Content, "or");
      const bool isXor = EqualFold(op->Content, "xor");
      if (!isAnd && !isOr && !isXor) continue;
      if (oi + 1 >= values.size() || !values[oi] || !values[oi + 1]) return fail(kSyntax);
      const int64_t x = logicValue(*values[oi]);
      const int64_t y = logicValue(*values[oi + 1]);
      // The logic words work on bits, not on truth values: 6 and 3 gives 2, while 1 and 2 gives 0.
      const int64_t r = isAnd ? (x & y) : isOr ? (x | y) : (x ^ y);
      values[oi] = NewToken(TokenType::NUMBER, utils::IntToStr(r));
      values.erase(values.begin() + static_cast<std::ptrdiff_t>(oi) + 1);
      continue;
    }
    if (oi + 1 >= values.size() || !values[oi] || !values[oi + 1]) return fail(kSyntax);
    // An assignment token inside an expression goes to compare as well, so its "=" tests equality.
    auto r = op->Type == TokenType::OPERATOR ? arithmetic(*op, *values[oi], *values[oi + 1])
                                             : compare(*op, *values[oi], *values[oi + 1]);
    if (!r) return fail(r.Err());
    values[oi] = *r;
    values.erase(values.begin() + static_cast<std::ptrdiff_t>(oi) + 1);
  }
  // Tokens that yield no value at all give a null pointer without an error, whereas an empty list
  // gives an UNKNOWN token, so callers must check for null.
  if (values.empty()) return {nullptr, Error()};
  if (values.size() > 1) return fail(kSyntax);
  return {values[0], Error()};
}

}  // namespace kestrodyn::dialect
