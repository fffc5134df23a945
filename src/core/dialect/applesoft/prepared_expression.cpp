// Preparing an Applesoft expression: the evaluator's walks taken over the tokens once, with a sink that records
// each step instead of doing it; and running the recorded steps.
#include "core/dialect/applesoft/prepared_expression.h"

#include <cmath>

#include "core/dialect/applesoft/expression_walk.h"
#include "core/dialect/applesoft/function_values.h"
#include "core/dialect/applesoft/standard_function_abs.h"
#include "core/dialect/applesoft/standard_function_asc.h"
#include "core/dialect/applesoft/standard_function_int.h"
#include "core/dialect/applesoft/standard_function_left_dollar.h"
#include "core/dialect/applesoft/standard_function_len.h"
#include "core/dialect/applesoft/standard_function_mid_dollar.h"
#include "core/dialect/applesoft/standard_function_right_dollar.h"
#include "core/dialect/applesoft/standard_function_sgn.h"
#include "core/dialect/applesoft/standard_function_str_dollar.h"
#include "core/dialect/applesoft/variable_access.h"
#include "core/dialect/dialect.h"
#include "core/dialect/token_classes.h"
#include "core/interfaces/functioner.h"
#include "core/interfaces/interpretable.h"
#include "core/types/msbin_array_record.h"
#include "core/types/var_manager_msbin.h"
#include "utils/number.h"

namespace kestrodyn::applesoft {

using dialect::Value;
using detail::Op;
using detail::Tokens;
using types::Token;
using types::TokenPtr;
using types::TokenType;

namespace {

// The walk stops here once a step that always fails is recorded.
const Error kStopped("\x01prepared to fail");
const Error kInvalidIndex("INVALID INDEX EXPRESSION");
const Error kStringTooLong("STRING TOO LONG");

// A literal kept without its text where its text is the one its number shows anyway.
Value Literal(const Token& t) {
  Value v = Value::Of(t);
  // The text can go only if rounding to nine digits leaves the number alone and its shown form is
  // the very text typed. 1.5 and 1.50 are the same number, so at most one of the two spellings
  // loses its text.
  if ((t.Type == TokenType::NUMBER || t.Type == TokenType::INTEGER) && utils::RoundNineDigits(v.Number) == v.Number &&
      utils::FloatToStrApple(v.Number) == v.Text)
    return Value::Nine(v.Number, t.Type);
  return v;
}

// The functions the numbers-only run works out itself.
PreparedExpression::NumberFunction NumberFunctionOf(interfaces::Functioner& fn) {
  using F = PreparedExpression::NumberFunction;
  // The class of the registered object decides, not the name it is called by; a function of
  // another class gives None.
  if (dynamic_cast<StandardFunctionINT*>(&fn)) return F::Int;
  if (dynamic_cast<StandardFunctionABS*>(&fn)) return F::Abs;
  if (dynamic_cast<StandardFunctionSGN*>(&fn)) return F::Sgn;
  if (dynamic_cast<StandardFunctionLEN*>(&fn)) return F::Len;
  if (dynamic_cast<StandardFunctionASC*>(&fn)) return F::Asc;
  if (dynamic_cast<StandardFunctionMIDDollar*>(&fn)) return F::Mid;
  if (dynamic_cast<StandardFunctionLEFTDollar*>(&fn)) return F::Left;
  if (dynamic_cast<StandardFunctionRIGHTDollar*>(&fn)) return F::Right;
  if (dynamic_cast<StandardFunctionSTRDollar*>(&fn)) return F::Str;
  return F::None;
}

// The comparison a comparison operator's text names, as the evaluator reads it.
PreparedExpression::Order OrderOf(const Op& op) {
  using Order = PreparedExpression::Order;
  // None tells runSteps to leave the operator to ApplyBinary, so an unknown spelling is not an
  // error here.
  if (op.kind != detail::OpKind::Compare || !op.token) return Order::None;
  const std::string& c = op.token->Content;
  if (c == ">") return Order::Greater;
  if (c == "<") return Order::Less;
  if (c == ">=" || c == "=>") return Order::AtLeast;
  if (c == "<=" || c == "=<") return Order::AtMost;
  if (c == "<>" || c == "><") return Order::Unequal;
  if (c == "=") return Order::Equal;
  return Order::None;
}

// Whether two ordered numbers compare as the order asks; unordered ones (NaN) only differ.
bool Holds(PreparedExpression::Order order, double x, double y) {
  using Order = PreparedExpression::Order;
  if (std::isnan(x) || std::isnan(y)) return order == Order::Unequal;
  switch (order) {
    case Order::Greater: return x > y;
    case Order::Less: return x < y;
    case Order::AtLeast: return x >= y;
    case Order::AtMost: return x <= y;
    case Order::Unequal: return x != y;
    // This stands for Equal. None would be answered as Equal too, so callers must rule it out
    // first, as runSteps does.
    default: return x == y;
  }
}

// A literal copied into a slot; a number without text leaves the slot's text buffer as it is, emptied.
void AssignLiteral(Value& v, const Value& literal) {
  if (!literal.Text.empty()) {
    v = literal;
    return;
  }
  // An empty string literal comes this way as well: its type is copied and the slot's text is
  // cleared below.
  v.Type = literal.Type;
  v.None = literal.None;
  v.Form = literal.Form;
  v.Number = literal.Number;
  v.Text.clear();
}

}  // namespace

// The sink that records: each push takes the next slot, and the reduction's positions are followed in pos.
class ExpressionCompiler {
 public:
  ExpressionCompiler(dialect::Dialect& d, PreparedExpression& e, int depth) : d_(d), e_(e), depth_(depth) {}

  void PushZero(Value v) { push(PreparedExpression::Do::Zero, false, literal(std::move(v))); }
  // Operators are only gathered while the operands are collected; the reduction turns them into
  // steps later, through Not and Binary.
  void PushOp(const Op& op) { ops.push_back(op); }
  // Records an error for the run to raise instead of raising it now. The steps recorded before it
  // still run first, so their effects and their own errors come before this one. The returned
  // kStopped only ends the walk.
  Error Fail(const Error& err) {
    e_.steps_.push_back({.what = PreparedExpression::Do::Fail, .at = static_cast<uint32_t>(e_.failures_.size())});
    e_.failures_.push_back(err);
    return kStopped;
  }

  // Records one operand and leaves i on the last token it used, which is the closing bracket for
  // an array element or a call with arguments.
  Error Operand(Tokens tokens, size_t& i, bool negate, bool& made) {
    made = true;
    const Token& t = *tokens[i];
    switch (t.Type) {
      case TokenType::STRING:
      case TokenType::INTEGER:
      case TokenType::NUMBER:
      case TokenType::BOOLEAN:
        // The literal is stored without its minus sign; the sign travels in the step and is
        // applied by PushRules during the run.
        push(PreparedExpression::Do::Literal, negate, literal(Literal(t)));
        return {};
      case TokenType::VARIABLE: return variable(tokens, i, negate);
      case TokenType::FUNCTION: return call(tokens, i, negate);
      default:
        // Labels, FN and extension commands: what they take of the tokens is known only when they run.
        byTokens = true;
        // No Fail step is recorded here: Make sees byTokens, drops everything recorded so far and
        // keeps the tokens alone.
        return kStopped;
    }
  }

  // Prepares a bracketed part as an expression of its own, one level deeper. An error inside it is
  // recorded in that expression, so this walk goes on, and a group that must run by tokens does
  // not force the outer expression to do so.
  Error Group(Tokens tokens, size_t from, size_t end, bool negate) {
    auto sub = PreparedExpression::Make(d_, tokens.subspan(from, end - from), depth_ + 1);
    const auto at = static_cast<uint32_t>(e_.groups_.size());
    e_.groups_.push_back(std::move(sub));
    push(PreparedExpression::Do::Group, negate, at);
    return {};
  }

  // Here i counts the values still waiting, not the slots; pos translates it. The result replaces
  // the operand in its slot, so pos stays as it is.
  Error Not(size_t i) {
    if (i >= pos.size()) return Fail(kSyntaxError);
    e_.steps_.push_back({.what = PreparedExpression::Do::Not, .slot = pos[i]});
    return {};
  }

  // The result goes to the left operand's slot and the right operand leaves pos. For 1+2*3 the
  // operands take slots 0, 1 and 2; the product lands in slot 1, pos becomes {0, 1}, and the sum
  // lands in slot 0.
  Error Binary(const Op& op, size_t i) {
    if (i + 1 >= pos.size()) return Fail(kSyntaxError);
    e_.steps_.push_back(
        {.what = PreparedExpression::Do::Binary, .order = OrderOf(op), .slot = pos[i], .right = pos[i + 1], .op = op});
    pos.erase(pos.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    return {};
  }

  detail::Ops ops;
  // The slots of the values not yet reduced, in operand order. The reduction's index i points into
  // this list, which shrinks with each Binary while slot numbers stay fixed.
  std::vector<uint16_t> pos;
  bool byTokens = false;

 private:
  uint32_t literal(Value v) {
    e_.literals_.push_back(std::move(v));
    return static_cast<uint32_t>(e_.literals_.size() - 1);
  }
  // Each operand gets a slot of its own that is not handed out again, so the final slots_ is the
  // number of values a run needs room for.
  void push(PreparedExpression::Do what, bool negate, uint32_t at) {
    pos.push_back(e_.slots_);
    e_.steps_.push_back({.what = what, .negate = negate, .slot = e_.slots_++, .at = at});
  }

  Error variable(Tokens tokens, size_t& i, bool negate) {
    // The site keeps a bare pointer to the token, so the tokens must outlive the prepared
    // expression. The index is kept too, because the slower read in ReadVariable starts from the
    // token list.
    PreparedExpression::VariableSite site{.token = tokens[i].get(), .tokenIndex = i, .kind = KindOfName(tokens[i]->Content)};
    const bool indexed = i + 1 < tokens.size() && detail::IsRound(tokens[i + 1], TokenType::OBRACKET, '(');
    if (indexed) {
      // In A(1,2)+3 the name is token 0 and the bracket token 1, so the search starts at token 2
      // and finds the end at 5. The three tokens between become the subscripts, and i moves to 5.
      const size_t end = detail::GroupEnd(tokens, i + 2, detail::Group::Round);
      if (end >= tokens.size()) return Fail(kSyntaxError);
      site.indices = std::make_unique<PreparedIndices>(d_, tokens.subspan(i + 2, end - i - 2), depth_ + 1);
      i = end;
    }
    e_.variables_.push_back(std::move(site));
    push(indexed ? PreparedExpression::Do::Element : PreparedExpression::Do::Scalar, negate,
         static_cast<uint32_t>(e_.variables_.size() - 1));
    return {};
  }

  Error call(Tokens tokens, size_t& i, bool negate) {
    const std::string& text = tokens[i]->Content;
    auto fn = d_.Functions.Get(dialect::Lower(text));
    // The name is looked up once, while preparing; an unknown one becomes an error of the run, not
    // of the preparation.
    if (!fn) return Fail(Error("unknown function: " + text));
    PreparedExpression::CallSite site{.function = fn,
                                      .values = dynamic_cast<ValueFunction*>(fn.get()),
                                      .number = NumberFunctionOf(*fn),
                                      .params = !fn->FunctionParams().empty(),
                                      .raw = fn->GetRaw()};
    site.rawArgs.Open = true;
    if (site.params) {
      // A function token carries its own opening bracket, so the arguments begin at i + 1, where
      // an array's subscripts begin at i + 2.
      const size_t end = detail::GroupEnd(tokens, i + 1, detail::Group::Round);
      if (end >= tokens.size()) return Fail(kSyntaxError);
      for (const Tokens part : detail::SplitArguments(tokens.subspan(i + 1, end - i - 1))) {
        // A raw function gets its argument tokens unevaluated. The split took the commas out, so
        // they are put back between the parts.
        if (site.raw) {
          if (site.rawArgs.Size() > 0) site.rawArgs.Push(types::NewToken(TokenType::SEPARATOR, ","));
          for (const auto& t : part) site.rawArgs.Push(t);
        } else {
          site.args.push_back(PreparedExpression::Make(d_, part, depth_ + 1));
        }
      }
      i = end;
    }
    // The number of arguments is fixed by the tokens, so it is checked once here. Only a count
    // that passes lets the run use CallCounted; otherwise Call is used.
    site.counted = site.values && !site.values->CheckCount(static_cast<int64_t>(site.args.size()));
    e_.calls_.push_back(std::move(site));
    push(PreparedExpression::Do::Call, negate, static_cast<uint32_t>(e_.calls_.size() - 1));
    return {};
  }

  dialect::Dialect& d_;
  PreparedExpression& e_;
  const int depth_;
};

PreparedExpression::~PreparedExpression() = default;

// Does not return null: an expression that cannot work comes back with a Fail step, and one that
// cannot be prepared comes back marked to run by its tokens.
std::unique_ptr<PreparedExpression> PreparedExpression::Make(dialect::Dialect& d, Tokens tokens, int depth) {
  std::unique_ptr<PreparedExpression> e(new PreparedExpression());
  e->tokens_ = tokens;
  if (tokens.empty()) return e;
  for (const auto& t : tokens) {
    if (!t) {
      e->byTokens_ = true;
      return e;
    }
  }
  // As deep as this, a run meets the depth check before any step: nothing below is prepared, however deep the
  // tokens nest.
  if (depth >= kMaxExpressionDepth) {
    // The step's index is left at its default because this failure is the first and only one in
    // the list.
    e->steps_.push_back({.what = Do::Fail});
    e->failures_.push_back(detail::kTooComplexError);
    return e;
  }
  ExpressionCompiler c(d, *e, depth);
  // The first walk puts the operands into slots and the operators into c.ops; the second reduces
  // c.ops by way of pos. The order matters, since Not and Binary look up slots that the first walk
  // handed out.
  Error err = detail::CollectWalk(tokens, c);
  if (!err) err = detail::ReduceWalk(c.ops, c);
  // This is tested before the error, because the half-recorded steps in e must not be run. A fresh
  // expression without steps takes its place.
  if (c.byTokens) {
    std::unique_ptr<PreparedExpression> whole(new PreparedExpression());
    whole->tokens_ = tokens;
    whole->byTokens_ = true;
    return whole;
  }
  // The sink has already recorded the Fail step that ends the run, so no Result step is needed.
  if (err) return e;
  // Two or more values left over mean that no operator joined them.
  if (c.pos.size() > 1) {
    (void)c.Fail(detail::kSyntaxLower);
    return e;
  }
  e->steps_.push_back({.what = Do::Result, .slot = c.pos.empty() ? kNoSlot : c.pos[0]});
  e->numbers_ = e->numbersOnly();
  // True for one plain operand and nothing else: A gives a Scalar and a Result step, while -A is
  // ruled out by its sign and A+1 by its four steps.
  const Step& first = e->steps_[0];
  e->single_ = e->steps_.size() == 2 && !first.negate && first.slot == e->steps_[1].slot &&
               (first.what == Do::Literal || first.what == Do::Scalar || first.what == Do::Element ||
                first.what == Do::Call || first.what == Do::Group);
  return e;
}

void PreparedExpression::ValueOf(const Number& n, Value& out) {
  switch (n.made) {
    case Made::Nine: out.SetNine(n.x); break;
    case Made::Whole: out.SetInteger(static_cast<int64_t>(n.x)); break;
    case Made::Plain: out.SetPlain(n.x); break;
    case Made::Literal:
    case Made::Zero: AssignLiteral(out, *n.literal); break;
    case Made::Chars: out.SetString(std::string_view(n.chars, static_cast<size_t>(n.length))); break;
    case Made::Words:
      // This makes the value a string first; then its text is filled from memory, one character
      // for each word, keeping only the word's low byte.
      out.SetString({});
      out.Text.resize(static_cast<size_t>(n.length));
      for (int64_t i = 0; i < n.length; ++i)
        out.Text[static_cast<size_t>(i)] = static_cast<char>(memory::Load(n.words[i]));
      break;
  }
}

Error PreparedExpression::Run(dialect::Dialect& d, interfaces::Interpretable& ent, Value& out) const {
  PreparedRun r(d, ent);
  return Run(r, out);
}

// Tries the numbers-only run first and falls back to the steps. The fallback starts again from the
// first step, so a numbers-only run may give up only where evaluating anew does no harm.
Error PreparedExpression::Run(PreparedRun& r, Value& out) const {
  if (byTokens_) return detail::Evaluate(r.d, r.ent, tokens_, out);
  if (numbers_) {
    Number n{};
    if (runNumbers(r, n)) {
      ValueOf(n, out);
      return {};
    }
  }
  if (detail::depth >= kMaxExpressionDepth) return detail::TooDeep();
  if (tokens_.empty()) {
    out = Value{};
    return {};
  }
  detail::DepthGuard guard;
  // The first slot is out itself, which the result is left in; the others are made here and gone at the end.
  out.Type = TokenType::UNKNOWN;
  // As slot 0, out is overwritten while the steps run, so after an error it may hold a partial
  // result.
  out.None = false;
  out.Form = dialect::NumberText::Kept;
  out.Number = 0;
  out.Text.clear();
  // With one operand at most, only slot 0 is used and the null rest is not touched.
  if (slots_ <= 1) return runSteps(r, nullptr, out);
  // Together with out this covers nine operands; only longer expressions allocate.
  constexpr size_t kInline = 8;
  const size_t others = slots_ - 1u;
  alignas(Value) unsigned char inline_[kInline * sizeof(Value)];
  std::unique_ptr<unsigned char[]> heap;
  unsigned char* raw = inline_;
  if (others > kInline) {
    // The extra bytes leave room to round the start up to Value's alignment: with an alignment of
    // 8, address 1003 becomes 1008.
    heap.reset(new unsigned char[others * sizeof(Value) + alignof(Value)]);
    raw = reinterpret_cast<unsigned char*>(
        (reinterpret_cast<uintptr_t>(heap.get()) + alignof(Value) - 1) & ~(uintptr_t{alignof(Value)} - 1));
  }
  Value* rest = reinterpret_cast<Value*>(raw);
  for (size_t i = 0; i < others; ++i) new (rest + i) Value();
  const Error err = runSteps(r, rest, out);
  // The storage is raw bytes, so the values must be destroyed by hand. The error is kept in err
  // first so that a failed run passes here too.
  for (size_t i = 0; i < others; ++i) rest[i].~Value();
  return err;
}

Error PreparedExpression::runSteps(PreparedRun& r, Value* rest, Value& out) const {
  // Slot 0 is out, slot i the i-th of rest.
  auto slot = [rest, &out](uint16_t i) -> Value& { return i == 0 ? out : rest[i - 1]; };
  for (const Step& s : steps_) {
    if (s.what == Do::Fail) return failures_[s.at];
    if (s.what == Do::Result) {
      // An expression that leaves no value gives the integer 0.
      if (s.slot == kNoSlot || slot(s.slot).None) {
        out = Value::Integer(0);
      } else if (s.slot != 0) {
        out = std::move(slot(s.slot));
      }
      return {};
    }
    Value& v = slot(s.slot);
    // A case that ends in break has loaded an operand and goes on to PushRules with its sign. One
    // that ends in continue skips PushRules, as the zero and the operators' results do.
    switch (s.what) {
      case Do::Zero:
        AssignLiteral(v, literals_[s.at]);
        continue;
      case Do::Literal:
        AssignLiteral(v, literals_[s.at]);
        break;
      case Do::Scalar: {
        const VariableSite& site = variables_[s.at];
        types::VarManagerMSBIN* store = r.Store();
        if (!ReadScalarFast(store, *site.token, site.kind, v)) {
          // A name that is no variable reads as nothing, as the evaluator finds it when no other store has it.
          if (store && store->KnownAbsent(*site.token) && !r.ent.LooksBeyondLocal()) {
            v = site.kind == types::VariableType::String ? Value::String("") : Value::Integer(0);
            break;
          }
          // ReadVariable may move the index it is given, so it gets a copy; the site must stay
          // unchanged for the next run.
          size_t i = site.tokenIndex;
          if (Error err = detail::ReadVariable(r.d, r.ent, tokens_, i, v)) return err;
        }
        break;
      }
      case Do::Element:
        if (Error err = element(r, variables_[s.at], v)) return err;
        break;
      case Do::Call:
        if (Error err = call(r, calls_[s.at], v)) return err;
        break;
      case Do::Group:
        if (Error err = groups_[s.at]->Run(r, v)) return err;
        break;
      case Do::Not:
        // An operand that holds no value cannot be worked on; Binary tests both of its sides in
        // the same way.
        if (v.None) return kSyntaxError;
        v = detail::NotOf(v);
        continue;
      case Do::Binary: {
        const Value& right = slot(s.right);
        if (v.None || right.None) return kSyntaxError;
        // The short way is for two NUMBER values only. A comparison leaves an INTEGER, so in 2<3<4
        // the second comparison goes to ApplyBinary.
        if (v.Type == TokenType::NUMBER && right.Type == TokenType::NUMBER) {
          if (detail::IsArithmetic(s.op.kind)) {
            double x = 0;
            if (Error err = detail::NumberResult(s.op.kind, v.Number, right.Number, x)) return err;
            v.SetNine(x);
            continue;
          }
          if (s.order != Order::None) {
            v.SetInteger(Holds(s.order, v.Number, right.Number) ? 1 : 0);
            continue;
          }
        }
        // Two texts joined in place, as their joined text would be made.
        if (v.Type == TokenType::STRING && right.Type == TokenType::STRING && s.op.kind == detail::OpKind::Add) {
          // The length is tested before joining, so the left text is not changed on failure; a
          // result of exactly kMaxStringLength is allowed.
          if (v.Text.size() + right.Text.size() > kMaxStringLength) return kStringTooLong;
          v.Text += right.Text;
          v.Form = dialect::NumberText::Kept;
          v.Number = 0;
          continue;
        }
        // Whatever is left comes here: mixed types, integers, text comparisons and operators
        // without a shortcut above.
        Result<Value> result = detail::ApplyBinary(s.op, v, right, nullptr);
        if (!result) return result.Err();
        v = std::move(*result);
        continue;
      }
      default:
        continue;
    }
    if (Error err = detail::PushRules(v, s.negate)) return err;
  }
  return {};
}

Error PreparedExpression::element(PreparedRun& r, const VariableSite& site, Value& v) const {
  types::VarManagerMSBIN* store = r.Store();
  const int64_t found = store ? store->FindArray(*site.token) : -1;
  // The choice falls before any subscript is evaluated, so ReadVariable can do the whole read from
  // the tokens, subscripts included.
  if (found < 0 || StoredKind(*store, found) != site.kind) {
    size_t i = site.tokenIndex;
    return detail::ReadVariable(r.d, r.ent, tokens_, i, v);
  }
  Subscripts indices;
  if (Error err = site.indices->Run(r, indices)) return err;
  // The subscripts may have run code that moved the arrays.
  const int64_t addr = store->FindArray(*site.token);
  if (addr < 0) {
    size_t i = site.tokenIndex;
    return detail::ReadVariable(r.d, r.ent, tokens_, i, v);
  }
  return ReadElement(*store, addr, site.kind, std::span(indices.data(), indices.size()), v);
}

Error PreparedExpression::call(PreparedRun& r, const CallSite& site, Value& v) const {
  // Functions that work on values get them directly; the others, and the raw ones, take a token
  // list further down.
  if (site.values && !site.raw) {
    // Exactly the arguments' values, made here and gone at the end.
    constexpr size_t kInline = 4;
    const size_t n = site.args.size();
    alignas(Value) unsigned char inline_[kInline * sizeof(Value)];
    std::vector<Value> heap;
    Value* args = reinterpret_cast<Value*>(inline_);
    // Four arguments still fit in the inline storage; from the fifth on the vector holds them all.
    if (n > kInline) {
      heap.resize(n);
      args = heap.data();
    } else {
      for (size_t i = 0; i < n; ++i) new (args + i) Value();
    }
    Error err;
    // Arguments run from left to right, and the first error keeps the later ones from running.
    for (size_t i = 0; i < n && !err; ++i) err = site.args[i]->Run(r, args[i]);
    if (!err) {
      err = site.counted ? site.values->CallCounted(r.ent, std::span<const Value>(args, n), v)
                         : site.values->Call(r.ent, std::span<const Value>(args, n), v);
    }
    // Only the inline values are destroyed by hand; the vector destroys its own.
    if (n <= kInline)
      for (size_t i = 0; i < n; ++i) args[i].~Value();
    return err;
  }
  types::TokenList args;
  args.Open = true;
  if (site.raw) {
    // Each call gets its own copy of the list, so taking tokens off it leaves the prepared list
    // whole for the next run.
    args.Content = site.rawArgs.Content;
  } else {
    for (const auto& arg : site.args) {
      Value a;
      if (Error err = arg->Run(r, a)) return err;
      args.Push(a.ToToken());
    }
  }
  // The function object keeps the entity and its result between these calls. The arguments are
  // evaluated before this point, so a nested call of the same function has finished before its
  // state is set here.
  site.function->SetEntity(&r.ent);
  if (Error err = site.function->FunctionExecute(args)) return err;
  v = detail::Yield(*site.function);
  return {};
}

PreparedIndices::PreparedIndices(dialect::Dialect& d, Tokens inner, int depth) {
  if (inner.empty()) {
    empty_ = true;
    return;
  }
  // As the interpreter splits subscripts: at commas outside brackets, calls and braces, empty parts kept.
  int level = 0;
  Part part;
  auto finish = [&] {
    // A lone variable is prepared as a sum with zero, so A(I) evaluates I+0 as its subscript.
    if (part.tokens.size() == 1 && part.tokens[0] && part.tokens[0]->Type == TokenType::VARIABLE) {
      // Read as it is only where its own run would pass the depth check.
      if (KindOfName(part.tokens[0]->Content) == types::VariableType::Float && depth < kMaxExpressionDepth)
        part.lone = part.tokens[0].get();
      // The lone pointer names the token itself, which this list keeps alive, so it stays good
      // when the list grows or the part is moved.
      part.tokens.push_back(types::NewToken(TokenType::OPERATOR, "+"));
      part.tokens.push_back(types::NewNumberToken(TokenType::NUMBER, "0", 0));
    }
    parts_.push_back(std::move(part));
    part = Part{};
  };
  for (const TokenPtr& t : inner) {
    // Only a comma at level 0 separates: 1,B(2,3) gives the two parts 1 and B(2,3).
    if (t && level == 0 && t->Type == TokenType::SEPARATOR && t->Content == ",") {
      finish();
      continue;
    }
    // A function token counts as an opening bracket because it includes one; its closing bracket
    // lowers the level again.
    if (t && (t->Type == TokenType::FUNCTION || t->Type == TokenType::OBRACKET || t->Type == TokenType::PLUSFUNCTION))
      level++;
    part.tokens.push_back(t);
    if (t && t->Type == TokenType::CBRACKET) level--;
  }
  // The last part has no comma after it. After a trailing comma it is empty, gets no prepared
  // value and makes Run fail.
  finish();
  for (Part& p : parts_)
    if (!p.tokens.empty()) p.value = PreparedExpression::Make(d, p.tokens, depth);
}

PreparedIndices::~PreparedIndices() = default;

Error PreparedIndices::Run(PreparedRun& r, Subscripts& out) const {
  // A pair of brackets with nothing inside is accepted while preparing and refused only when run.
  if (empty_) return kInvalidIndex;
  for (const Part& p : parts_) {
    Value v;
    // An evaluation that fails gives no number, as the interpreter's own subscript reading sees it.
    if (!p.value || p.value->Run(r, v) || (v.Type != TokenType::INTEGER && v.Type != TokenType::NUMBER))
      return kInvalidIndex;
    // Fractions round down, not toward zero: 2.7 names element 2, and -0.5 becomes -1.
    out.push_back(dialect::FlooredInt64(v.Number));
  }
  return {};
}

}  // namespace kestrodyn::applesoft
