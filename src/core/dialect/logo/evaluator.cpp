// The Logo expression evaluator: a scan that sorts the tokens into levels of values and operators, a reduction of
// each level by operator precedence, and the result assembled from what the levels hold.
#include <cmath>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/dialect/logo/dialect_logo.h"
#include "core/dialect/logo/evaluator_state.h"
#include "core/dialect/logo/value_support.h"
#include "core/dialect/token_classes.h"
#include "core/interfaces/interpretable.h"
#include "utils/number.h"

namespace kestrodyn::logo {

namespace {

using namespace std::string_view_literals;

using types::NewToken;
using types::Token;
using types::TokenPtr;
using types::TokenType;

// The scan returns this one, for a command word inside an expression or a "(" that has no matching
// ")".
const Error kSyntax("SYNTAX ERROR");
// Returned when an operator has no result for the operands it was given, such as a word minus a
// number; the reduction and the short path for simple expressions both use it.
const Error kSyntaxMixed("Syntax error");
const Error kTooDeep("LIST TOO DEEP");

// Inside an expression an ASSIGNMENT token compares exactly as a COMPARITOR does; nothing is
// assigned here.
bool isComparison(const Token& t) { return t.Type == TokenType::ASSIGNMENT || t.Type == TokenType::COMPARITOR; }

// A truth value read as AsInteger reads it, without writing into the token.
int64_t truthOf(const Token& t) {
  // A word is true as soon as it has any text, so the STRING "0" is true while the NUMBER 0 is
  // false.
  if (t.Type == TokenType::STRING) return t.Content.empty() ? 0 : 1;
  if (t.Content.empty()) return 0;
  return dialect::FlooredInt64(t.Parsed());
}

// A number toward zero as a 64-bit integer, saturated (NaN as 0).
int64_t truncatedInt64(double v) {
  // Casting a NaN or an out-of-range double to int64_t is undefined, so these cases must be
  // settled before the cast. The upper test is >= because its bound is 2^63, one more than
  // INT64_MAX.
  if (std::isnan(v)) return 0;
  if (v >= 9.2233720368547758e18) return INT64_MAX;
  if (v <= -9.2233720368547758e18) return INT64_MIN;
  return static_cast<int64_t>(v);
}

// The debug form of an input list: quoted words, command and reporter names in capitals, lists bracketed.
std::string debugText(std::span<const TokenPtr> tokens) {
  // Built only for the debug log. Lists recurse, and a LIST token without a list prints as "[]".
  std::string out;
  for (const TokenPtr& t : tokens) {
    if (!out.empty()) out += ' ';
    switch (t->Type) {
      case TokenType::STRING: out += "\"" + t->Content; break;
      case TokenType::KEYWORD:
      case TokenType::FUNCTION:
      case TokenType::DYNAMICKEYWORD: out += dialect::Upper(t->Content); break;
      case TokenType::LIST: out += "[" + (t->List ? debugText(t->List->Content) : std::string()) + "]"; break;
      default: out += t->Content;
    }
  }
  return out;
}

// What one operator yields: a value, an error, or flag alone. Callers test err first, then flag,
// and may use value only when neither is set.
struct Outcome {
  TokenPtr value{};  // none with flag set: the operator has no result
  Error err{};
  bool flag = false;
};

// A NUMBER token of the value and its text; every arithmetic result and comparison makes one.
TokenPtr numberToken(double v, std::string_view text) {
  auto t = types::MakeToken();
  t->Content.append(text);
  t->Type = TokenType::NUMBER;
  t->Number = v;
  t->HasNumber = true;
  return t;
}

// Makes the result token of arithmetic. An infinite result is refused here, so overflow in +, -,
// *, / or ^ ends the evaluation with an error. The stored number is rounded to nine digits, while
// the text is formatted from the unrounded value.
Outcome numeric(double v) {
  if (std::isinf(v)) return {.err = Error("NUMBER TOO BIG")};
  char text[utils::kAppleNumberChars];
  return {.value = numberToken(utils::RoundNineDigits(v), std::string_view(text, utils::FloatToCharsApple(v, text)))};
}

// Makes a STRING result and enforces the length bound. Callers that build long texts test the size
// beforehand as well, so that an oversized text is never assembled.
Outcome text(std::string s) {
  if (s.size() > dialect::kMaxStringLength) return {.err = Error("STRING TOO LONG")};
  return {.value = NewToken(TokenType::STRING, std::move(s))};
}

// Picks the operation by the operator's single character; a longer text falls to the default and
// has no result. The operand types then decide between numeric work, work on words, and no result
// at all.
Outcome arithmetic(const Token& op, const Token& a, const Token& b) {
  const bool an = a.IsNumeric();
  const bool bn = b.IsNumeric();
  const double aa = an ? a.Parsed() : a.AsNumeric64();
  const double bb = bn ? b.Parsed() : b.AsNumeric64();
  const std::string& o = op.Content;
  switch (o.size() == 1 ? o[0] : '\0') {
    case '+':
      if (an && bn) return numeric(aa + bb);
      // Reached when either operand is not numeric: + then joins the two texts, so a word ab and
      // the number 1 give ab1.
      if (a.Content.size() + b.Content.size() > dialect::kMaxStringLength) return {.err = Error("STRING TOO LONG")};
      return text(a.Content + b.Content);
    case '-':
      if (an && bn) return numeric(aa - bb);
      return {.flag = true};
    case '*': {
      if (an && bn) return numeric(aa * bb);
      if (!an && !bn) return {.flag = true};
      // A word times a number repeats the word, whichever side the number is on. The count is cut
      // toward zero, so ab * 2.9 gives abab.
      const Token& word = an ? b : a;
      const double times = std::trunc(an ? a.AsNumeric() : b.AsNumeric());
      // Written as a negated >= so that a NaN count also ends here, along with zero, negative and
      // fractional counts below 1.
      if (!(times >= 1) || word.Content.empty()) return text("");
      // Compared in doubles before anything is cast or built. The word has at least one character,
      // so a count that passes is no larger than the length bound and fits the int64_t loop below.
      if (times * static_cast<double>(word.Content.size()) > static_cast<double>(dialect::kMaxStringLength))
        return {.err = Error("STRING TOO LONG")};
      std::string out;
      for (int64_t k = 0; k < static_cast<int64_t>(times); k++) out += word.Content;
      return text(std::move(out));
    }
    case '/':
      if (!(an && bn)) return {.flag = true};
      if (bb == 0) return {.err = Error("DIVIDE BY ZERO ERROR")};
      return numeric(aa / bb);
    case '^':
      if (!(an && bn)) return {.flag = true};
      return numeric(std::pow(aa, bb));
    case '%': {
      if (!(an && bn)) return {.flag = true};
      // Both operands lose their fraction before the division, so 7.9 % 3 is 7 % 3 = 1. The sign
      // follows the left operand: -7 % 3 is -1.
      const int64_t x = truncatedInt64(aa);
      const int64_t y = truncatedInt64(bb);
      // Tested after truncation, so a divisor such as 0.5 counts as zero too.
      if (y == 0) return {.err = Error("DIVIDE BY ZERO ERROR")};
      // INT64_MIN % -1 overflows in C++, and any integer leaves remainder 0 when divided by -1, so
      // the division is skipped.
      if (y == -1) return numeric(0);
      return numeric(static_cast<double>(x % y));
    }
    default: return {.flag = true};
  }
}

// The orders of two operands a comparison's text accepts: "<", ">", "=" and the pairs of two different ones among
// them; known is false for any other text.
struct Accepted {
  bool known = false, less = false, equal = false, greater = false;
};

// Turns an operator text into the set of orderings that make it true. "<>" accepts less and
// greater but not equal; "=<" means the same as "<=" because position is ignored; "==" fails the
// repeated-character test and comes back unknown.
Accepted acceptedOrders(std::string_view o) {
  const auto has = [o](char c) { return o.find(c) != std::string_view::npos; };
  const bool signs = o.find_first_not_of("<=>") == std::string_view::npos;
  if (o.empty() || o.size() > 2 || !signs || (o.size() == 2 && o[0] == o[1])) return {};
  return {.known = true, .less = has('<'), .equal = has('='), .greater = has('>')};
}

// Reduces the two operands to an order c of -1, 0 or 1, then looks that order up in the accepted
// set. The outcome is a NUMBER 1 or 0, so it can feed further arithmetic or logic.
Outcome comparison(const Token& op, const Token& a, const Token& b) {
  const Accepted accepted = acceptedOrders(op.Content);
  if (!accepted.known) return {.flag = true};
  int c;
  if (a.IsNumeric() && b.IsNumeric()) {
    const double x = a.Parsed();
    const double y = b.Parsed();
    c = x < y ? -1 : x > y ? 1 : 0;
  } else {
    // One operand that is not numeric is enough to compare both as texts, byte by byte, so
    // capitals differ from small letters and sort before them.
    const int r = a.Content.compare(b.Content);
    c = r < 0 ? -1 : r > 0 ? 1 : 0;
  }
  const bool holds = c < 0 ? accepted.less : c > 0 ? accepted.greater : accepted.equal;
  return {.value = numberToken(holds ? 1 : 0, holds ? "1" : "0")};
}

Error notEnoughInputs(const Token& op) { return Error("NOT ENOUGH INPUTS TO " + dialect::Upper(op.Content)); }

// Applies one operator of the level; sets flag when it has no result.
Error apply(EvalState& st, Level& lv, int tidx, const TokenPtr& op, bool& flag) {
  // tidx is the operator's index among the level's operators, and normally also the index of its
  // left operand. For 2 + 3 * 4 the values are [2, 3, 4]; taking * at index 1 leaves [2, 12], and
  // + at index 0 then gives 14.
  std::vector<TokenPtr>& v = lv.values;
  const int count = static_cast<int>(v.size());
  // One-input operators make the operator list longer than the values call for, so tidx can point
  // too far right. With operators [not, and] and two values, an "and" taken first has tidx 1 and
  // no value after it; the pair then starts at count - 2 = 0.
  const auto twoValuePos = [&] { return (tidx != 0 && tidx + 1 >= count) ? count - 2 : tidx; };
  const auto takeTwo = [&](int si) {
    TokenPtr a = std::move(v[static_cast<size_t>(si)]);
    TokenPtr b = std::move(v[static_cast<size_t>(si) + 1]);
    // Both operands leave the level, and the caller inserts the result at the same position, so
    // the values on either side keep their order.
    v.erase(v.begin() + si, v.begin() + si + 2);
    return std::pair{a, b};
  };

  switch (op->Type) {
    case TokenType::OPERATOR:
    case TokenType::ASSIGNMENT:
    case TokenType::COMPARITOR: {
      if (count < 2) return notEnoughInputs(*op);
      const int si = twoValuePos();
      auto [a, b] = takeTwo(si);
      if (st.ent.IsDebug() && op->Type == TokenType::OPERATOR)
        st.ent.Log("OP", a->Content + " " + op->Content + " " + b->Content);
      Outcome r = op->Type == TokenType::OPERATOR ? arithmetic(*op, *a, *b) : comparison(*op, *a, *b);
      if (r.err) return r.err;
      // The operands are already gone from the level here, so a set flag must end the whole
      // evaluation; EvaluateAt does that.
      if (r.flag) {
        flag = true;
        return {};
      }
      v.insert(v.begin() + si, std::move(r.value));
      return {};
    }
    case TokenType::LOGIC: {
      const std::string word = dialect::Lower(op->Content);
      const auto truth = [](bool b) { return types::NewNumberToken(TokenType::NUMBER, b ? "1" : "0", b ? 1 : 0); };
      if (word == "not"sv) {
        if (count < 1) return notEnoughInputs(*op);
        // NOT replaces its value in place, so the count of values does not change. An index past
        // the end falls back to the last value.
        const int si = (tidx != 0 && tidx >= count) ? count - 1 : tidx;
        const bool r = truthOf(*v[static_cast<size_t>(si)]) == 0;
        v[static_cast<size_t>(si)] = truth(r);
        return {};
      }
      if (word != "and" && word != "or" && word != "xor") return {};
      if (count < 2) return notEnoughInputs(*op);
      const int si = twoValuePos();
      auto [a, b] = takeTwo(si);
      TokenPtr r;
      if (word == "and"sv) {
        r = truth(truthOf(*a) != 0 && truthOf(*b) != 0);
      } else if (word == "or"sv) {
        r = truth(truthOf(*a) != 0 || truthOf(*b) != 0);
      } else {
        // Unlike AND and OR, which give 1 or 0, XOR works on the bits of the whole integers: 5 xor
        // 3 is 6.
        const int64_t x = truthOf(*a) ^ truthOf(*b);
        r = types::NewNumberToken(TokenType::NUMBER, utils::IntToStr(x), static_cast<double>(x));
      }
      v.insert(v.begin() + si, std::move(r));
      return {};
    }
    case TokenType::FUNCTION:
    case TokenType::DYNAMICFUNCTION: return ReduceReporter(st, lv, tidx, op);
    default: return {};
  }
}

// Values side by side make a list one deeper than the deepest of them: past the bound, SHOW, SAVE and freeing the
// list would have to go as deep, and `make "x :x 1` in a loop gets there.
bool holdsListAtTheBound(std::span<const TokenPtr> values) {
  for (const TokenPtr& v : values)
    if (v->Type == TokenType::LIST && ListDepth(*v, kMaxListDepth) >= kMaxListDepth) return true;
  return false;
}

// A token the scan puts straight onto the values.
bool isOperand(const Token& t) {
  // Must agree with the operand cases of the scan in EvaluateAt, because the short path there uses
  // this test to decide that it can skip the scan.
  switch (t.Type) {
    case TokenType::STRING:
    case TokenType::INTEGER:
    case TokenType::NUMBER:
    case TokenType::BOOLEAN:
    case TokenType::LIST:
    case TokenType::VARIABLE: return true;
    default: return false;
  }
}

Error noSuchVariable(const Token& t) { return Error("NO SUCH VARIABLE " + dialect::Upper(t.Content)); }

}  // namespace

std::pair<TokenPtr, Error> DialectLogo::ParseTokensForResult(interfaces::Interpretable& ent,
                                                             const types::TokenList& tokens) {
  // Depth 0 marks the outermost expression; each parenthesis inside it evaluates one deeper.
  return EvaluateAt(ent, tokens.Content, 0);
}

std::pair<TokenPtr, Error> DialectLogo::EvaluateAt(interfaces::Interpretable& ent, std::span<const TokenPtr> tokens,
                                                   int depth, std::vector<TokenPtr>* inputs) {
  // Made only when returned: an evaluation that gives a value needs none.
  const auto empty = [] { return NewToken(TokenType::UNKNOWN, ""); };
  // No tokens is not an error: the UNKNOWN token comes back with no message, and an empty pair of
  // parentheses yields it as its value.
  if (tokens.empty()) return {empty(), {}};
  const bool debugging = ent.IsDebug();
  const bool debug = debugging && (tokens.size() > 1 || tokens[0]->Type == TokenType::VARIABLE);
  // Taken before the evaluation, for the log line at the end. A single constant is not worth
  // logging and is left out.
  const std::string kept = debug ? debugText(tokens) : std::string();
  // A lone list is its own value, handed out as the same token and not copied.
  if (tokens.size() == 1 && tokens[0]->Type == TokenType::LIST) {
    if (!inputs) return {tokens[0], {}};
    inputs->push_back(tokens[0]);
    return {empty(), {}};
  }
  // Stands before the short path, so a nesting too deep fails alike for simple and for longer
  // expressions.
  if (depth > dialect::kMaxFormulaDepth) return {empty(), Error("FORMULA TOO COMPLEX")};

  // The shapes most expressions have, one operand (:n) or two about an operator (:n - 1, :x + 1, :n < 2), are
  // worked out without the levels, by the same steps the scan and the reduction take for them.
  const size_t n = tokens.size();
  const bool binary = n == 3 && (tokens[1]->Type == TokenType::OPERATOR || isComparison(*tokens[1]));
  // Debugging turns the short path off, since only the full path writes the OP and EVAL log
  // entries.
  if (!debugging && (n == 1 || binary) && isOperand(*tokens[0]) && (n == 1 || isOperand(*tokens[2]))) {
    // The operands are only read, a name's value held while it is.
    TokenPtr held[2];
    const Token* operand[2] = {};
    for (size_t k = 0; k < (binary ? 2u : 1u); k++) {
      // Operands sit at token 0 and, in the binary shape, token 2. The left one is looked up
      // first, so when both names are missing the error names the left.
      const TokenPtr& t = tokens[2 * k];
      operand[k] = t.get();
      if (t->Type != TokenType::VARIABLE) continue;
      held[k] = ent.GetData(t->Content);
      if (!held[k]) return {empty(), noSuchVariable(*t)};
      operand[k] = held[k].get();
    }
    TokenPtr value;
    if (binary) {
      const Token& op = *tokens[1];
      Outcome r = op.Type == TokenType::OPERATOR ? arithmetic(op, *operand[0], *operand[1])
                                                 : comparison(op, *operand[0], *operand[1]);
      if (r.err) return {empty(), r.err};
      if (r.flag) return {empty(), kSyntaxMixed};
      value = std::move(r.value);
    } else {
      // A name's value is given out as a copy, so that nothing done with it reaches the name.
      value = held[0] ? types::MakeToken(*held[0]) : tokens[0];
    }
    if (!inputs) return {std::move(value), Error()};
    inputs->push_back(std::move(value));
    return {empty(), {}};
  }

  // Rooms are held by pointer, so the reference taken below stays good when a nested evaluation
  // makes EvalRooms grow.
  if (EvalDepth == EvalRooms.size()) EvalRooms.push_back(std::make_shared<EvalRoom>());
  EvalRoom& held = *EvalRooms[EvalDepth];
  std::vector<Level>& levels = held.levels;
  // Emptied on every way out: a value left in the room would count as one more holder of its token.
  struct Room {
    EvalRoom& room;
    size_t& depth;
    ~Room() {
      // The first level is kept and merely cleared, so its storage serves the next evaluation at
      // this depth.
      if (room.levels.size() > 1) room.levels.resize(1);
      room.levels[0].values.clear();
      room.levels[0].ops.clear();
      room.found.clear();
      room.inputs.Clear();
      depth--;
    }
  } room{held, EvalDepth};
  // Pairs with the decrement in ~Room, and must follow the choice of room above. Evaluations
  // started from here on then use the next room instead of overwriting this one.
  EvalDepth++;
  if (levels.empty()) levels.emplace_back();
  EvalState st{.dialect = *this, .ent = ent, .depth = depth, .levels = levels, .found = held.found,
               .inputs = held.inputs, .maker = Maker.Get()};
  // A leading sign gets a 0 to work on: - 5 + 3 becomes 0 - 5 + 3 = -2.
  if (tokens[0]->Type == TokenType::OPERATOR)
    st.current().values.push_back(types::NewNumberToken(TokenType::INTEGER, "0", 0));

  const auto newLevel = [&] {
    // A value that directly follows another value starts a new level, so :x + 1 :y makes one level
    // for the sum and one for :y. While collectCount is above zero, values stay on the current
    // level.
    if (!st.nlastop && st.lasttok && st.collectCount == 0) st.levels.emplace_back();
  };

  for (size_t i = 0; i < tokens.size(); i++) {
    const TokenPtr& t = tokens[i];
    bool op = st.nlastop;  // a token passed over keeps the flag
    switch (t->Type) {
      case TokenType::STRING:
      case TokenType::INTEGER:
      case TokenType::NUMBER:
      case TokenType::BOOLEAN:
      case TokenType::LIST:
        newLevel();
        st.current().values.push_back(t);
        op = false;
        break;
      case TokenType::ASSIGNMENT:
      case TokenType::COMPARITOR:
      case TokenType::LOGIC:
        st.current().ops.push_back(t);
        op = true;
        break;
      case TokenType::OPERATOR: {
        // A minus after a comparison or a plus is a sign, and gets its own 0. For 5 + - 3 the
        // values become [5, 0, 3] with operators [+, -], giving 2. A plus in the same place
        // changes nothing and is dropped.
        const bool afterComparison = st.lasttok && isComparison(*st.lasttok);
        const bool afterPlus = st.nlastop && st.lasttok && st.lasttok->Content == "+"sv;
        if ((afterComparison && t->Content == "-"sv) || (afterPlus && t->Content == "-"sv)) {
          st.current().values.push_back(types::NewNumberToken(TokenType::NUMBER, "0", 0));
          st.current().ops.push_back(t);
          op = true;
        } else if ((afterPlus && t->Content == "+"sv) || (st.nlastop && afterComparison && t->Content == "+"sv)) {
          // dropped
        } else {
          st.current().ops.push_back(t);
          op = true;
        }
        break;
      }
      case TokenType::KEYWORD: return {empty(), kSyntax};
      case TokenType::VARIABLE: {
        newLevel();
        // The data maps lower-case the name themselves.
        TokenPtr value = ent.GetData(t->Content);
        if (!value) return {empty(), noSuchVariable(*t)};
        // The copy may be negated just below; working on the stored token would change the
        // variable itself.
        auto copy = types::MakeToken(*value);
        std::vector<TokenPtr>& ops = st.current().ops;
        // Handles a sign between *, / or ^ and a name; p2nlastop says the token before the minus
        // was an operator. For 3 * - :x with :x at 4, the minus is removed and the copy becomes
        // -4, giving -12.
        if (st.p2nlastop && ops.size() >= 2 && ops.back()->Content == "-"sv) {
          const std::string& before = ops[ops.size() - 2]->Content;
          if (before == "*"sv || before == "/"sv || before == "^"sv) {
            ops.pop_back();
            const double neg = -copy->AsExtended();
            // Text and number must change together, because joining and text comparison read
            // Content while arithmetic reads the number.
            copy->Content = utils::FloatToStr(neg);
            copy->Number = neg;
            copy->HasNumber = copy->Type == TokenType::NUMBER || copy->Type == TokenType::INTEGER;
          }
        }
        st.current().values.push_back(std::move(copy));
        op = false;
        break;
      }
      case TokenType::OBRACKET: {
        if (t->Content != "(") break;
        newLevel();
        // rbc counts open parentheses, so inner pairs are skipped and j stops at the ")" that
        // closes this one.
        int rbc = 1;
        const size_t from = i + 1;
        size_t j = from;
        for (; j < tokens.size(); j++) {
          if (tokens[j]->Type == TokenType::OBRACKET && tokens[j]->Content == "("sv) rbc++;
          if (tokens[j]->Type == TokenType::CBRACKET && tokens[j]->Content == ")"sv && --rbc == 0) break;
        }
        if (rbc > 0) return {empty(), kSyntax};
        // The inner expression comes back as one value, a list if it held several side by side, so
        // it takes up a single place on this level.
        auto [value, err] = EvaluateAt(ent, tokens.subspan(from, j - from), depth + 1);
        if (err) return {value, err};
        st.current().values.push_back(std::move(value));
        // The loop's own increment then steps past the closing parenthesis.
        i = j;
        op = false;
        break;
      }
      case TokenType::FUNCTION:
      case TokenType::DYNAMICFUNCTION:
        ScanReporter(st, t);
        op = true;
        break;
      case TokenType::PLUSFUNCTION: {
        // A result with neither value nor error ends the whole evaluation with the empty token and
        // no message.
        auto [value, err] = ScanExtension(st, tokens, i);
        if (err || !value) return {err ? value : empty(), err};
        op = false;
        break;
      }
      default:
        // Other tokens without a case, an unmatched ")" among them, are passed over.
        if (t->Type == kTooDeepTokenType) return {empty(), Error("LIST TOO DEEP")};
        break;
    }
    // Each finished value uses up one of the places still being collected; operators and reporter
    // names do not.
    if (!op && st.collectCount > 0) st.collectCount--;
    // The older flag must be saved before nlastop is overwritten, or the sign test for names would
    // look at the wrong token.
    st.p2nlastop = st.nlastop;
    st.nlastop = op;
    st.lasttok = t.get();
  }

  bool flag = false;
  for (Level& lv : st.levels) {
    while (!lv.ops.empty() && !flag) {
      const int tidx = HPOpIndex(lv.ops);
      // The operator is taken off the list before it is applied, so apply sees only the operators
      // still waiting.
      TokenPtr op = std::move(lv.ops[static_cast<size_t>(tidx)]);
      lv.ops.erase(lv.ops.begin() + tidx);
      if (Error err = apply(st, lv, tidx, op, flag)) return {empty(), err};
    }
    if (flag) return {empty(), kSyntaxMixed};
  }

  if (inputs) {
    if (st.levels.size() > 1) {
      // Values are appended to whatever the caller already holds in inputs. Moving them out is
      // fine because the room is emptied on return.
      for (Level& lv : st.levels)
        if (!lv.values.empty()) inputs->push_back(std::move(lv.values.back()));
    } else {
      inputs->insert(inputs->end(), std::make_move_iterator(st.levels[0].values.begin()),
                     std::make_move_iterator(st.levels[0].values.end()));
    }
    return {empty(), {}};
  }
  TokenPtr result;
  if (st.levels.size() > 1) {
    result = empty();
    result->Type = TokenType::LIST;
    result->List = std::make_shared<types::TokenList>();
    result->List->Open = true;
    // Each level contributes its last value, so 1 + 1 5 gives the list [2 5].
    for (Level& lv : st.levels)
      if (!lv.values.empty()) result->List->Push(lv.values.back());
    if (holdsListAtTheBound(result->List->Content)) return {NewToken(TokenType::UNKNOWN, ""), kTooDeep};
  } else if (st.levels[0].values.empty()) {
    // Tokens that left no value at all give an empty word, not the UNKNOWN token that an empty
    // expression gives.
    result = NewToken(TokenType::STRING, "");
  } else if (st.levels[0].values.size() == 1) {
    result = std::move(st.levels[0].values[0]);
  } else {
    // Checked before the list is built, since wrapping a value already at the bound would go one
    // level past it.
    if (holdsListAtTheBound(st.levels[0].values)) return {empty(), kTooDeep};
    result = NewToken(TokenType::LIST, "");
    result->List = std::make_shared<types::TokenList>();
    result->List->Open = true;
    result->List->Content = st.levels[0].values;
  }
  if (debug) {
    ent.Log("EVAL", kept + " == " + (result->Type == TokenType::STRING ? "\"" + result->Content + "\"" : result->Content));
  }
  return {result, {}};
}

}  // namespace kestrodyn::logo
