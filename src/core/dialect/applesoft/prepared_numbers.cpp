// The numbers-only run of a prepared expression: the same steps as the value path on doubles, each number
// kept with the form its value would have, for expressions that hold numbers alone.
#include <bit>
#include <cmath>

#include "core/dialect/applesoft/expression_walk.h"
#include "core/dialect/applesoft/value_function.h"
#include "core/dialect/applesoft/prepared_expression.h"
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
using types::TokenType;

namespace {

constexpr size_t kNumberSlots = 16;

// Truth as the value path makes it: the whole number 1 or 0.
PreparedExpression::Number TruthNumber(bool b) { return {.x = b ? 1.0 : 0.0, .made = PreparedExpression::Made::Whole}; }

// What the value path's Whole gives, or false where its value would be kept as text.
bool WholeNumber(double v, PreparedExpression::Number& n) {
  if (std::isnan(v) || !(std::fabs(v) < kOverflowMagnitude)) return false;
  if (std::fabs(v) >= 9.2233720368547758e18) {
    n = {.x = v == 0 ? 0.0 : v, .made = PreparedExpression::Made::Plain};
    return true;
  }
  const auto i = static_cast<int64_t>(v);
  if (static_cast<double>(i < 0 ? -i : i) >= 9007199254740992.0) return false;
  n = {.x = static_cast<double>(i), .made = PreparedExpression::Made::Whole};
  return true;
}

// A five-byte record's value as a variable reads, from its five words: Float5b's bits put together at once.
double RecordNumber(const memory::WordCell* w) {
  const uint64_t exp = memory::Load(w[0]) & 0xFF;
  if (exp == 0) return 0.0;
  const uint64_t m4 = memory::Load(w[1]) & 0xFF;
  const uint64_t bits = (m4 & 0x80) << 56 | (exp + 894) << 52 | (m4 & 0x7F) << 45 | (memory::Load(w[2]) & 0xFF) << 37 |
                        (memory::Load(w[3]) & 0xFF) << 29 | (memory::Load(w[4]) & 0xFF) << 21;
  return utils::RoundNineDigits(std::bit_cast<double>(bits));
}

}  // namespace

bool PreparedExpression::numbersOnly() const {
  if (byTokens_ || tokens_.empty() || slots_ > kNumberSlots || !failures_.empty()) return false;
  for (const Step& s : steps_) {
    switch (s.what) {
      case Do::Literal: {
        const Value& v = literals_[s.at];
        if (v.Type != TokenType::NUMBER || !(std::fabs(v.Number) < kOverflowMagnitude)) return false;
        break;
      }
      case Do::Zero: {
        // The zero put before a leading sign, which reads as the number 0 wherever it is used.
        const Value& v = literals_[s.at];
        if (!v.IsNumeric() || v.Number != 0 || v.Type == TokenType::BOOLEAN) return false;
        break;
      }
      case Do::Scalar:
        if (variables_[s.at].kind != types::VariableType::Float) return false;
        break;
      case Do::Element: {
        const VariableSite& site = variables_[s.at];
        if (site.kind != types::VariableType::Float || !site.indices || !site.indices->numbersOnly()) return false;
        break;
      }
      case Do::Call: {
        const CallSite& c = calls_[s.at];
        if (c.number == NumberFunction::None || c.raw || !c.values || c.args.size() != 1 || !c.args[0]->numbers_ ||
            c.values->CheckCount(1))
          return false;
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
    if (!p.value->runNumbers(r, n)) return false;
    out.push_back(dialect::FlooredInt64(n.x));
  }
  return true;
}

bool PreparedExpression::runNumbers(PreparedRun& r, Number& out) const {
  if (detail::depth >= kMaxExpressionDepth) return false;
  detail::DepthGuard guard;
  // Each slot is filled before it is read; left uninitialized.
  alignas(Number) unsigned char storage[kNumberSlots * sizeof(Number)];
  Number* slots = reinterpret_cast<Number*>(storage);
  for (const Step& s : steps_) {
    Number& n = slots[s.slot];
    switch (s.what) {
      case Do::Zero:
        n = {.x = 0, .made = Made::Zero, .literal = &literals_[s.at]};
        continue;
      case Do::Not:
        n = TruthNumber(dialect::FlooredInt64(n.x) == 0);
        continue;
      case Do::Binary: {
        const Number& right = slots[s.right];
        switch (s.op.kind) {
          case OpKind::And:
            n = TruthNumber(dialect::FlooredInt64(n.x) != 0 && dialect::FlooredInt64(right.x) != 0);
            continue;
          case OpKind::Or:
            n = TruthNumber(dialect::FlooredInt64(n.x) != 0 || dialect::FlooredInt64(right.x) != 0);
            continue;
          case OpKind::Compare: {
            const double x = n.x, y = right.x;
            bool holds;
            if (std::isnan(x) || std::isnan(y)) {
              holds = s.order == Order::Unequal;
            } else {
              switch (s.order) {
                case Order::Greater: holds = x > y; break;
                case Order::Less: holds = x < y; break;
                case Order::AtLeast: holds = x >= y; break;
                case Order::AtMost: holds = x <= y; break;
                case Order::Unequal: holds = x != y; break;
                default: holds = x == y; break;
              }
            }
            n = TruthNumber(holds);
            continue;
          }
          default: {
            double x = 0;
            if (detail::NumberResult(s.op.kind, n.x, right.x, x)) return false;
            n = {.x = x};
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
    // The push rules: a sign negates, and a number the five-byte form cannot hold stops.
    if (s.negate) {
      const double x = -n.x;
      if (std::isnan(x)) return false;
      n = {.x = utils::RoundNineDigits(x)};
    } else if (!(std::fabs(n.x) < kOverflowMagnitude)) {
      return false;
    }
  }
  return false;
}

bool PreparedExpression::numberOf(PreparedRun& r, const Step& s, Number& n) const {
  switch (s.what) {
    case Do::Literal:
      n = {.x = literals_[s.at].Number, .made = Made::Literal, .literal = &literals_[s.at]};
      return true;
    case Do::Scalar: {
      const VariableSite& site = variables_[s.at];
      types::VarManagerMSBIN* store = r.Store();
      if (!store) return false;
      const int64_t addr = store->FindScalar(*site.token);
      if (addr < 0) {
        // A name that is no variable reads as the value path's nothing: the whole number 0.
        if (!store->KnownAbsent(*site.token) || r.ent.LooksBeyondLocal()) return false;
        n = {.x = 0, .made = Made::Whole};
        return true;
      }
      const memory::WordCell* w = types::PlainWords(store->mm, store->index, addr, 7);
      if (!w || types::KindOfKey(static_cast<uint8_t>(memory::Load(w[0])), static_cast<uint8_t>(memory::Load(w[1]))) !=
                    types::VariableType::Float)
        return false;
      n = {.x = RecordNumber(w + 2)};
      return true;
    }
    case Do::Element:
      return elementNumber(r, variables_[s.at], n);
    case Do::Call: {
      const CallSite& c = calls_[s.at];
      Number arg;
      if (!c.args[0]->runNumbers(r, arg)) return false;
      switch (c.number) {
        case NumberFunction::Int: return WholeNumber(std::floor(arg.x), n);
        case NumberFunction::Sgn: return WholeNumber(arg.x > 0 ? 1.0 : arg.x < 0 ? -1.0 : 0.0, n);
        default: {
          const double x = std::fabs(arg.x);
          if (std::isnan(x) || !(x < kOverflowMagnitude)) return false;
          n = {.x = x == 0 ? 0.0 : x, .made = Made::Plain};
          return true;
        }
      }
    }
    case Do::Group:
      return groups_[s.at]->runNumbers(r, n);
    default:
      return false;
  }
}

bool PreparedExpression::elementNumber(PreparedRun& r, const VariableSite& site, Number& n) const {
  types::VarManagerMSBIN* store = r.Store();
  const int64_t addr = store ? store->FindArray(*site.token) : -1;
  if (addr < 0 || StoredKind(*store, addr) != types::VariableType::Float) return false;
  Subscripts indices;
  if (!site.indices->RunNumbers(r, indices)) return false;
  types::VariableType stored;
  const Result<int64_t> at = types::MSBINArrayRecord::ElementAddress(
      store->mm, store->index, static_cast<int>(addr), std::span(indices.data(), indices.size()), stored);
  if (!at) return false;
  const memory::WordCell* w = types::PlainWords(store->mm, store->index, *at, 5);
  if (!w) return false;
  n = {.x = RecordNumber(w)};
  return true;
}

}  // namespace kestrodyn::applesoft
