// The shell's expression evaluator: one pass turns operands into values and
// collects the operators, then the operator of highest rank, leftmost
// first, is applied until none is left. Two values in a row are added.
//
// Operands are values, not tokens: a number is carried as its double, which
// is what its shortest text reads back as, so only a result that no double
// holds (an infinity, NaN) is kept as its text; a token is made only for the
// value handed out.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/dialect/applesoft/variable_access.h"
#include "core/dialect/dialect.h"
#include "core/dialect/shell/eval_state.h"
#include "core/dialect/token_classes.h"
#include "core/interfaces/interpretable.h"
#include "core/types/var_manager.h"
#include "core/types/variable.h"
#include "utils/number.h"

namespace kestrodyn::shell {

using dialect::EqualFold;
using dialect::Lower;
using dialect::Value;
using types::NewToken;
using types::Token;
using types::TokenList;
using types::TokenPtr;
using types::TokenType;

namespace {

const Error kDivZero("DIVIDE BY ZERO ERROR");
// Lives as long as the program, since the operator stack holds bare pointers to tokens and this
// one belongs to no token list.
const Token kImpliedPlus{.Content = "+", .Type = TokenType::OPERATOR, .List = nullptr};

bool isOpenParen(const TokenPtr& t) { return t && t->Type == TokenType::OBRACKET && t->Content == "("; }
bool isCompare(const Token* t) {
  return t && (t->Type == TokenType::ASSIGNMENT || t->Type == TokenType::COMPARITOR);
}

int rank(const Token& t) { return dialect::OperatorPriority(t, 600); }

// A logic operand as an integer: texts are 1 when not empty, anything else its content read as a number.
int64_t logicInt(const Value& v) {
  // A text counts by its length alone: "0" is 1, and only the empty text is 0.
  if (v.Type == TokenType::STRING) return v.Text.empty() ? 0 : 1;
  if (v.Form == dialect::NumberText::Kept) return dialect::FlooredInt64(utils::StrToFloat64(v.Text));
  return dialect::FlooredInt64(v.Number);
}

// A number result as its shortest text reads back: itself, or what the text of a non-finite one reads as.
Value number(double v) {
  if (!std::isfinite(v)) return Value::Kept(TokenType::NUMBER, utils::FormatFloat("", v));
  return Value{.Type = TokenType::NUMBER, .Form = dialect::NumberText::Plain, .Number = v};
}
Value truth(bool b) { return Value::Integer(b ? 1 : 0); }

// One step of the reduction: a value, an error, or neither (a quiet end).
struct Step {
  Value value{};
  bool made = false;
  Error err{};
};

Step made(Value v) { return Step{.value = std::move(v), .made = true}; }

Step compare(const Token& op, const Value& a, const Value& b) {
  const std::string& c = op.Content;
  int order = 0;
  // Values are compared as numbers only when both sides are numeric. Otherwise both contents are
  // compared as text, character by character, so the text "10" comes before the text "9".
  if (a.IsNumeric() && b.IsNumeric()) {
    const double x = a.Numeric();
    const double y = b.Numeric();
    // Equality is settled before the NaN test below and follows the rules of doubles: NaN = NaN
    // gives 0 and NaN <> 1 gives 1.
    if (c == "=") return made(truth(x == y));
    if (c == "<>" || c == "><") return made(truth(x != y));
    order = x < y ? -1 : x > y ? 1 : 0;
    // Unordered (NaN) operands satisfy none of the orderings.
    if (std::isnan(x) || std::isnan(y)) return made(truth(false));
  } else {
    // One scratch string for each side, because both contents are in use at the same time during
    // the comparison.
    std::string sa, sb;
    const int r = a.ContentRef(sa).compare(b.ContentRef(sb));
    order = r < 0 ? -1 : r > 0 ? 1 : 0;
  }
  if (c == ">") return made(truth(order > 0));
  if (c == "<") return made(truth(order < 0));
  if (c == "=>" || c == ">=") return made(truth(order >= 0));
  if (c == "=<" || c == "<=") return made(truth(order <= 0));
  if (c == "><" || c == "<>") return made(truth(order != 0));
  if (c == "=") return made(truth(order == 0));
  // An operator text that matches none of the above makes no value, which evaluate turns into a
  // quiet end.
  return {};
}

// The remainder of the values truncated toward zero, with the sign of x.
Step remainder(double x, double y) {
  // Both sides lose their fraction first: 7.9 % 3 is 7 % 3, which is 1, and -7 % 3 is -1. A
  // divisor such as 0.5 becomes 0 and gives the division error.
  const double tx = std::trunc(x);
  const double ty = std::trunc(y);
  if (ty == 0) return {.err = kDivZero};
  // Converting a double outside the range of int64_t is undefined, so infinities, NaN and
  // magnitudes from 2^63 up must be refused before the casts.
  if (!std::isfinite(tx) || !std::isfinite(ty) || std::fabs(tx) >= 0x1p63 || std::fabs(ty) >= 0x1p63) {
    return {.err = Error("ILLEGAL QUANTITY ERROR")};
  }
  const auto ix = static_cast<int64_t>(tx);
  const auto iy = static_cast<int64_t>(ty);
  if (iy == -1) return made(number(0));
  return made(number(static_cast<double>(ix % iy)));
}

Step arithmetic(const Token& op, const Value& a, const Value& b, std::string& lastText) {
  const std::string& c = op.Content;
  const bool na = a.IsNumeric();
  const bool nb = b.IsNumeric();
  auto text = [&](std::string s, TokenType type = TokenType::STRING) {
    // Each text result is also remembered in lastText, which evaluate keeps for the whole
    // reduction, because a later "-" on texts hands it out again.
    lastText = s;
    return made(Value::Kept(type, std::move(s)));
  };
  if (na && nb) {
    const double x = a.Numeric();
    const double y = b.Numeric();
    if (c == "+") return made(number(x + y));
    if (c == "-") return made(number(x - y));
    if (c == "*") return made(number(x * y));
    if (c == "/") {
      if (y == 0) return {.err = kDivZero};
      return made(number(x / y));
    }
    if (c == "^") return made(number(std::pow(x, y)));
    if (c == "%") return remainder(x, y);
    return {};
  }
  std::string sa, sb;
  if (c == "+") return text(a.ContentRef(sa) + b.ContentRef(sb));
  // With a text on either side, "-" ignores both operands and repeats the last text result of this
  // evaluation. If "a" + "b" was applied just before, the result is "ab"; with no earlier text
  // result it is empty.
  if (c == "-") return text(lastText);
  if (c == "/") return text("0", TokenType::INTEGER);
  // Repetition takes the text and the count in either order: "ab" * 3.7 and 3.7 * "ab" both give
  // "ababab". Two texts match no case and make no value.
  if (c == "*" && na != nb) {
    const std::string& s = (na ? b : a).ContentRef(sa);
    const double n = std::trunc((na ? a : b).Numeric());
    // Written as a negation so that a NaN count also gives the empty text. Leaving early on an
    // empty text keeps a huge count from running the loop for nothing.
    if (!(n >= 1) || s.empty()) return text("");
    // The length is worked out in doubles, before the count is cast to size_t, so a huge or
    // infinite count ends in this error instead of overflowing.
    if (n * static_cast<double>(s.size()) > static_cast<double>(dialect::kMaxStringLength)) {
      return {.err = Error("STRING TOO LONG")};
    }
    std::string out;
    const auto times = static_cast<size_t>(n);
    out.reserve(times * s.size());
    for (size_t k = 0; k < times; ++k) out += s;
    return text(std::move(out));
  }
  return {};
}

// The value the evaluator hands out: the value as the token it becomes reads, a number's text made its shortest.
Value Handed(const Value& v) {
  // Only a NUMBER is brought to its shortest form. The other types keep their content, except that
  // TokenValue reads an empty INTEGER as 0.
  if (v.Type != TokenType::NUMBER) {
    std::string scratch;
    return TokenValue(v.Type, v.ContentRef(scratch));
  }
  return number(v.Form == dialect::NumberText::Kept ? utils::StrToFloat64(v.Text) : v.Number);
}

// The leftmost of the highest rank above 1, from the ranks the operators were given.
template <class RankAt>
int HighestRank(size_t n, RankAt rankAt) {
  // Starting at 1 means that operators ranked 1 or lower are never chosen; if there are no others,
  // the result is -1. The strict comparison below keeps the leftmost of equals: ranks 500, 600,
  // 600 give index 1.
  int best = 1;
  int index = -1;
  for (size_t i = 0; i < n; ++i) {
    const int r = rankAt(i);
    if (r > best) {
      best = r;
      index = static_cast<int>(i);
    }
  }
  return index;
}

}  // namespace

Value TokenValue(TokenType type, std::string content) {
  if (content.empty() && (type == TokenType::NUMBER || type == TokenType::INTEGER)) content = "0";
  return Value::Kept(type, std::move(content));
}

TokenPtr ValueToken(const Value& v) {
  std::string scratch;
  return NewToken(v.Type, v.ContentRef(scratch));
}

int DialectShell::HPOpIndex(std::span<const TokenPtr> ops) {
  // A null entry counts as rank 0 and so is never chosen. The evaluator works from the ranks
  // stored by pushOp instead of calling this.
  return HighestRank(ops.size(), [&](size_t i) { return ops[i] ? rank(*ops[i]) : 0; });
}

int DialectShell::DecideValueIndex(int hpop, int count, int values) {
  if (hpop == 0) return 0;
  // Normally operator i takes its operands from value i on: operator 1 of three values takes
  // values 1 and 2. Where that would run past the end, the last count values are used: operator 2
  // with three values also gets 1. Callers must make sure there are at least count values.
  if (hpop + count - 1 < values) return hpop;
  return values - count;
}

std::pair<TokenPtr, Error> DialectShell::ParseTokensForResult(interfaces::Interpretable& ent,
                                                              const TokenList& tokens) {
  Value v;
  bool quiet = false;
  if (Error err = evaluate(ent, tokens.Content, dialect::evaluationBase, v, quiet))
    return {NewToken(TokenType::UNKNOWN, ""), err};
  // A quiet end gives the same empty UNKNOWN token as a failure but no error, so a caller must
  // look at the token's type as well as at the error.
  if (quiet) return {NewToken(TokenType::UNKNOWN, ""), {}};
  return {ValueToken(v), {}};
}

void DialectShell::Eval::implicitPlus() {
  // Adds the plus only when something came before and it was not an operator, so 2 3 becomes 2 + 3
  // and "a" "b" becomes "ab". It has to run before the new operand updates lastop and lasttok,
  // which it reads.
  if (!lastop && lasttok) pushOp(&kImpliedPlus);
}

void DialectShell::Eval::pushOp(const Token* t) { ops.push_back(Op{.token = t, .rank = rank(*t)}); }

Error DialectShell::Eval::nested(std::span<const TokenPtr> part, Value& out) {
  bool quiet = false;
  if (Error err = dia.evaluate(ent, part, depth + 1, out, quiet)) return err;
  // A quiet inner end still counts as an operand here, as an empty UNKNOWN value. Empty brackets
  // thus keep their place on the value stack, and the operators around them still find two
  // operands.
  if (quiet) out = Value::Kept(TokenType::UNKNOWN, "");
  return {};
}

Collected CollectArguments(TokenSpan tokens, size_t start, Form form) {
  Collected c;
  // The caller has already passed the opener, so the count starts at 1. In ( 1 + abs( 2 ) ) it
  // goes to 2 at "abs(", back to 1 at the first closer and to 0 at the second.
  int level = 1;
  size_t j = start;
  // Keeps the view below within the list when the start lies past its end; the result is then
  // empty.
  start = std::min(start, tokens.size());
  for (; j < tokens.size(); ++j) {
    const TokenPtr& t = tokens[j];
    if (!t) continue;
    // A function token opens a level by itself, because its word carries the bracket, as in
    // "abs("; no separate bracket token follows to be counted. In brace form, an extension
    // function token counts the same way.
    const bool opens = form == Form::Paren
                           ? (t->Type == TokenType::OBRACKET && t->Content == "(") || t->Type == TokenType::FUNCTION
                           : (t->Type == TokenType::OBRACKET && t->Content == "{") ||
                                 t->Type == TokenType::PLUSFUNCTION;
    const bool closes = t->Type == TokenType::CBRACKET && t->Content == (form == Form::Paren ? ")" : "}");
    if (opens) ++level;
    if (closes) --level;
    if (level == 0) {
      c.closed = true;
      break;
    }
  }
  c.end = j;
  c.tokens = tokens.subspan(start, std::min(j, tokens.size()) - start);
  return c;
}

std::vector<TokenSpan> SplitArguments(TokenSpan tokens) {
  std::vector<TokenSpan> pieces;
  size_t from = 0;
  int level = 0;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const TokenPtr& t = tokens[i];
    if (!t) continue;
    // Only a comma at level 0 splits: max( 1 , 2 ) , 3 gives two pieces, the first with its inner
    // comma. The pieces are views, so the token list must outlive them.
    if (level == 0 && t->Type == TokenType::SEPARATOR && t->Content == ",") {
      // Two commas in a row, or one at the start, leave nothing between them and add no piece: 1 ,
      // , 2 gives two pieces, so a piece's position need not match its place among the commas.
      if (i > from) pieces.push_back(tokens.subspan(from, i - from));
      from = i + 1;
      continue;
    }
    if ((t->Type == TokenType::OBRACKET && t->Content == "(") || t->Type == TokenType::FUNCTION) ++level;
    if (t->Type == TokenType::CBRACKET && t->Content == ")") --level;
  }
  if (tokens.size() > from) pieces.push_back(tokens.subspan(from));
  return pieces;
}

Error DialectShell::Eval::variable() {
  const Token* tok = tokens[tidx].get();
  implicitPlus();
  lastop = false;
  lasttok = tok;
  // A simple variable of an Applesoft store, read where the store found it last, is the value its text reads as.
  if (tidx + 1 >= tokens.size() || !isOpenParen(tokens[tidx + 1])) {
    Value fast;
    if (applesoft::ReadScalarFast(applesoft::FastStore(ent), *tok, applesoft::KindOfName(tok->Content), fast)) {
      values.push_back(std::move(fast));
      return {};
    }
  }
  const std::string name = Lower(tok->Content);
  std::shared_ptr<types::Variable> v;
  // In this lookup, a local hides a global of the same name. Both are asked for the lower-case
  // name.
  if (const auto& local = ent.GetLocal(); local && local->ContainsKey(name)) {
    v = local->Get(name);
  } else if (ent.ExistsVar(name)) {
    v = ent.GetVar(name);
  }
  const size_t ni = tidx + 1;
  if (!v) {
    // An unset variable is no error: a name ending in "$" reads as the empty text, any other as 0.
    values.push_back(!name.empty() && name.back() == '$' ? Value::String("") : TokenValue(TokenType::NUMBER, "0"));
    if (ni < tokens.size() && tokens[ni] && tokens[ni]->Type == TokenType::OBRACKET) {
      // The subscript of an unset variable is skipped without being evaluated. Left in place, the
      // main loop would take the bracket as an operand of its own.
      const Collected c = CollectArguments(tokens, ni + 1, Form::Paren);
      tidx = c.closed ? c.end : tokens.size() - 1;
      lasttok = tokens[tidx].get();
    }
    return {};
  }

  // Stays at element 0 when no subscript is given; the expression case below reads its content
  // through it.
  std::vector<int64_t> indices{0};
  std::string text;
  const bool indexed = ni < tokens.size() && isOpenParen(tokens[ni]);
  if (!indexed) {
    if (!v->AssumeLowIndex) return Error(v->Name + " requires index");
    auto r = v->GetContentScalar();
    if (r) text = *r;
  } else {
    const Collected c = CollectArguments(tokens, ni + 1, Form::Paren);
    auto [idx, err] = dialect::SubscriptIndices(ent, c.tokens, 0, c.tokens.size());
    if (err) return err;
    indices = std::move(idx);
    auto r = v->GetContentByIndex(dia.ArrayDimDefault, dia.ArrayDimMax, indices);
    if (r) text = *r;
    // An unclosed subscript takes the rest of the tokens. Then tidx stops at the last one, so the
    // main loop's increment ends the pass.
    tidx = c.closed ? c.end : tokens.size() - 1;
    lasttok = tokens[tidx].get();
  }

  // The value of a token made as UNKNOWN and given the variable's type afterwards: its text as it is.
  TokenType type = TokenType::UNKNOWN;
  switch (v->Kind) {
    case types::VariableType::String: type = TokenType::STRING; break;
    case types::VariableType::Boolean: type = TokenType::BOOLEAN; break;
    case types::VariableType::Integer: type = TokenType::INTEGER; break;
    case types::VariableType::Float: type = TokenType::NUMBER; break;
    case types::VariableType::Expression: {
      auto r = v->GetContentByIndex(dia.ArrayDimDefault, dia.ArrayDimMax, indices);
      // The stored text is read and evaluated anew each time the variable is used. The nested call
      // goes one level deeper, so an expression that names itself ends in FORMULA TOO COMPLEX
      // instead of recursing without end.
      auto inner = dia.Tokenize(runestring::Cast(r ? *r : std::string()));
      Value result;
      if (Error err = nested(inner->Content, result)) return err;
      values.push_back(std::move(result));
      return {};
    }
    default:
      break;
  }
  values.push_back(Value::Kept(type, std::move(text)));
  return {};
}

Error DialectShell::Eval::subExpression() {
  const Collected c = CollectArguments(tokens, tidx + 1, Form::Paren);
  // Unlike a variable's subscript, a bracket that never closes is an error here.
  if (!c.closed) return Error("SYNTAX ERROR");
  Value v;
  if (Error err = nested(c.tokens, v)) return err;
  values.push_back(std::move(v));
  tidx = c.end;
  // With the closer as last token and lastop cleared, a plain operand that follows is added: (2) 3
  // gives 5.
  lasttok = tokens[tidx].get();
  lastop = false;
  return {};
}

// The first loop fills the value and operator stacks from left to right; the second reduces them
// to one value. It ends in one of three ways: an error, quiet set with no value, or the result in
// out. Each nested bracket or expression variable comes back here with its own Eval and a depth
// one higher.
Error DialectShell::evaluate(interfaces::Interpretable& ent, std::span<const TokenPtr> tokens, int depth,
                             Value& out, bool& quiet) {
  quiet = false;
  // Brackets, calls and expression variables nest through here.
  if (depth > dialect::kMaxFormulaDepth) return Error("FORMULA TOO COMPLEX");
  if (tokens.empty()) {
    quiet = true;
    return {};
  }
  const dialect::EvaluationAt inside(depth);

  Eval e{.dia = *this, .ent = ent, .tokens = tokens, .depth = depth};
  // Gives a leading sign its left operand: -5 is worked out as 0 - 5. Logic words are not
  // included, so a leading "not" gets no extra value.
  if (tokens[0] && tokens[0]->Type == TokenType::OPERATOR) e.values.push_back(TokenValue(TokenType::INTEGER, "0"));

  for (e.tidx = 0; e.tidx < tokens.size(); ++e.tidx) {
    const Token* tok = tokens[e.tidx].get();
    if (!tok) continue;
    Error err;
    switch (tok->Type) {
      case TokenType::STRING:
      case TokenType::INTEGER:
      case TokenType::NUMBER:
      case TokenType::BOOLEAN:
        e.implicitPlus();
        e.values.push_back(Value::Of(*tok));
        e.lastop = false;
        e.lasttok = tok;
        break;
      case TokenType::ASSIGNMENT:
      case TokenType::COMPARITOR:
      case TokenType::LOGIC:
        e.pushOp(tok);
        e.lastop = true;
        e.lasttok = tok;
        break;
      case TokenType::OPERATOR: {
        const bool afterCompare = isCompare(e.lasttok);
        // A minus after a comparison negates: a = -b compares a with 0 - b.
        if (afterCompare && tok->Content == "-") e.values.push_back(TokenValue(TokenType::NUMBER, "0"));
        // A doubled plus counts once: 1 + + 2 has two values and needs a single operator. A second
        // one would later find too few values and end the evaluation quietly.
        if (e.lastop && e.lasttok && e.lasttok->Content == "+" && tok->Content == "+") break;
        // Likewise a plus right after a comparison has no left operand, so a = + b is read as a =
        // b.
        if (e.lastop && afterCompare && tok->Content == "+") break;
        e.pushOp(tok);
        e.lastop = true;
        e.lasttok = tok;
        break;
      }
      case TokenType::KEYWORD:
        if (EqualFold(tok->Content, "fn")) {
          err = e.callUser();
        } else {
          e.lasttok = tok;
        }
        break;
      case TokenType::PLUSFUNCTION:
        err = e.callExtension();
        break;
      case TokenType::FUNCTION:
        err = e.callBuiltin();
        break;
      case TokenType::VARIABLE:
        err = e.variable();
        break;
      case TokenType::OBRACKET:
        if (tok->Content == "(") {
          err = e.subExpression();
        } else {
          e.lasttok = tok;
        }
        break;
      default:
        e.lasttok = tok;
        break;
    }
    if (err) return err;
    if (e.quit) {
      quiet = true;
      return {};
    }
  }

  std::string lastText;
  auto& values = e.values;
  auto& ops = e.ops;
  // With "*" ranked above "+", 1 + 2 * 3 starts as values 1, 2, 3 and operators + and *. Operator
  // 1 takes values 1 and 2 and puts 6 in their place; operator 0 then adds 1 and 6, leaving 7.
  // Each two-operand step removes one operator and one value, which keeps the positions in line.
  while (!ops.empty()) {
    const int i = HighestRank(ops.size(), [&](size_t k) { return ops[k].rank; });
    // What is left ranks too low to be applied; the count of values after the loop then decides
    // the outcome.
    if (i < 0) break;
    // Refers to the token itself, not to the stack entry, so it stays valid after the erase on the
    // next line.
    const Token& op = *ops[static_cast<size_t>(i)].token;
    ops.erase(static_cast<size_t>(i));
    const int n = static_cast<int>(values.size());
    int k = 0;
    Step step;
    if (op.Type == TokenType::LOGIC) {
      const std::string word = Lower(op.Content);
      if (word == "not") {
        // A missing operand is a quiet end here and in the cases below, not an error, so an
        // unfinished 2 + yields no value.
        if (n < 1) {
          quiet = true;
          return {};
        }
        // Takes one value only: in a and not b, "not" is operator 1 of two values and so picks b.
        k = DecideValueIndex(i, 1, n);
        step = made(truth(logicInt(values[static_cast<size_t>(k)]) == 0));
        values.erase(static_cast<size_t>(k));
      } else {
        if (n < 2) {
          quiet = true;
          return {};
        }
        k = DecideValueIndex(i, 2, n);
        const int64_t x = logicInt(values[static_cast<size_t>(k)]);
        const int64_t y = logicInt(values[static_cast<size_t>(k) + 1]);
        // After the first erase the second operand has moved down to k, so the same index is
        // erased twice. Both were read beforehand.
        values.erase(static_cast<size_t>(k));
        values.erase(static_cast<size_t>(k));
        if (word == "and") {
          step = made(truth(x != 0 && y != 0));
        } else if (word == "or") {
          step = made(truth(x != 0 || y != 0));
        } else {
          // Every other logic word is a bitwise exclusive or, and unlike "and" and "or" its result
          // is not reduced to 0 or 1: 5 and 3 give 6.
          step = made(Value::Integer(x ^ y));
        }
      }
    } else if (op.Type == TokenType::COMPARITOR || op.Type == TokenType::ASSIGNMENT ||
               op.Type == TokenType::OPERATOR) {
      if (n < 2) {
        quiet = true;
        return {};
      }
      k = DecideValueIndex(i, 2, n);
      const Value& a = values[static_cast<size_t>(k)];
      const Value& b = values[static_cast<size_t>(k) + 1];
      step = op.Type == TokenType::OPERATOR ? arithmetic(op, a, b, lastText) : compare(op, a, b);
      if (step.err) return step.err;
      // The operands are references into the value stack, so they may be removed only once the
      // step has its result.
      values.erase(static_cast<size_t>(k));
      values.erase(static_cast<size_t>(k));
    } else {
      continue;
    }
    if (!step.made) {
      quiet = true;
      return {};
    }
    // The result goes where its first operand stood, so the remaining operators still find their
    // values by position.
    values.insert(static_cast<size_t>(k), std::move(step.value));
  }

  // No value at all, or several that no operator joined, is also a quiet end; out is written only
  // when exactly one is left.
  if (values.size() != 1) {
    quiet = true;
    return {};
  }
  out = Handed(values[0]);
  return {};
}

}  // namespace kestrodyn::shell
