// The numbers-only run of a prepared expression: the same steps as the value path on doubles, each number
// kept with the form its value would have, for expressions of numbers and of texts that are only read (from
// variables, elements and literals, through LEN, ASC, MID$, LEFT$ and RIGHT$, and compared).
#include <algorithm>
#include <bit>
#include <cmath>

#include "core/dialect/applesoft/expression_walk.h"
#include "core/dialect/applesoft/prepared_expression.h"
#include "core/dialect/applesoft/value_function.h"
#include "core/dialect/applesoft/variable_access.h"
#include "core/dialect/dialect.h"
#include "core/interfaces/interpretable.h"
#include "core/types/float5b.h"
#include "core/types/msbin_array_record.h"
#include "core/types/msbin_record.h"
#include "core/types/slot_bytes.h"
#include "core/types/var_manager_msbin.h"
#include "utils/number.h"

namespace kestrodyn::applesoft {

using detail::OpKind;
using dialect::Value;
using types::TokenType;

namespace {

using Number = PreparedExpression::Number;
using Made = PreparedExpression::Made;

constexpr size_t kNumberSlots = 16;
constexpr size_t kMostArguments = 3;

void SetNumber(Number& n, double x, Made made = Made::Nine) {
  n.x = x;
  n.made = made;
}

// Truth as the value path makes it: the whole number 1 or 0.
void SetTruth(Number& n, bool b) { SetNumber(n, b ? 1.0 : 0.0, Made::Whole); }

void SetText(Number& n, const char* chars, int64_t length) {
  n.made = Made::Chars;
  n.chars = chars;
  n.length = length;
}

// What the value path's Whole gives, or false where its value would be kept as text.
bool WholeNumber(double v, Number& n) {
  if (std::isnan(v) || !(std::fabs(v) < kOverflowMagnitude)) return false;
  if (std::fabs(v) >= 9.2233720368547758e18) {
    SetNumber(n, v == 0 ? 0.0 : v, Made::Plain);
    return true;
  }
  const auto i = static_cast<int64_t>(v);
  if (static_cast<double>(i < 0 ? -i : i) >= 9007199254740992.0) return false;
  SetNumber(n, static_cast<double>(i), Made::Whole);
  return true;
}

// A five-byte record's value as a variable reads, from its five words.
[[gnu::always_inline]] inline double RecordNumber(const memory::WordCell* w) {
  using memory::Load;
  return utils::RoundNineDigits(types::Float5b::ValueOf(Load(w[0]), Load(w[1]), Load(w[2]), Load(w[3]), Load(w[4])));
}

bool IsText(const Number& n) { return n.made == Made::Words || n.made == Made::Chars; }

char CharAt(const Number& t, int64_t i) {
  return t.made == Made::Chars ? t.chars[i] : static_cast<char>(memory::Load(t.words[i]));
}

// The characters first to last (from 1, both included) of the text t, as Slice cuts plain ASCII, into n.
void SetSlice(Number& n, const Number& t, int64_t first, int64_t last) {
  const int64_t from = std::max<int64_t>(first, 1);
  const int64_t to = std::min<int64_t>(last, t.length);
  if (from > to) {
    SetText(n, "", 0);
    return;
  }
  n.made = t.made;
  if (t.made == Made::Chars)
    n.chars = t.chars + (from - 1);
  else
    n.words = t.words + (from - 1);
  n.length = to - from + 1;
}

// The order of two texts as std::string::compare gives it for plain ASCII.
int TextOrder(const Number& a, const Number& b) {
  const int64_t n = std::min(a.length, b.length);
  for (int64_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(CharAt(a, i)), y = static_cast<unsigned char>(CharAt(b, i));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.length < b.length ? -1 : a.length > b.length ? 1 : 0;
}

bool OrderHolds(PreparedExpression::Order order, int o) {
  using Order = PreparedExpression::Order;
  switch (order) {
    case Order::Greater: return o > 0;
    case Order::Less: return o < 0;
    case Order::AtLeast: return o >= 0;
    case Order::AtMost: return o <= 0;
    case Order::Unequal: return o != 0;
    default: return o == 0;
  }
}

// The two texts joined into the statement's text room, as the value path joins them; false where they are too
// long (the value path reports it) or the room is used up.
bool JoinTexts(PreparedRun& r, Number& left, const Number& right) {
  const int64_t length = left.length + right.length;
  if (length > static_cast<int64_t>(kMaxStringLength)) return false;
  char* room = r.TextRoom(static_cast<size_t>(length));
  if (!room) return false;
  for (int64_t i = 0; i < left.length; ++i) room[i] = CharAt(left, i);
  for (int64_t i = 0; i < right.length; ++i) room[left.length + i] = CharAt(right, i);
  SetText(left, room, length);
  return true;
}

// STR$ of a number as it makes the text: from the number, unless the number keeps the text it was written with.
bool StrOfNumber(PreparedRun& r, const Number& x, Number& n) {
  if (IsText(x)) return false;
  if ((x.made == Made::Literal || x.made == Made::Zero) && x.literal->Form == dialect::NumberText::Kept) return false;
  char* room = r.TextRoom(utils::kAppleNumberChars);
  if (!room) return false;
  SetText(n, room, static_cast<int64_t>(utils::FloatToCharsApple(x.x, room)));
  return true;
}

// IntegerOf of a number argument.
int64_t IntegerArgument(const Number& n) { return dialect::FlooredInt64(n.x); }

bool PlainASCII(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The five-byte variable the token names, as it reads: false where the value path is to read it.
[[gnu::always_inline]] inline bool VariableNumber(PreparedRun& r, const types::Token& token, Number& n) {
  types::VarManagerMSBIN* store = r.Store();
  if (!store) return false;
  const int64_t addr = store->FindScalar(token);
  if (addr < 0) {
    // A name that is no variable reads as the value path's nothing: 0.
    if (!store->KnownAbsent(token) || r.ent.LooksBeyondLocal()) return false;
    SetNumber(n, 0, Made::Whole);
    return true;
  }
  const memory::WordCell* w = types::PlainWords(store->mm, store->index, addr, 7);
  if (!w || types::KindOfKey(static_cast<uint8_t>(memory::Load(w[0])), static_cast<uint8_t>(memory::Load(w[1]))) !=
                types::VariableType::Float)
    return false;
  SetNumber(n, RecordNumber(w + 2));
  return true;
}

// The text of the descriptor d's three words: its characters where they are, in one page of plain memory, all
// of plain ASCII; false where the value path is to read them.
bool DescriptorText(types::VarManagerMSBIN& store, const memory::WordCell* d, Number& n) {
  const auto length = static_cast<int64_t>(memory::Load(d[0]) & 0xFF);
  const auto at = static_cast<int64_t>((memory::Load(d[1]) & 0xFF) << 8 | (memory::Load(d[2]) & 0xFF));
  if (length == 0) {
    SetText(n, "", 0);
    return true;
  }
  n.made = Made::Words;
  n.length = length;
  n.words = types::PlainWords(store.mm, store.index, at, static_cast<int>(length));
  if (!n.words) return false;
  for (int64_t i = 0; i < length; ++i)
    if (memory::Load(n.words[i]) >= 0x80) return false;
  return true;
}

}  // namespace

bool PreparedExpression::numbersOnly() const {
  if (byTokens_ || tokens_.empty() || slots_ > kNumberSlots || !failures_.empty()) return false;
  for (const Step& s : steps_) {
    switch (s.what) {
      case Do::Literal: {
        const Value& v = literals_[s.at];
        if (v.Type == TokenType::STRING) {
          if (!PlainASCII(v.Text)) return false;
        } else if (v.Type != TokenType::NUMBER || !(std::fabs(v.Number) < kOverflowMagnitude)) {
          return false;
        }
        break;
      }
      case Do::Zero: {
        // The zero put before a leading sign, which reads as the number 0 wherever it is used.
        const Value& v = literals_[s.at];
        if (!v.IsNumeric() || v.Number != 0 || v.Type == TokenType::BOOLEAN) return false;
        break;
      }
      case Do::Scalar: {
        const types::VariableType kind = variables_[s.at].kind;
        if (kind != types::VariableType::Float && kind != types::VariableType::String) return false;
        break;
      }
      case Do::Element: {
        const VariableSite& site = variables_[s.at];
        if ((site.kind != types::VariableType::Float && site.kind != types::VariableType::String) || !site.indices ||
            !site.indices->numbersOnly())
          return false;
        break;
      }
      case Do::Call: {
        const CallSite& c = calls_[s.at];
        if (c.number == NumberFunction::None || c.raw || !c.values || !c.counted || c.args.empty() ||
            c.args.size() > kMostArguments)
          return false;
        for (const auto& a : c.args)
          if (!a->numbers_) return false;
        break;
      }
      case Do::Group:
        if (!groups_[s.at]->numbers_) return false;
        break;
      case Do::Not:
        break;
      case Do::Binary:
        if (s.op.kind == OpKind::Xor || s.op.kind == OpKind::OtherLogic || s.op.kind == OpKind::OtherOp) return false;
        if (s.op.kind == OpKind::Compare && s.order == Order::None) return false;
        break;
      case Do::Result:
        if (s.slot == kNoSlot) return false;
        break;
      default:
        return false;
    }
  }
  return true;
}

bool PreparedIndices::numbersOnly() const {
  if (empty_) return false;
  for (const Part& p : parts_)
    if (!p.value || !p.value->numbers_) return false;
  return true;
}

bool PreparedIndices::RunNumbers(PreparedRun& r, Subscripts& out) const {
  for (const Part& p : parts_) {
    PreparedExpression::Number n;
    if (p.lone ? !VariableNumber(r, *p.lone, n) || !(std::fabs(n.x) < kOverflowMagnitude)
               : !p.value->runNumbers(r, n) || IsText(n))
      return false;
    out.push_back(dialect::FlooredInt64(n.x));
  }
  return true;
}

bool PreparedExpression::runNumbers(PreparedRun& r, Number& out) const {
  if (detail::depth >= kMaxExpressionDepth) return false;
  detail::DepthGuard guard;
  if (single_) {
    // The push rules of an operand without a sign.
    if (!numberOf(r, steps_[0], out)) return false;
    return IsText(out) || std::fabs(out.x) < kOverflowMagnitude;
  }
  // Each slot is filled before it is read; left uninitialized.
  alignas(Number) unsigned char storage[kNumberSlots * sizeof(Number)];
  Number* slots = reinterpret_cast<Number*>(storage);
  for (const Step& s : steps_) {
    Number& n = slots[s.slot];
    switch (s.what) {
      case Do::Zero:
        n.made = Made::Zero;
        n.x = 0;
        n.literal = &literals_[s.at];
        continue;
      case Do::Not:
        if (IsText(n)) return false;
        SetTruth(n, dialect::FlooredInt64(n.x) == 0);
        continue;
      case Do::Binary: {
        const Number& right = slots[s.right];
        if (IsText(n) || IsText(right)) {
          if (!IsText(n) || !IsText(right)) return false;
          if (s.op.kind == OpKind::Add) {
            if (!JoinTexts(r, n, right)) return false;
            continue;
          }
          if (s.op.kind != OpKind::Compare) return false;
          SetTruth(n, OrderHolds(s.order, TextOrder(n, right)));
          continue;
        }
        switch (s.op.kind) {
          case OpKind::And:
            SetTruth(n, dialect::FlooredInt64(n.x) != 0 && dialect::FlooredInt64(right.x) != 0);
            continue;
          case OpKind::Or:
            SetTruth(n, dialect::FlooredInt64(n.x) != 0 || dialect::FlooredInt64(right.x) != 0);
            continue;
          case OpKind::Compare: {
            const double x = n.x, y = right.x;
            // Unordered numbers (NaN) only differ.
            SetTruth(n, std::isnan(x) || std::isnan(y) ? s.order == Order::Unequal
                                                        : OrderHolds(s.order, x < y ? -1 : x > y ? 1 : 0));
            continue;
          }
          default: {
            double x = 0;
            if (detail::NumberResult(s.op.kind, n.x, right.x, x)) return false;
            SetNumber(n, x);
            continue;
          }
        }
      }
      case Do::Result:
        out = n;
        return true;
      default:
        if (!numberOf(r, s, n)) return false;
    }
    // The push rules: a sign negates (no text), and a number the five-byte form cannot hold stops.
    if (IsText(n)) {
      if (s.negate) return false;
    } else if (s.negate) {
      const double x = -n.x;
      if (std::isnan(x)) return false;
      SetNumber(n, utils::RoundNineDigits(x));
    } else if (!(std::fabs(n.x) < kOverflowMagnitude)) {
      return false;
    }
  }
  return false;
}

[[gnu::always_inline]] inline bool PreparedExpression::numberOf(PreparedRun& r, const Step& s, Number& n) const {
  switch (s.what) {
    case Do::Literal: {
      const Value& v = literals_[s.at];
      if (v.Type == TokenType::STRING) {
        SetText(n, v.Text.data(), static_cast<int64_t>(v.Text.size()));
        return true;
      }
      SetNumber(n, v.Number, Made::Literal);
      n.literal = &v;
      return true;
    }
    case Do::Scalar: {
      const VariableSite& site = variables_[s.at];
      const bool text = site.kind == types::VariableType::String;
      if (!text) return VariableNumber(r, *site.token, n);
      types::VarManagerMSBIN* store = r.Store();
      if (!store) return false;
      const int64_t addr = store->FindScalar(*site.token);
      if (addr < 0) {
        // A name that is no variable reads as the value path's nothing: the empty text.
        if (!store->KnownAbsent(*site.token) || r.ent.LooksBeyondLocal()) return false;
        SetText(n, "", 0);
        return true;
      }
      const memory::WordCell* w = types::PlainWords(store->mm, store->index, addr, 7);
      if (!w || types::KindOfKey(static_cast<uint8_t>(memory::Load(w[0])), static_cast<uint8_t>(memory::Load(w[1]))) !=
                    types::VariableType::String)
        return false;
      return DescriptorText(*store, w + 2, n);
    }
    case Do::Element:
      return elementNumber(r, variables_[s.at], n);
    case Do::Call:
      return callNumber(r, calls_[s.at], n);
    case Do::Group:
      return groups_[s.at]->runNumbers(r, n);
    default:
      return false;
  }
}

bool PreparedExpression::callNumber(PreparedRun& r, const CallSite& c, Number& n) const {
  Number args[kMostArguments];
  for (size_t i = 0; i < c.args.size(); ++i) {
    const PreparedExpression& a = *c.args[i];
    // A lone literal or variable nests nothing: taken here as its own run would take it, depth check included.
    const Do leaf = a.single_ ? a.steps_[0].what : Do::Fail;
    if (leaf == Do::Literal || leaf == Do::Scalar) {
      if (detail::depth >= kMaxExpressionDepth || !a.numberOf(r, a.steps_[0], args[i]) ||
          !(IsText(args[i]) || std::fabs(args[i].x) < kOverflowMagnitude))
        return false;
    } else if (!a.runNumbers(r, args[i])) {
      return false;
    }
  }
  const Number& first = args[0];
  switch (c.number) {
    case NumberFunction::Int:
      return !IsText(first) && WholeNumber(std::floor(first.x), n);
    case NumberFunction::Sgn:
      return !IsText(first) && WholeNumber(first.x > 0 ? 1.0 : first.x < 0 ? -1.0 : 0.0, n);
    case NumberFunction::Abs: {
      if (IsText(first)) return false;
      const double x = std::fabs(first.x);
      if (std::isnan(x) || !(x < kOverflowMagnitude)) return false;
      SetNumber(n, x == 0 ? 0.0 : x, Made::Plain);
      return true;
    }
    case NumberFunction::Len:
      if (!IsText(first)) return false;
      SetNumber(n, static_cast<double>(first.length), Made::Whole);
      return true;
    case NumberFunction::Str:
      return StrOfNumber(r, first, n);
    case NumberFunction::Asc:
      if (!IsText(first)) return false;
      SetNumber(n, first.length == 0 ? 0.0 : static_cast<double>(static_cast<unsigned char>(CharAt(first, 0))),
                Made::Whole);
      return true;
    default:
      break;
  }
  // The slicing functions: a text and numbers.
  if (!IsText(first)) return false;
  for (size_t i = 1; i < c.args.size(); ++i)
    if (IsText(args[i])) return false;
  if (c.number == NumberFunction::Mid) {
    // Far beyond any text's length, and small enough that p + c cannot overflow.
    constexpr int64_t kFar = int64_t{1} << 40;
    const int64_t p = std::clamp(IntegerArgument(args[1]), -kFar, kFar);
    int64_t count = c.args.size() == 3 ? std::clamp(IntegerArgument(args[2]), -kFar, kFar) : -1;
    if (count == -1) count = first.length - p + 1;
    SetSlice(n, first, p, p + count - 1);
    return true;
  }
  if (c.args.size() != 2) return false;
  const int64_t count = IntegerArgument(args[1]);
  if (c.number == NumberFunction::Left) {
    SetSlice(n, first, 1, count);
  } else if (count <= 0) {
    SetSlice(n, first, 1, 0);
  } else {
    SetSlice(n, first, count >= first.length ? 1 : first.length - count + 1, first.length);
  }
  return true;
}

bool PreparedExpression::elementNumber(PreparedRun& r, const VariableSite& site, Number& n) const {
  types::VarManagerMSBIN* store = r.Store();
  const int64_t addr = store ? store->FindArray(*site.token) : -1;
  if (addr < 0 || StoredKind(*store, addr) != site.kind) return false;
  Subscripts indices;
  if (!site.indices->RunNumbers(r, indices)) return false;
  types::VariableType stored;
  const Result<int64_t> at = types::MSBINArrayRecord::ElementAddress(
      store->mm, store->index, static_cast<int>(addr), std::span(indices.data(), indices.size()), stored);
  if (!at) return false;
  const bool text = site.kind == types::VariableType::String;
  const memory::WordCell* w = types::PlainWords(store->mm, store->index, *at, text ? 3 : 5);
  if (!w) return false;
  if (text) return DescriptorText(*store, w, n);
  SetNumber(n, RecordNumber(w));
  return true;
}

}  // namespace kestrodyn::applesoft
