// The shell's expression evaluator: one pass turns operands into values and
// collects the operators, then the operator of highest rank, leftmost
// first, is applied until none is left. Two values in a row are added.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/dialect/shell/eval_state.h"
#include "core/dialect/token_classes.h"
#include "core/interfaces/interpretable.h"
#include "core/types/var_manager.h"
#include "core/types/variable.h"
#include "utils/number.h"

namespace kestrodyn::shell {

using dialect::EqualFold;
using dialect::Lower;
using types::NewToken;
using types::Token;
using types::TokenList;
using types::TokenPtr;
using types::TokenType;

namespace {

const Error kDivZero("DIVIDE BY ZERO ERROR");

bool isOpenParen(const TokenPtr& t) { return t && t->Type == TokenType::OBRACKET && t->Content == "("; }
bool isCompare(const TokenPtr& t) {
  return t && (t->Type == TokenType::ASSIGNMENT || t->Type == TokenType::COMPARITOR);
}

int rank(const Token& t) { return dialect::OperatorPriority(t, 600); }

// A logic operand as an integer: texts are 1 when not empty.
int64_t logicInt(const Token& t) {
  if (t.Type == TokenType::STRING) return t.Content.empty() ? 0 : 1;
  return dialect::FlooredInt64(utils::StrToFloat64(t.Content));
}

TokenPtr number(double v) { return NewToken(TokenType::NUMBER, utils::FormatFloat("", v)); }
TokenPtr truth(bool b) { return NewToken(TokenType::NUMBER, b ? "1" : "0"); }

// One step of the reduction: a value, an error, or neither (a quiet end).
struct Step {
  TokenPtr value;
  Error err;
};

Step compare(const Token& op, const Token& a, const Token& b) {
  const std::string& c = op.Content;
  int order = 0;
  if (a.IsNumeric() && b.IsNumeric()) {
    const double x = a.AsNumeric();
    const double y = b.AsNumeric();
    if (c == "=") return {truth(x == y), {}};
    if (c == "<>" || c == "><") return {truth(x != y), {}};
    order = x < y ? -1 : x > y ? 1 : 0;
    // Unordered (NaN) operands satisfy none of the orderings.
    if (std::isnan(x) || std::isnan(y)) return {truth(false), {}};
  } else {
    const int r = a.Content.compare(b.Content);
    order = r < 0 ? -1 : r > 0 ? 1 : 0;
  }
  if (c == ">") return {truth(order > 0), {}};
  if (c == "<") return {truth(order < 0), {}};
  if (c == "=>" || c == ">=") return {truth(order >= 0), {}};
  if (c == "=<" || c == "<=") return {truth(order <= 0), {}};
  if (c == "><" || c == "<>") return {truth(order != 0), {}};
  if (c == "=") return {truth(order == 0), {}};
  return {};
}

// The remainder of the values truncated toward zero, with the sign of x.
Step remainder(double x, double y) {
  const double tx = std::trunc(x);
  const double ty = std::trunc(y);
  if (ty == 0) return {nullptr, kDivZero};
  if (!std::isfinite(tx) || !std::isfinite(ty) || std::fabs(tx) >= 0x1p63 || std::fabs(ty) >= 0x1p63) {
    return {nullptr, Error("ILLEGAL QUANTITY ERROR")};
  }
  const auto ix = static_cast<int64_t>(tx);
  const auto iy = static_cast<int64_t>(ty);
  if (iy == -1) return {number(0), {}};
  return {number(static_cast<double>(ix % iy)), {}};
}

Step arithmetic(const Token& op, const Token& a, const Token& b, std::string& lastText) {
  const std::string& c = op.Content;
  const bool na = a.IsNumeric();
  const bool nb = b.IsNumeric();
  auto text = [&](std::string s, TokenType type = TokenType::STRING) {
    lastText = s;
    return Step{NewToken(type, std::move(s)), {}};
  };
  if (na && nb) {
    const double x = a.AsNumeric();
    const double y = b.AsNumeric();
    if (c == "+") return {number(x + y), {}};
    if (c == "-") return {number(x - y), {}};
    if (c == "*") return {number(x * y), {}};
    if (c == "/") {
      if (y == 0) return {nullptr, kDivZero};
      return {number(x / y), {}};
    }
    if (c == "^") return {number(std::pow(x, y)), {}};
    if (c == "%") return remainder(x, y);
    return {};
  }
  if (c == "+") return text(a.Content + b.Content);
  if (c == "-") return text(lastText);
  if (c == "/") return text("0", TokenType::INTEGER);
  if (c == "*" && na != nb) {
    const Token& s = na ? b : a;
    const double n = std::trunc((na ? a : b).AsNumeric());
    if (!(n >= 1) || s.Content.empty()) return text("");
    if (n * static_cast<double>(s.Content.size()) > static_cast<double>(dialect::kMaxStringLength)) {
      return {nullptr, Error("STRING TOO LONG")};
    }
    std::string out;
    const auto times = static_cast<size_t>(n);
    out.reserve(times * s.Content.size());
    for (size_t k = 0; k < times; ++k) out += s.Content;
    return text(std::move(out));
  }
  return {};
}

}  // namespace

int DialectShell::HPOpIndex(std::span<const TokenPtr> ops) {
  int best = 1;
  int index = -1;
  for (size_t i = 0; i < ops.size(); ++i) {
    if (!ops[i]) continue;
    const int r = rank(*ops[i]);
    if (r > best) {
      best = r;
      index = static_cast<int>(i);
    }
  }
  return index;
}

int DialectShell::DecideValueIndex(int hpop, int count, int values) {
  if (hpop == 0) return 0;
  if (hpop + count - 1 < values) return hpop;
  return values - count;
}

std::pair<TokenPtr, Error> DialectShell::ParseTokensForResult(interfaces::Interpretable& ent,
                                                              const TokenList& tokens) {
  return evaluate(ent, tokens.Content, 0);
}

void DialectShell::Eval::implicitPlus() {
  if (!lastop && lasttok) ops.push_back(NewToken(TokenType::OPERATOR, "+"));
}

std::pair<TokenPtr, Error> DialectShell::Eval::nested(std::span<const TokenPtr> part) {
  return dia.evaluate(ent, part, depth + 1);
}

Collected CollectArguments(TokenSpan tokens, size_t start, Form form) {
  Collected c;
  int level = 1;
  size_t j = start;
  start = std::min(start, tokens.size());
  for (; j < tokens.size(); ++j) {
    const TokenPtr& t = tokens[j];
    if (!t) continue;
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
    if (level == 0 && t->Type == TokenType::SEPARATOR && t->Content == ",") {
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
  const TokenPtr tok = tokens[tidx];
  implicitPlus();
  lastop = false;
  lasttok = tok;
  const std::string name = Lower(tok->Content);
  std::shared_ptr<types::Variable> v;
  if (auto local = ent.GetLocal(); local && local->ContainsKey(name)) {
    v = local->Get(name);
  } else if (ent.ExistsVar(name)) {
    v = ent.GetVar(name);
  }
  const size_t ni = tidx + 1;
  if (!v) {
    values.push_back(!name.empty() && name.back() == '$' ? NewToken(TokenType::STRING, "")
                                                          : NewToken(TokenType::NUMBER, "0"));
    if (ni < tokens.size() && tokens[ni] && tokens[ni]->Type == TokenType::OBRACKET) {
      const Collected c = CollectArguments(tokens, ni + 1, Form::Paren);
      tidx = c.closed ? c.end : tokens.size() - 1;
      lasttok = tokens[tidx];
    }
    return {};
  }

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
    tidx = c.closed ? c.end : tokens.size() - 1;
    lasttok = tokens[tidx];
  }

  TokenPtr value = NewToken(TokenType::UNKNOWN, text);
  switch (v->Kind) {
    case types::VariableType::String:
      value->Type = TokenType::STRING;
      break;
    case types::VariableType::Boolean:
      value->Type = TokenType::BOOLEAN;
      break;
    case types::VariableType::Integer:
      value->Type = TokenType::INTEGER;
      break;
    case types::VariableType::Float:
      value->Type = TokenType::NUMBER;
      break;
    case types::VariableType::Expression: {
      auto r = v->GetContentByIndex(dia.ArrayDimDefault, dia.ArrayDimMax, indices);
      auto inner = dia.Tokenize(runestring::Cast(r ? *r : std::string()));
      auto [result, err] = nested(inner->Content);
      if (err) return err;
      value = result;
      break;
    }
    default:
      break;
  }
  values.push_back(std::move(value));
  return {};
}

Error DialectShell::Eval::subExpression() {
  const Collected c = CollectArguments(tokens, tidx + 1, Form::Paren);
  if (!c.closed) return Error("SYNTAX ERROR");
  auto [v, err] = nested(c.tokens);
  if (err) return err;
  values.push_back(v);
  tidx = c.end;
  lasttok = tokens[tidx];
  lastop = false;
  return {};
}

std::pair<TokenPtr, Error> DialectShell::evaluate(interfaces::Interpretable& ent, std::span<const TokenPtr> tokens,
                                                  int depth) {
  const TokenPtr result = NewToken(TokenType::UNKNOWN, "");
  auto quiet = [&] { return std::pair<TokenPtr, Error>{result, {}}; };
  auto fail = [&](Error err) { return std::pair<TokenPtr, Error>{result, std::move(err)}; };
  // Brackets, calls and expression variables nest through here.
  if (depth > dialect::kMaxFormulaDepth) return fail(Error("FORMULA TOO COMPLEX"));
  if (tokens.empty()) return quiet();

  Eval e{.dia = *this, .ent = ent, .tokens = tokens, .depth = depth};
  if (tokens[0] && tokens[0]->Type == TokenType::OPERATOR) e.values.push_back(NewToken(TokenType::INTEGER, "0"));

  for (e.tidx = 0; e.tidx < tokens.size(); ++e.tidx) {
    const TokenPtr& tok = tokens[e.tidx];
    if (!tok) continue;
    Error err;
    switch (tok->Type) {
      case TokenType::STRING:
      case TokenType::INTEGER:
      case TokenType::NUMBER:
      case TokenType::BOOLEAN:
        e.implicitPlus();
        e.values.push_back(tok);
        e.lastop = false;
        e.lasttok = tok;
        break;
      case TokenType::ASSIGNMENT:
      case TokenType::COMPARITOR:
      case TokenType::LOGIC:
        e.ops.push_back(tok);
        e.lastop = true;
        e.lasttok = tok;
        break;
      case TokenType::OPERATOR: {
        const bool afterCompare = isCompare(e.lasttok);
        // A minus after a comparison negates: a = -b compares a with 0 - b.
        if (afterCompare && tok->Content == "-") e.values.push_back(NewToken(TokenType::NUMBER, "0"));
        if (e.lastop && e.lasttok && e.lasttok->Content == "+" && tok->Content == "+") break;
        if (e.lastop && afterCompare && tok->Content == "+") break;
        e.ops.push_back(tok);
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
    if (err) return fail(std::move(err));
    if (e.quit) return quiet();
  }

  std::string lastText;
  auto& values = e.values;
  auto& ops = e.ops;
  while (!ops.empty()) {
    const int i = HPOpIndex(ops);
    if (i < 0) break;
    const TokenPtr op = ops[static_cast<size_t>(i)];
    ops.erase(ops.begin() + i);
    const int n = static_cast<int>(values.size());
    auto take = [&](int k) {
      TokenPtr t = values[static_cast<size_t>(k)];
      values.erase(values.begin() + k);
      return t;
    };
    int k = 0;
    Step step;
    if (op->Type == TokenType::LOGIC) {
      const std::string word = Lower(op->Content);
      if (word == "not") {
        if (n < 1) return quiet();
        k = DecideValueIndex(i, 1, n);
        step.value = truth(logicInt(*take(k)) == 0);
      } else {
        if (n < 2) return quiet();
        k = DecideValueIndex(i, 2, n);
        const TokenPtr a = take(k);
        const TokenPtr b = take(k);
        const int64_t x = logicInt(*a);
        const int64_t y = logicInt(*b);
        if (word == "and") {
          step.value = truth(x != 0 && y != 0);
        } else if (word == "or") {
          step.value = truth(x != 0 || y != 0);
        } else {
          step.value = NewToken(TokenType::NUMBER, utils::IntToStr(x ^ y));
        }
      }
    } else if (op->Type == TokenType::COMPARITOR || op->Type == TokenType::ASSIGNMENT ||
               op->Type == TokenType::OPERATOR) {
      if (n < 2) return quiet();
      k = DecideValueIndex(i, 2, n);
      const TokenPtr a = take(k);
      const TokenPtr b = take(k);
      step = op->Type == TokenType::OPERATOR ? arithmetic(*op, *a, *b, lastText) : compare(*op, *a, *b);
      if (step.err) return fail(std::move(step.err));
    } else {
      continue;
    }
    if (!step.value) return quiet();
    values.insert(values.begin() + k, std::move(step.value));
  }

  if (values.size() != 1) return quiet();
  const TokenPtr& v = values[0];
  TokenPtr out = NewToken(v->Type, v->Content);
  if (out->Type == TokenType::NUMBER) out->Content = utils::StrToFloatStr(out->Content);
  return {out, {}};
}

}  // namespace kestrodyn::shell
