// The Integer BASIC expression evaluator: operands and operators sorted in one scan (variables fetched and
// functions called on the way), then reduced by priority, leftmost first among equals. Numbers are doubles
// truncated toward zero after every operation, with no 16-bit wrap; operands travel as values, and a token is
// made only for the result.
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "core/dialect/appleinteger/dialect_appleinteger.h"
#include "core/dialect/appleinteger/prepared_expression.h"
#include "core/dialect/appleinteger/standard_command_vrim_impliedassign.h"
#include "core/dialect/applesoft/dialect_applesoft.h"
#include "core/dialect/small_vector.h"
#include "core/dialect/token_classes.h"
#include "core/dialect/value.h"
#include "core/interfaces/functioner.h"
#include "core/interfaces/interpretable.h"
#include "core/types/integer2b.h"
#include "core/types/var_manager.h"
#include "core/types/var_manager_vrim.h"
#include "core/types/variable.h"
#include "runestring/rune_string.h"
#include "utils/text.h"

namespace kestrodyn::appleinteger {

using dialect::Value;
using types::NewToken;
using types::Token;
using types::TokenList;
using types::TokenPtr;
using types::TokenType;

namespace {

// This upper-case error comes from the scan: two operands side by side, an unclosed "(", a bare
// function name. The lower-case one below it comes from an operator that does not fit its
// operands, or from a reduction that does not end in exactly one value.
const Error kEvalSyntax("SYNTAX ERROR");
const Error kEvalSyntaxLower("syntax error");
const Error kEvalInvalid("invalid expression");
// Raised for division or MOD by zero and for results evalWhole cannot keep. Whatever the text
// says, the bound tested is 2^63, so 32767+1 gives 32768.
const Error kEvalRange(">32767 ERROR");
const Error kEvalStringOverflow("STR OVFL ERR");
const Error kEvalTooComplex("FORMULA TOO COMPLEX");
// Applied to strings that an operator builds: 255 characters pass, 256 fail. Text coming in from a
// literal or a variable is not measured against it.
constexpr size_t kEvalMaxText = 255;
// A double holds 2^63 exactly but not the largest int64_t, so evalWhole tests with >= against this
// value to keep its cast within range.
constexpr double kEvalInt64Limit = 9223372036854775808.0;  // 2^63

using Tokens = std::span<const TokenPtr>;
using Values = dialect::SmallVector<Value, 4>;
using Ops = dialect::SmallVector<const Token*, 8>;

bool evalIsOpen(const Token& t) { return t.Type == TokenType::OBRACKET && t.Content == "("; }
bool evalIsClose(const Token& t) { return t.Type == TokenType::CBRACKET && t.Content == ")"; }
bool evalIsComma(const Token& t) { return t.Type == TokenType::SEPARATOR && t.Content == ","; }

// The index of the ")" that closes a group whose tokens start at from (an open "(" or a FUNCTION token before
// it), or tokens.size() when the list ends first.
size_t evalClosing(Tokens tokens, size_t from) {
  // Depth starts at 1 because the opening token lies before from. A FUNCTION token counts as an
  // opening since it stands for its own "(". In ( LEN( A ) ), starting after the first "(", depth
  // runs 1, 2, 1, 0 and the last ")" is returned.
  int depth = 1;
  for (size_t j = from; j < tokens.size(); ++j) {
    const Token& t = *tokens[j];
    if (evalIsOpen(t) || t.Type == TokenType::FUNCTION) ++depth;
    if (evalIsClose(t) && --depth == 0) return j;
  }
  return tokens.size();
}

// The same for an extension command's "}".
size_t evalClosingBrace(Tokens tokens, size_t from) {
  // A PLUSFUNCTION token opens its own brace, just as a FUNCTION token opens its bracket above.
  // Round brackets are not counted here.
  int depth = 1;
  for (size_t j = from; j < tokens.size(); ++j) {
    const Token& t = *tokens[j];
    if ((t.Type == TokenType::OBRACKET && t.Content == "{") || t.Type == TokenType::PLUSFUNCTION) ++depth;
    if (t.Type == TokenType::CBRACKET && t.Content == "}" && --depth == 0) return j;
  }
  return tokens.size();
}

// The pieces of a call's arguments, cut at the commas outside brackets; empty pieces are left out.
template <class Each>
Error evalEachArgument(Tokens args, Each&& each) {
  int depth = 0;
  size_t from = 0;
  // The loop goes one step past the last token, so that the end of the list closes the final piece
  // the way a comma would.
  for (size_t j = 0; j <= args.size(); ++j) {
    const bool end = j == args.size();
    if (!end) {
      const Token& t = *args[j];
      if (evalIsOpen(t) || t.Type == TokenType::FUNCTION) ++depth;
      if (evalIsClose(t)) --depth;
      if (!(depth == 0 && evalIsComma(t))) continue;
    }
    // An empty piece never reaches the callback: A,,B yields two pieces, A and B. The first error
    // from the callback stops the walk, and the remaining pieces are not visited.
    if (j > from) {
      if (Error err = each(args.subspan(from, j - from))) return err;
    }
    from = j + 1;
  }
  return {};
}

// An arithmetic result: truncated toward zero, refused when it is no finite 64-bit number.
Error evalWhole(double v, Value& out) {
  // 7/2 arrives as 3.5 and is kept as 3; -7/2 becomes -3. The range test must come before the
  // cast, because converting NaN, an infinity or an oversized double to int64_t is undefined.
  const double t = std::trunc(v);
  if (!std::isfinite(t) || std::fabs(t) >= kEvalInt64Limit) return kEvalRange;
  out = Value::Integer(static_cast<int64_t>(t));
  return {};
}

// Wraps a string made by an operator, refusing it when it is longer than kEvalMaxText.
Error evalText(std::string s, Value& out) {
  if (s.size() > kEvalMaxText) return kEvalStringOverflow;
  out = Value::String(std::move(s));
  return {};
}

// String subtraction: hits are found left to right without overlap, so "BANANA" - "AN" drops the
// hits at 1 and 3 and leaves "BA". An empty part returns early, since find would match it at every
// position without moving pos on and the loop would not end.
std::string evalRemoveAll(const std::string& whole, const std::string& part) {
  if (part.empty()) return whole;
  std::string out;
  size_t pos = 0;
  for (size_t hit; (hit = whole.find(part, pos)) != std::string::npos; pos = hit + part.size())
    out.append(whole, pos, hit - pos);
  out.append(whole, pos);
  return out;
}

// Truth for the logic operators. A string counts by its length, not by what it says, so "0" is
// true and "" is false.
int64_t evalLogicOf(const Value& v) {
  if (v.Type == TokenType::STRING) return v.Text.empty() ? 0 : 1;
  return dialect::FlooredInt64(v.Numeric());
}

// Two numbers take the numeric branch, and an operator unknown there is an error straight away.
// With at least one string, + joins, - removes, * repeats and / gives 0.
Error evalArithmetic(const std::string& op, const Value& a, const Value& b, Value& out) {
  const bool na = a.IsNumeric();
  const bool nb = b.IsNumeric();
  if (na && nb) {
    const double x = a.Numeric();
    const double y = b.Numeric();
    if (op == "+") return evalWhole(x + y, out);
    if (op == "-") return evalWhole(x - y, out);
    if (op == "*") return evalWhole(x * y, out);
    if (op == "/") return y == 0 ? kEvalRange : evalWhole(x / y, out);
    if (op == "^") return evalWhole(std::pow(x, y), out);
    // Both operands are truncated before the zero test, so a divisor of 0.5 is refused as zero.
    // The result takes the sign of the left operand: -7 MOD 3 is -1.
    if (dialect::EqualFold(op, "mod")) {
      const double tx = std::trunc(x);
      const double ty = std::trunc(y);
      if (ty == 0) return kEvalRange;
      return evalWhole(std::fmod(tx, ty), out);
    }
    return kEvalSyntaxLower;
  }
  // Dividing with a string on either side is not an error: the answer is 0, typed INTEGER.
  if (op == "/") {
    out = Value::Integer(0, TokenType::INTEGER);
    return {};
  }
  // From here on a number takes part through its text, so a string plus a number is a join and not
  // a sum.
  const std::string left = a.Content();
  const std::string right = b.Content();
  if (op == "+") {
    if (left.size() + right.size() > kEvalMaxText) return kEvalStringOverflow;
    return evalText(left + right, out);
  }
  if (op == "-") return evalText(evalRemoveAll(left, right), out);
  // Repetition needs exactly one number, on either side: "AB"*3 and 3*"AB" both give "ABABAB". A
  // count below 1 gives an empty string, and the negated test catches NaN too. The length is
  // checked as a double before the count is cast, which holds the loop to 255 rounds.
  if (op == "*" && na != nb) {
    const std::string& s = na ? right : left;
    const double n = std::trunc((na ? a : b).Numeric());
    if (!(n >= 1) || s.empty()) return evalText("", out);
    if (n * static_cast<double>(s.size()) > static_cast<double>(kEvalMaxText)) return kEvalStringOverflow;
    std::string repeated;
    for (auto k = static_cast<int64_t>(n); k > 0; --k) repeated += s;
    return evalText(std::move(repeated), out);
  }
  return kEvalSyntaxLower;
}

Error evalCompare(const std::string& op, const Value& a, const Value& b, Value& out) {
  // Order is -1, 0 or 1, with 2 for unordered numbers, for which only "<>" and "#" hold. If either
  // side is a string, both are compared as text, character by character, so "10" sorts before "9".
  int order;
  if (a.IsNumeric() && b.IsNumeric()) {
    const double x = a.Numeric();
    const double y = b.Numeric();
    order = x < y ? -1 : x > y ? 1 : x == y ? 0 : 2;  // 2: unordered (NaN never arises from literals)
  } else {
    const int c = a.Content().compare(b.Content());
    order = c < 0 ? -1 : c > 0 ? 1 : 0;
  }
  bool holds;
  if (op == ">") {
    holds = order == 1;
  } else if (op == "<") {
    holds = order == -1;
  } else if (op == ">=") {
    holds = order == 1 || order == 0;
  } else if (op == "<=") {
    holds = order == -1 || order == 0;
  } else if (op == "<>" || op == "#") {
    holds = order != 0;
  } else if (op == "=") {
    holds = order == 0;
  } else {
    return kEvalSyntaxLower;
  }
  out = Value::Integer(holds ? 1 : 0);
  return {};
}

// Operator lists hold bare pointers, and recorded steps keep them between runs, so the implied
// plus is one static token that outlives them all.
const Token* evalImplicitPlus() {
  static const TokenPtr plus = NewToken(TokenType::OPERATOR, "+");
  return plus.get();
}

// Higher numbers are applied first. NOT ranks below the comparisons, so NOT A = B negates the
// outcome of A = B, while NOT A AND B negates A alone. LOGIC operators other than NOT and AND
// share 130, and an operator not listed gets 100.
int evalPriority(const Token& op) {
  const std::string& c = op.Content;
  if (c == "^") return 500;
  if (c == "*" || c == "/" || dialect::EqualFold(c, "mod")) return 400;
  if (c == "+" || c == "-") return 300;
  if (op.Type == TokenType::ASSIGNMENT || op.Type == TokenType::COMPARITOR) return 200;
  if (op.Type == TokenType::LOGIC) {
    if (dialect::EqualFold(c, "not")) return 150;
    if (dialect::EqualFold(c, "and")) return 140;
    return 130;
  }
  return 100;
}

template <class List>
int evalHighest(const List& ops, size_t n) {
  // The strict > keeps the leftmost operator among equals: 10-3-2 is (10-3)-2 = 5, and 2^3^2 is
  // (2^3)^2 = 64. With n = 0 the answer is -1, so both reductions check that operators remain
  // before they cast it to size_t.
  int best = -1;
  int bestPriority = -1;
  for (size_t i = 0; i < n; ++i) {
    // A null entry ranks as an unlisted operator does instead of being dereferenced.
    const int p = ops[i] ? evalPriority(*ops[i]) : 100;
    if (p > bestPriority) {
      best = static_cast<int>(i);
      bestPriority = p;
    }
  }
  return best;
}

bool evalIsNot(const Token& op) { return op.Type == TokenType::LOGIC && dialect::EqualFold(op.Content, "not"); }

// Yields exactly 0 or 1 whatever the operand: NOT 5 is 0, and NOT "" is 1.
void evalNot(Value& v) { v = Value::Integer(evalLogicOf(v) != 0 ? 0 : 1); }

// A binary operator applied to a and b, the result left in a.
Error evalApply(const Token& op, Value& a, const Value& b) {
  // The result is built apart from a, since a is still being read; on an error a keeps its old
  // value.
  Value r;
  if (op.Type == TokenType::LOGIC) {
    const int64_t x = evalLogicOf(a);
    const int64_t y = evalLogicOf(b);
    if (dialect::EqualFold(op.Content, "and")) {
      r = Value::Integer(x != 0 && y != 0 ? 1 : 0);
    } else if (dialect::EqualFold(op.Content, "or")) {
      r = Value::Integer(x != 0 || y != 0 ? 1 : 0);
    } else {
      // Any LOGIC operator other than AND and OR lands here and combines bits instead of truth
      // values: 6 and 3 give 5. NOT does not get this far, because the reductions handle it before
      // calling evalApply.
      r = Value::Integer(x ^ y);
    }
  } else if (Error err = op.Type == TokenType::OPERATOR ? evalArithmetic(op.Content, a, b, r)
                                                        : evalCompare(op.Content, a, b, r)) {
    return err;
  }
  a = std::move(r);
  return {};
}

// One evaluation over the dialect's tables for one interpreter.
class Evaluator {
 public:
  // Holds two references and no state of its own, so callers make one per evaluation; the dialect
  // and the interpreter must outlive it.
  Evaluator(DialectAppleInteger& d, interfaces::Interpretable& ent) : d_(d), ent_(ent) {}

  // Nested brackets, arguments and expression variables come back to this method with depth + 1.
  Error Run(Tokens tokens, int depth, Value& out);
  // Public because a recorded IntegerExpression calls it for a scalar it cannot read from a cell.
  // On entry i is the name's index; where the method consumes a bracketed part, i is left on the
  // closing bracket and the caller's loop steps past it.
  Error variable(Tokens tokens, size_t& i, int depth, Value& out);

 private:
  Error function(Tokens tokens, size_t& i, int depth, Value& out);
  // none is set when the command is not found and the lookup reports no error; the caller must
  // test it before using out.
  Error extension(Tokens tokens, size_t& i, int depth, Value& out, bool& none);
  Error reduce(Values& values, Ops& ops);

  DialectAppleInteger& d_;
  interfaces::Interpretable& ent_;
};

Error Evaluator::Run(Tokens tokens, int depth, Value& out) {
  // Stops runaway recursion, for example an expression variable whose text names itself, which
  // would otherwise go one level deeper on each read.
  if (depth > dialect::kMaxFormulaDepth) return kEvalTooComplex;
  const dialect::EvaluationAt inside(depth);
  // Cleared first, so an empty token list succeeds and leaves out as a default Value, as does an
  // extension command that is not there.
  out = Value{};
  if (tokens.empty()) return {};

  Values values;
  Ops ops;
  // A leading operator needs something on its left, so -A*B is scanned as 0-A*B and, by priority,
  // becomes 0-(A*B).
  if (tokens[0]->Type == TokenType::OPERATOR) values.push_back(Value::Integer(0, TokenType::INTEGER));
  bool lastop = false;
  const Token* prev = nullptr;
  // Two values in a row are added only where the second is a number that took its minus sign (X-1).
  auto before = [&](const Token& t) -> Error {
    // Nothing is implied at the very start or straight after an operator. Elsewhere the call must
    // come before the new value is pushed, so that the plus lands between its two operands: X
    // followed by -1 becomes X + (-1).
    if (lastop || !prev) return {};
    if (t.Type == TokenType::NUMBER && !t.Content.empty() && t.Content[0] == '-') {
      ops.push_back(evalImplicitPlus());
      return {};
    }
    return kEvalSyntax;
  };

  // prev is taken before ++i, and i may have been moved by the case that ran, so after a group
  // prev is its ")" and not its "(".
  for (size_t i = 0; i < tokens.size(); prev = tokens[i].get(), ++i) {
    const Token& t = *tokens[i];
    switch (t.Type) {
      case TokenType::STRING:
      case TokenType::INTEGER:
      case TokenType::NUMBER:
      case TokenType::BOOLEAN:
        if (Error err = before(t)) return err;
        values.push_back(Value::Of(t));
        lastop = false;
        break;
      case TokenType::VARIABLE:
      case TokenType::KEYWORD:
      case TokenType::FUNCTION:
      case TokenType::PLUSFUNCTION: {
        if (Error err = before(t)) return err;
        Value v;
        bool none = false;
        // All three take i by reference and may move it over the tokens they consume.
        Error err = t.Type == TokenType::FUNCTION       ? function(tokens, i, depth, v)
                    : t.Type == TokenType::PLUSFUNCTION ? extension(tokens, i, depth, v, none)
                                                        : variable(tokens, i, depth, v);
        if (err) return err;
        // An extension command that is not there ends the expression without a value.
        if (none) return {};
        values.push_back(std::move(v));
        lastop = false;
        break;
      }
      case TokenType::OBRACKET: {
        if (t.Content != "(") break;
        const size_t end = evalClosing(tokens, i + 1);
        // Unlike an operand, a group is not checked against its left neighbour. 2(3) leaves two
        // values and no operator, which the count after the reduction refuses.
        if (end == tokens.size()) return kEvalSyntax;
        Value v;
        if (Error err = Run(tokens.subspan(i + 1, end - i - 1), depth + 1, v)) return err;
        values.push_back(std::move(v));
        i = end;
        lastop = false;
        break;
      }
      case TokenType::OPERATOR:
        // The extra 0 gives the minus its left operand. A = -B holds the values A, 0, B with the
        // operators = and -; the minus outranks the comparison, so 0-B is worked out first.
        if (t.Content == "-" && prev && (prev->Type == TokenType::ASSIGNMENT || prev->Type == TokenType::COMPARITOR))
          values.push_back(Value::Integer(0));  // A = -B
        ops.push_back(&t);
        lastop = true;
        break;
      case TokenType::LOGIC:
      case TokenType::ASSIGNMENT:
      case TokenType::COMPARITOR:
        ops.push_back(&t);
        lastop = true;
        break;
      default:
        if (t.Type == applesoft::kLabelTokenType) {
          if (Error err = before(t)) return err;
          const int64_t line = ent_.GetLabel(t.Content.substr(1));
          if (line != 0) values.push_back(Value::Integer(line));
          lastop = false;
        }
        break;
    }
  }

  if (Error err = reduce(values, ops)) return err;
  // A missing operand leaves no value and a missing operator leaves several; both are refused
  // here.
  if (values.size() != 1) return kEvalSyntaxLower;
  out = std::move(values[0]);
  // Operands are not truncated on the way in, so 1.5+1.5 gives 3, while 1.5 alone is cut to 1 at
  // this point. evalWhole replaces the whole Value, hence the type saved before and put back
  // after.
  if (out.IsNumeric()) {
    const TokenType type = out.Type;
    if (Error err = evalWhole(out.Numeric(), out)) return err;
    out.Type = type;
  }
  return {};
}

Error Evaluator::reduce(Values& values, Ops& ops) {
  // In a plain chain, operator k stands between values k and k+1, and removing the operator
  // together with its right value keeps the two lists in step. 2+3*4 has values 2, 3, 4: the * at
  // k = 1 leaves 2, 12, then the + at k = 0 leaves 14.
  while (!ops.empty()) {
    const auto k = static_cast<size_t>(evalHighest(ops, ops.size()));
    const Token& op = *ops[k];
    ops.erase(k);
    if (evalIsNot(op)) {
      if (k >= values.size()) return kEvalInvalid;
      // NOT takes one operand and removes none. In A AND NOT B it is operator 1 and changes value
      // 1, which is B.
      evalNot(values[k]);
      continue;
    }
    if (values.size() < 2) return kEvalInvalid;
    const size_t left = k + 1 < values.size() ? k : k - 1;
    if (Error err = evalApply(op, values[left], values[left + 1])) return err;
    values.erase(left + 1);
  }
  return {};
}

Error Evaluator::variable(Tokens tokens, size_t& i, int depth, Value& out) {
  const std::string name = dialect::Lower(tokens[i]->Content);
  const bool bracket = i + 1 < tokens.size() && evalIsOpen(*tokens[i + 1]);
  // Held as a shared pointer, so the store stays alive while it is being read.
  const std::shared_ptr<types::VarManager> local = ent_.GetLocal();
  // The common case read straight from the slot's memory: a name without brackets in the Integer BASIC store.
  if (auto* vrim = dynamic_cast<types::VarManagerVRIM*>(local.get()); vrim && !bracket) {
    // A negative address means the store has no such name. Contents that are neither an Integer2b
    // nor a string also fall through to the general lookup below.
    if (vrim->GetVariableAddress(name).addr >= 0) {
      auto r = vrim->GetValue(name);
      if (!r) return r.Err();
      if (const auto* n = std::get_if<types::Integer2b>(&*r)) {
        out = Value::Integer(n->GetValue(), TokenType::INTEGER);
        return {};
      }
      if (auto* evalText = std::get_if<std::string>(&*r)) {
        out = Value::String(std::move(*evalText));
        return {};
      }
    }
  }
  std::shared_ptr<types::Variable> var;
  // The interpreter's local store is asked first, and the wider lookup only when the name is not
  // there.
  if (local && local->ContainsKey(name)) {
    var = local->Get(name);
  } else if (ent_.ExistsVar(name)) {
    var = ent_.GetVar(name);
  }
  if (!var) {
    // A function's name without its argument list (PRINT ASC, or ASC( at the end of a line) reads no variable.
    if (d_.Functions.ContainsKey(name) || d_.Functions.ContainsKey(name + "(")) return kEvalSyntax;
    // Reading an unknown name is not an error: a name ending in $ reads as an empty string, any
    // other as 0. No variable is created here.
    out = name.ends_with('$') ? Value::String("") : Value::Integer(0);
    return {};
  }
  std::string content;
  if (var->IsArray()) {
    std::vector<int64_t> indices;
    if (bracket) {
      const size_t end = evalClosing(tokens, i + 2);
      TokenList idx;
      // The brackets are put back around the copied tokens because IndicesFromTokens is told to
      // work with "(" and ")" as its delimiters.
      idx.Push(NewToken(TokenType::OBRACKET, "("));
      for (size_t j = i + 2; j < end; ++j) idx.Push(tokens[j]);
      idx.Push(NewToken(TokenType::CBRACKET, ")"));
      auto [ix, err] = ent_.IndicesFromTokens(idx, "(", ")");
      if (err) return Error("invalid indices");
      indices = std::move(ix);
      i = end;
    } else if (var->AssumeLowIndex) {
      // A bare array name then reads the element whose indices are all zero, with one zero for
      // each dimension.
      indices.assign(var->Dimensions().size(), 0);
    } else {
      return Error(var->Name + " requires index");
    }
    auto r = var->GetContentByIndex(d_.ArrayDimDefault, d_.ArrayDimMax, indices);
    if (!r) return r.Err();
    content = std::move(*r);
  } else {
    auto r = var->GetContentScalar();
    if (!r) return r.Err();
    content = std::move(*r);
    // Brackets after a string scalar select a substring by first and last position, both included:
    // A$(2,4) copies from 2 with a count of 4-2+1 = 3. With one index the count is the largest
    // int, which means the rest of the string.
    if (bracket && var->Kind == types::VariableType::String) {
      const size_t end = evalClosing(tokens, i + 2);
      TokenList idx;
      idx.Push(NewToken(TokenType::OBRACKET, "("));
      for (size_t j = i + 2; j < end; ++j) idx.Push(tokens[j]);
      idx.Push(NewToken(TokenType::CBRACKET, ")"));
      auto [ix, err] = ent_.IndicesFromTokens(idx, "(", ")");
      if (err) return err;
      if (ix.empty() || ix.size() > 2) return Error("Bad string indices");
      // Indices are 64-bit while Copy is given ints, so they are clamped and not left to wrap when
      // narrowed. The count is also held to at least -1 when the last position lies before the
      // first.
      const auto clampInt = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, -0x7FFFFFFF, 0x7FFFFFFF)); };
      const int from = clampInt(ix[0]);
      const int count = ix.size() == 1 ? 0x7FFFFFFF : clampInt(std::clamp<int64_t>(ix[1] - ix[0] + 1, -1, 0x7FFFFFFF));
      content = utils::Copy(content, from, count);
      i = end;
    }
  }
  switch (var->Kind) {
    case types::VariableType::String: out = Value::String(std::move(content)); break;
    case types::VariableType::Boolean: out = Value::Kept(TokenType::BOOLEAN, std::move(content)); break;
    case types::VariableType::Integer: out = Value::Kept(TokenType::INTEGER, std::move(content)); break;
    case types::VariableType::Float: out = Value::Kept(TokenType::NUMBER, std::move(content)); break;
    // The stored text is tokenized again on each read and evaluated one level deeper, so it sees
    // current variable values, and the type of the result is that of the expression. tl must stay
    // in scope, since Run works on a view of its tokens.
    case types::VariableType::Expression: {
      auto tl = d_.Tokenize(runestring::Cast(content));
      return Run(tl->Content, depth + 1, out);
    }
    default: out = Value::String(std::move(content)); break;
  }
  return {};
}

Error Evaluator::function(Tokens tokens, size_t& i, int depth, Value& out) {
  const Token& ft = *tokens[i];
  auto fn = d_.Functions.Get(dialect::Lower(ft.Content));
  if (!fn) return Error("unknown function: " + ft.Content);
  TokenList params;
  params.Open = true;
  // A function without parameters consumes only its own token. Otherwise the arguments start at i
  // + 1, not i + 2, because the FUNCTION token already includes the "(".
  if (!fn->FunctionParams().empty()) {
    const size_t end = evalClosing(tokens, i + 1);
    const bool raw = fn->GetRaw();
    Error err = evalEachArgument(tokens.subspan(i + 1, end - i - 1), [&](Tokens piece) -> Error {
      // A raw function gets its argument tokens unevaluated, with the commas that evalEachArgument
      // cut away put back. Other functions get one evaluated token per argument and no separators.
      if (raw) {
        if (params.Size() > 0) params.Push(NewToken(TokenType::SEPARATOR, ","));
        for (const auto& t : piece) params.Push(t);
        return {};
      }
      Value v;
      if (Error e = Run(piece, depth + 1, v)) return e;
      params.Push(v.ToToken());
      return {};
    });
    if (err) return err;
    i = end;
  }
  // The interpreter is set only after the arguments are evaluated. An argument may call this same
  // function object, and that inner call must be finished before this one prepares and runs it.
  fn->SetEntity(&ent_);
  if (Error err = fn->FunctionExecute(params)) return err;
  auto stack = fn->GetStack();
  // A function must leave a result on its stack; none, or a null one, makes the expression
  // invalid.
  if (!stack || stack->Size() == 0) return kEvalInvalid;
  TokenPtr result = stack->Pop();
  if (!result) return kEvalInvalid;
  out = Value::Of(*result);
  return {};
}

Error Evaluator::extension(Tokens tokens, size_t& i, int depth, Value& out, bool& none) {
  const Token& ft = *tokens[i];
  auto found = d_.PlusFunctions.GetFunctionByNameContext(d_.CurrentNameSpace, dialect::Lower(ft.Content));
  if (!found.Ok || !found.Function) {
    // A lookup that failed with an error passes that error on; one that simply found nothing sets
    // none and returns no error.
    none = !found.Err;
    return found.Err;
  }
  // The namespace where the command was found becomes the current one and stays so after the call.
  // Lookups made while the arguments are evaluated already start from it.
  d_.CurrentNameSpace = found.NameSpace;
  auto& fn = *found.Function;
  // The command runs in query mode because its value is wanted. The old flag is saved here and put
  // back before err is tested, so a failed argument or call restores it as well.
  const bool query = fn.IsQuery();
  fn.SetQuery(true);
  const size_t end = evalClosingBrace(tokens, i + 1);
  TokenList params;
  params.Open = true;
  const bool raw = fn.GetRaw();
  Error err = evalEachArgument(tokens.subspan(i + 1, end - i - 1), [&](Tokens piece) -> Error {
    if (raw) {
      if (params.Size() > 0) params.Push(NewToken(TokenType::SEPARATOR, ","));
      for (const auto& t : piece) params.Push(t);
      return {};
    }
    Value v;
    if (Error e = Run(piece, depth + 1, v)) return e;
    params.Push(v.ToToken());
    return {};
  });
  // The command is not run if any argument failed; the argument's error is returned after the
  // query flag is restored.
  if (!err) {
    fn.SetEntity(&ent_);
    err = fn.FunctionExecute(params);
  }
  fn.SetQuery(query);
  if (err) return err;
  i = end;
  auto stack = fn.GetStack();
  if (!stack || stack->Size() == 0) return kEvalInvalid;
  TokenPtr result = stack->Pop();
  if (!result) return kEvalInvalid;
  out = Value::Of(*result);
  return {};
}

}  // namespace

// The evaluator's scan and reduction walked over the tokens once, recording each operand and operator in the
// order the evaluator meets or applies it; whatever the recorded form does not cover makes the expression one
// run by tokens.
class IntegerExpressionMaker {
 public:
  explicit IntegerExpressionMaker(IntegerExpression& e) : e_(e) {}

  // Must follow Evaluator::Run step by step, or the recorded form would give other answers. False
  // is not an error report: the tokens are then evaluated by the Evaluator, which raises whatever
  // error is due.
  bool Make(Tokens tokens, int depth) {
    if (depth > dialect::kMaxFormulaDepth || tokens.empty()) return false;
    if (tokens[0]->Type == TokenType::OPERATOR) literal(Value::Integer(0, TokenType::INTEGER));
    bool lastop = false;
    const Token* prev = nullptr;
    for (size_t i = 0; i < tokens.size(); prev = tokens[i].get(), ++i) {
      const Token& t = *tokens[i];
      // Two values in a row are added only where the second is a number that took its minus sign (X-1).
      const bool adjacent = !lastop && prev;
      switch (t.Type) {
        case TokenType::STRING:
        case TokenType::INTEGER:
        case TokenType::NUMBER:
        case TokenType::BOOLEAN:
          if (adjacent) {
            if (t.Type != TokenType::NUMBER || t.Content.empty() || t.Content[0] != '-') return false;
            ops_.push_back(evalImplicitPlus());
          }
          literal(Value::Of(t));
          lastop = false;
          break;
        case TokenType::VARIABLE:
          // A name with brackets is left to the evaluator, which works out its indices or
          // substring at run time.
          if (adjacent || (i + 1 < tokens.size() && evalIsOpen(*tokens[i + 1]))) return false;
          operand(IntegerExpression::Do::Scalar, static_cast<uint32_t>(i));
          lastop = false;
          break;
        case TokenType::OBRACKET: {
          if (t.Content != "(") break;
          const size_t end = evalClosing(tokens, i + 1);
          if (end == tokens.size()) return false;
          // A group becomes an expression of its own. If it cannot be recorded, only that group
          // runs by tokens and the outer one can still be recorded.
          e_.groups_.push_back(IntegerExpression::Make(tokens.subspan(i + 1, end - i - 1), depth + 1));
          operand(IntegerExpression::Do::Group, static_cast<uint32_t>(e_.groups_.size() - 1));
          i = end;
          lastop = false;
          break;
        }
        case TokenType::OPERATOR:
          if (t.Content == "-" && prev && (prev->Type == TokenType::ASSIGNMENT || prev->Type == TokenType::COMPARITOR))
            literal(Value::Integer(0));  // A = -B
          ops_.push_back(&t);
          lastop = true;
          break;
        case TokenType::LOGIC:
        case TokenType::ASSIGNMENT:
        case TokenType::COMPARITOR:
          ops_.push_back(&t);
          lastop = true;
          break;
        // Functions and extension commands are looked up and called at run time, and a label's
        // line number is likewise asked for then, so none of them is recorded.
        case TokenType::KEYWORD:
        case TokenType::FUNCTION:
        case TokenType::PLUSFUNCTION: return false;
        default:
          if (t.Type == applesoft::kLabelTokenType) return false;
          break;
      }
    }
    return reduce();
  }

 private:
  void operand(IntegerExpression::Do what, uint32_t at) {
    // Each operand gets its own slot in scan order, and pos_ stands in for the evaluator's list of
    // values. The slot number must be noted here before the next line increments it. What at
    // indexes depends on the step: a token, a literal or a group.
    pos_.push_back(e_.slots_);
    e_.steps_.push_back({.what = what, .slot = e_.slots_++, .at = at});
  }
  void literal(Value v) {
    e_.literals_.push_back(std::move(v));
    operand(IntegerExpression::Do::Literal, static_cast<uint32_t>(e_.literals_.size() - 1));
  }

  // The reduction's order, followed on the slots' positions.
  bool reduce() {
    // Nothing is calculated; the steps note which slots meet. For A+2*3 in slots 0, 1 and 2, the *
    // is recorded on 1 and 2, pos_ shrinks to 0, 1, then the + is recorded on 0 and 1, and slot 0
    // is the result.
    while (!ops_.empty()) {
      const auto k = static_cast<size_t>(evalHighest(ops_, ops_.size()));
      const Token& op = *ops_[k];
      ops_.erase(k);
      if (evalIsNot(op)) {
        if (k >= pos_.size()) return false;
        e_.steps_.push_back({.what = IntegerExpression::Do::Not, .slot = pos_[k]});
        continue;
      }
      if (pos_.size() < 2) return false;
      const size_t left = k + 1 < pos_.size() ? k : k - 1;
      e_.steps_.push_back(
          {.what = IntegerExpression::Do::Binary, .slot = pos_[left], .right = pos_[left + 1], .op = &op});
      pos_.erase(pos_.begin() + static_cast<std::ptrdiff_t>(left) + 1);
    }
    if (pos_.size() != 1) return false;
    e_.result_ = pos_[0];
    // Comes last, since it looks through the finished steps, slots and groups.
    e_.numbers_ = numbersOnly();
    return true;
  }

  // The operator as the numbers-only run applies it: arithmetic as evalArithmetic does on two numbers, a
  // comparison as evalCompare does.
  static IntegerExpression::Number numberOf(const Token& op) {
    using N = IntegerExpression::Number;
    // Operators that yield None, such as ^, MOD and the LOGIC ones, keep the whole expression off
    // the numbers-only run.
    const std::string& c = op.Content;
    if (op.Type == TokenType::OPERATOR) {
      if (c == "+") return N::Add;
      if (c == "-") return N::Subtract;
      if (c == "*") return N::Multiply;
      if (c == "/") return N::Divide;
      return N::None;
    }
    if (op.Type != TokenType::ASSIGNMENT && op.Type != TokenType::COMPARITOR) return N::None;
    if (c == ">") return N::Greater;
    if (c == "<") return N::Less;
    if (c == ">=") return N::AtLeast;
    if (c == "<=") return N::AtMost;
    if (c == "<>" || c == "#") return N::Unequal;
    if (c == "=") return N::Equal;
    return N::None;
  }

  bool numbersOnly() {
    // RunNumber works in arrays of exactly this many slots, so a longer expression has to be
    // turned away here.
    if (e_.slots_ > IntegerExpression::kNumberSlots) return false;
    for (IntegerExpression::Step& s : e_.steps_) {
      switch (s.what) {
        case IntegerExpression::Do::Literal: {
          const TokenType t = e_.literals_[s.at].Type;
          if (t != TokenType::NUMBER && t != TokenType::INTEGER) return false;
          break;
        }
        case IntegerExpression::Do::Group:
          if (!e_.groups_[s.at]->numbers_) return false;
          break;
        case IntegerExpression::Do::Binary:
          // Besides judging the step, this stores the decoded operator that RunNumber switches on.
          // Scalars are not judged here, because whether a name has an integer cell is known only
          // at run time.
          s.number = numberOf(*s.op);
          if (s.number == IntegerExpression::Number::None) return false;
          break;
        default: break;
      }
    }
    return true;
  }

  IntegerExpression& e_;
  Ops ops_;
  std::vector<uint16_t> pos_;
};

std::unique_ptr<IntegerExpression> IntegerExpression::Make(std::span<const TokenPtr> tokens, int depth) {
  std::unique_ptr<IntegerExpression> e(new IntegerExpression());
  // Only a view is kept, and the steps point at operator tokens inside it, so the caller's tokens
  // must outlive this expression and stay unchanged.
  e->tokens_ = tokens;
  e->depth_ = depth;
  if (!IntegerExpressionMaker(*e).Make(tokens, depth)) {
    // Making may have stopped halfway, so the partial steps are dropped and Run goes by the flag.
    e->byTokens_ = true;
    e->steps_.clear();
    e->literals_.clear();
    e->groups_.clear();
  }
  return e;
}

namespace {

// A number as evalWhole keeps it: false where it would not be a whole number below 2^53, whose value keeps no text.
bool evalWholeNumber(double v, double& out) {
  // Below 2^53 a double holds each whole number exactly. NaN and infinities fail the comparison
  // and so return false too; out is written in either case.
  out = std::trunc(v);
  return std::fabs(out) < 9007199254740992.0;  // 2^53
}

}  // namespace

bool IntegerExpression::RunNumber(interfaces::Interpretable& ent, double& x, TokenType& type) const {
  // False, here or further down, means that the caller must start again on the full path and
  // ignore x and type. That path also produces the error, if there is one.
  if (!numbers_) return false;
  // Left uninitialised: the operand steps were recorded before the operator steps, so each slot is
  // filled before an operator reads it.
  std::array<double, kNumberSlots> n;
  std::array<TokenType, kNumberSlots> types;
  types::VarManagerVRIM* store = nullptr;
  bool looked = false;
  for (const Step& s : steps_) {
    double& v = n[s.slot];
    switch (s.what) {
      case Do::Literal:
        v = literals_[s.at].Numeric();
        types[s.slot] = literals_[s.at].Type;
        break;
      case Do::Scalar: {
        // The store is looked up at the first scalar and then reused, so an expression without
        // variables does not ask for it.
        if (!looked) {
          store = IntegerStore(ent);
          looked = true;
        }
        const int64_t at = store ? store->IntegerCellOf(*tokens_[s.at]) : -1;
        // Without an integer cell for the name, the numbers-only run gives up and leaves the
        // variable to the full lookup.
        if (at < 0) return false;
        v = ReadIntegerCell(*store, at);
        types[s.slot] = TokenType::INTEGER;
        break;
      }
      case Do::Group:
        if (!groups_[s.at]->RunNumber(ent, v, types[s.slot])) return false;
        break;
      case Do::Not:
        v = std::floor(v) != 0 ? 0 : 1;
        types[s.slot] = TokenType::NUMBER;
        break;
      case Do::Binary: {
        const double y = n[s.right];
        bool ok = true;
        switch (s.number) {
          case Number::Add: ok = evalWholeNumber(v + y, v); break;
          case Number::Subtract: ok = evalWholeNumber(v - y, v); break;
          case Number::Multiply: ok = evalWholeNumber(v * y, v); break;
          // The zero test comes first, so the division is skipped and the full run reports the
          // range error.
          case Number::Divide: ok = y != 0 && evalWholeNumber(v / y, v); break;
          case Number::Greater: v = v > y ? 1 : 0; break;
          case Number::Less: v = v < y ? 1 : 0; break;
          case Number::AtLeast: v = v >= y ? 1 : 0; break;
          case Number::AtMost: v = v <= y ? 1 : 0; break;
          case Number::Unequal: v = v != y ? 1 : 0; break;
          // Only Equal is left for this case, since a step with None would have kept numbers_
          // false.
          default: v = v == y ? 1 : 0; break;
        }
        if (!ok) return false;
        types[s.slot] = TokenType::NUMBER;
        break;
      }
    }
  }
  // Cuts a lone literal such as 2.7 to 2, as the evaluator does at its end; the slot's own type is
  // kept.
  if (!evalWholeNumber(n[result_], x)) return false;
  type = types[result_];
  return true;
}

Error IntegerExpression::Run(DialectAppleInteger& d, interfaces::Interpretable& ent, Value& out) const {
  // This must be tested first, since the steps are empty when the expression runs by tokens.
  if (byTokens_) return Evaluator(d, ent).Run(tokens_, depth_, out);
  double x;
  TokenType type;
  // The quick run over plain doubles is tried first; if it gives up, the same steps are run again
  // below with full Values, which can hold strings and report errors.
  if (RunNumber(ent, x, type)) {
    out.SetInteger(static_cast<int64_t>(x), type);
    return {};
  }
  const dialect::EvaluationAt inside(depth_);
  dialect::SmallVector<Value, 4> values;
  // All slots are created up front because the steps address them by number. Results stay in the
  // left operand's slot and nothing is erased.
  for (uint16_t k = 0; k < slots_; ++k) values.push_back(Value{});
  types::VarManagerVRIM* store = nullptr;
  bool looked = false;
  for (const Step& s : steps_) {
    Value& v = values[s.slot];
    switch (s.what) {
      case Do::Literal: v = literals_[s.at]; break;
      case Do::Scalar: {
        if (!looked) {
          store = IntegerStore(ent);
          looked = true;
        }
        if (const int64_t at = store ? store->IntegerCellOf(*tokens_[s.at]) : -1; at >= 0) {
          v.SetInteger(ReadIntegerCell(*store, at), TokenType::INTEGER);
          break;
        }
        // variable may move its index, so it gets a copy. The maker refused names followed by "(",
        // so only the name itself is read.
        size_t i = s.at;
        if (Error err = Evaluator(d, ent).variable(tokens_, i, depth_, v)) return err;
        break;
      }
      case Do::Group:
        if (Error err = groups_[s.at]->Run(d, ent, v)) return err;
        break;
      case Do::Not: evalNot(v); break;
      case Do::Binary:
        if (Error err = evalApply(*s.op, v, values[s.right])) return err;
        break;
    }
  }
  // The same ending as in Evaluator::Run: truncate, check the range and keep the type.
  out = std::move(values[result_]);
  if (out.IsNumeric()) {
    const TokenType type = out.Type;
    if (Error err = evalWhole(out.Numeric(), out)) return err;
    out.Type = type;
  }
  return {};
}

std::pair<TokenPtr, Error> DialectAppleInteger::ParseTokensForResult(interfaces::Interpretable& ent,
                                                                    const TokenList& tokens) {
  Value v;
  Evaluator e(*this, ent);
  // Starts at dialect::evaluationBase, whereas EvaluateValue starts at 0. A failure returns an
  // UNKNOWN token next to the error, so callers get a token even then.
  if (Error err = e.Run(tokens.Content, dialect::evaluationBase, v)) return {NewToken(TokenType::UNKNOWN, ""), err};
  // An expression that ends without a value gives an UNKNOWN token and no error, so callers have
  // to check the type as well as the error.
  if (v.Type == TokenType::UNKNOWN) return {NewToken(TokenType::UNKNOWN, ""), Error()};
  return {v.ToToken(), Error()};
}

Error DialectAppleInteger::EvaluateValue(interfaces::Interpretable& ent, std::span<const TokenPtr> tokens,
                                         Value& out) {
  Evaluator e(*this, ent);
  // Hands back the Value itself without making a token. After an error, out must not be taken as a
  // result.
  return e.Run(tokens, 0, out);
}

// Returns -1 for an empty list. It shares evalHighest with both reductions, so all of them agree
// on the order of operators.
int DialectAppleInteger::HPOpIndex(const TokenList& ops) { return evalHighest(ops.Content, ops.Content.size()); }

}  // namespace kestrodyn::appleinteger
