// NEXT.
#include "core/dialect/applesoft/standard_command_asnext.h"

#include <array>
#include <cmath>
#include <vector>

#include "core/dialect/applesoft/direct.h"
#include "core/dialect/dialect.h"
#include "core/dialect/applesoft/expression_walk.h"
#include "core/dialect/applesoft/standard_command_asfor.h"
#include "core/dialect/applesoft/variable_access.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"
#include "core/types/entity_state.h"
#include "core/types/float5b.h"
#include "core/types/loop_stack.h"
#include "core/types/msbin_record.h"
#include "core/types/slot_bytes.h"
#include "core/types/var_manager_msbin.h"
#include "utils/number.h"

namespace kestrodyn::applesoft {

using types::NewToken;
using types::TokenList;
using types::TokenPtr;
using types::TokenType;

namespace {

constexpr int64_t kNextCost = 909090;
const Error kWithoutFor("next without for");
const Error kNextSyntax("SYNTAX ERROR");

std::string NumberText(double v) { return v == 0 ? "0" : utils::FloatToStr(v); }

// The variables a NEXT names: none for the innermost loop; false when an entry is not one variable.
bool Names(const TokenList& tokens, std::vector<TokenPtr>& names) {
  std::vector<TokenPtr> entry;
  auto finish = [&] {
    if (entry.size() != 1 || !entry[0] || entry[0]->Type != TokenType::VARIABLE) return false;
    names.push_back(entry[0]);
    entry.clear();
    return true;
  };
  for (const auto& t : tokens.Content) {
    if (t && t->Type == TokenType::SEPARATOR && t->Content == ",") {
      if (!finish()) return false;
    } else {
      entry.push_back(t);
    }
  }
  return finish();
}

struct Found {
  int index = -1;  // in the loop stack
  size_t k = 0;    // in the NEXT's list
  double step = 0, start = 0, finish = 0;
  types::CodeRef entry;
};

// The loop of the first name in the list that has one, searched from the innermost.
template <class NameAt>
Found FindLoop(const types::LoopStack& loops, size_t count, NameAt name) {
  Found f;
  for (size_t k = 0; k < count; ++k) {
    for (int i = loops.Size() - 1; i >= 0; --i) {
      const types::LoopState* loop = loops.At(i);
      if (loop && loop->VarName == name(k)) {
        f = Found{.index = i, .k = k, .step = loop->Step, .start = loop->Start, .finish = loop->Finish,
                  .entry = loop->Entry};
        return f;
      }
    }
  }
  return f;
}

// The direction is the sign of the step; only a step of 0 looks at the start and the limit.
int Direction(const Found& f) {
  return f.step > 0 ? 1 : f.step < 0 ? -1 : f.finish > f.start ? 1 : f.start > f.finish ? -1 : 0;
}

// The step as the statements "name = name + step" and "name <= limit" (or - and >=) do it through the dialect.
Result<bool> StepByTokens(interfaces::Interpretable& caller, const std::string& name, int direction, const Found& f,
                          const std::shared_ptr<types::Algorithm>& scope, types::CodeRef LPC) {
  auto dialect = caller.GetDialect();
  TokenList assign;
  assign.Open = true;
  assign.Push(NewToken(TokenType::VARIABLE, name));
  assign.Push(NewToken(TokenType::ASSIGNMENT, "="));
  assign.Push(NewToken(TokenType::VARIABLE, name));
  assign.Push(NewToken(TokenType::OPERATOR, direction > 0 ? "+" : "-"));
  assign.Push(NewToken(TokenType::NUMBER, NumberText(std::fabs(f.step))));
  if (Error err = dialect->ExecuteDirectCommand(assign, caller, scope, std::make_shared<types::CodeRef>(LPC)))
    return err;
  TokenList test;
  test.Open = true;
  test.Push(NewToken(TokenType::VARIABLE, name));
  test.Push(NewToken(TokenType::ASSIGNMENT, direction > 0 ? "<=" : ">="));
  test.Push(NewToken(TokenType::NUMBER, NumberText(f.finish)));
  auto [result, err] = dialect->ParseTokensForResult(caller, test);
  if (err) return err;
  return result && result->AsInteger() != 0;
}

// The push rules of a number read from a record, which only a number the five-byte form cannot hold fails: the
// value is made only for the failure's text.
Error PushNumberFailure(double v) {
  dialect::Value value = dialect::Value::Nine(v);
  return detail::PushRules(value, false);
}

[[gnu::always_inline]] inline bool PushesNumber(double v) { return v < kOverflowMagnitude && v > -kOverflowMagnitude; }

// How the step in place ended: the variable was not there to step, or the loop goes on or ends, or it failed.
enum class InPlace { Absent, Again, Done, Failed };

// The same step in the variable's record, where it is a five-byte number of the store: read as the evaluator
// reads it, the step added and rounded as the assignment would, stored, and read back for the test. The
// assignment's failures are the ones it would report, left in err.
InPlace StepInPlace(interfaces::Interpretable& caller, const types::Token& name, int direction, const Found& f,
                    Error& err) {
  types::VarManagerMSBIN* store = FastStore(caller);
  const int64_t addr = store ? store->FindScalar(name) : -1;
  if (addr < 0) return InPlace::Absent;
  auto& mm = store->mm;
  const int slot = store->index;
  // Plain memory read and written through the same words reads back what is stored there.
  const memory::WordCell* plain = types::PlainWords(mm, slot, addr, 7);
  const bool readsBack = plain && plain == mm.BlockMapper(slot).DirectWrite(static_cast<int>(addr & 0xFFFF) >> 8) +
                                               (addr & 0xFF);
  std::array<uint8_t, 7> record;
  if (plain) {
    for (size_t i = 0; i < record.size(); ++i) record[i] = static_cast<uint8_t>(memory::Load(plain[i]));
  } else {
    record = types::PeekBytes<7>(mm, slot, addr);
  }
  if (types::KindOfKey(record[0], record[1]) != types::VariableType::Float) return InPlace::Absent;
  auto value = [](const uint8_t* b) {
    return utils::RoundNineDigits(types::Float5b{b[0], b[1], b[2], b[3], b[4]}.GetValue());
  };
  const auto failed = [&err](Error e) {
    err = std::move(e);
    return InPlace::Failed;
  };
  const int64_t at = addr + 2;
  double now = value(record.data() + 2);
  if (!PushesNumber(now)) [[unlikely]]
    return failed(PushNumberFailure(now));
  // What "name + step" (or -) gives: the step's text reads back as the step itself.
  const double by = std::fabs(f.step);
  double sum = direction > 0 ? now + by : now - by;
  if (!(std::fabs(sum) < kOverflowMagnitude)) [[unlikely]]
    return failed(detail::RoundResultOther(sum));
  sum = utils::RoundNineDigits(sum);
  types::Float5b next;
  if (!next.Set(sum)) [[unlikely]]
    return failed(Error(next.SetValue(sum).Text() + "(" + dialect::Value::Nine(sum).Content() + ")"));
  types::PokeBytes(mm, slot, at, std::array{next.exp, next.m4, next.m3, next.m2, next.m1});
  if (readsBack) {
    now = utils::RoundNineDigits(next.GetValue());
  } else {
    now = value(types::PeekBytes<5>(mm, slot, at).data());
  }
  if (!PushesNumber(now)) [[unlikely]]
    return failed(PushNumberFailure(now));
  return (direction > 0 ? now <= f.finish : now >= f.finish) ? InPlace::Again : InPlace::Done;
}

// The prepared step: in place, unless the debug log or the trace is to show its statements. Run in place, the
// step is no statement of its own, so it sets no random bytes of its own either. False with err set when it fails.
bool Step(const dialect::Dialect* d, interfaces::Interpretable& caller, const types::Token& name, int direction,
          const Found& f, const std::shared_ptr<types::Algorithm>& scope, types::CodeRef LPC, bool& again,
          Error& err) {
  if (d && !d->Trace && !caller.IsDebug()) {
    switch (StepInPlace(caller, name, direction, f, err)) {
      case InPlace::Again:
        again = true;
        return true;
      case InPlace::Done:
        again = false;
        return true;
      case InPlace::Failed:
        return false;
      case InPlace::Absent:
        break;
    }
  }
  const Result<bool> r = StepByTokens(caller, name.Content, direction, f, scope, LPC);
  if (!r) {
    err = r.Err();
    return false;
  }
  again = *r;
  return true;
}

// After the step: back to the loop's entry, or on past this NEXT (or to it again for the next name of its list).
std::pair<int64_t, Error> Continue(interfaces::Interpretable& caller, types::LoopStack& loops, const Found& f,
                                   bool again, size_t names, types::CodeRef LPC) {
  const auto& counter =
      caller.GetState() == types::EntityState::RUNNING_INTERACTIVE ? caller.GetLPC() : caller.GetPC();
  if (again) {
    *counter = types::CodeRef{.Line = f.entry.Line, .Statement = f.entry.Statement, .Token = f.entry.Token, .SubIndex = -1};
    return {2, {}};
  }
  const types::CodeRef target = f.k + 1 == names ? caller.GetNextStatement(LPC) : LPC;
  if (f.index > caller.GetLoopBase())
    while (loops.Size() > f.index) (void)loops.Remove(loops.Size() - 1);
  *counter = types::CodeRef{.Line = target.Line,
                            .Statement = target.Statement,
                            .Token = target.Token,
                            .SubIndex = -static_cast<int64_t>(f.k + 1)};
  MirrorLoopStack(caller);
  return {0, {}};
}

struct PreparedNext final : PreparedArgs {
  dialect::Dialect* dialect = nullptr;
  bool malformed = false;
  std::vector<TokenPtr> names;  // none: the innermost loop
  // For a NEXT without names: a token of the innermost loop's variable, whose word keeps its record's address.
  mutable TokenPtr innermost;
};

}  // namespace

std::pair<int64_t, Error> StandardCommandASNEXT::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                         interfaces::Interpretable& caller, const TokenList& tokens,
                                                         std::shared_ptr<types::Algorithm> scope, types::CodeRef LPC) {
  Cost = kNextCost;
  auto loops = caller.GetLoopStack();
  if (loops->Size() == 0 || caller.GetLoopVariable().empty()) return {0, kWithoutFor};

  std::vector<TokenPtr> names;
  if (tokens.Size() == 0) {
    names.push_back(NewToken(TokenType::VARIABLE, loops->At(loops->Size() - 1)->VarName));
  } else if (!Names(tokens, names)) {
    return {0, kNextSyntax};
  }
  const Found f = FindLoop(*loops, names.size(), [&](size_t k) -> const std::string& { return names[k]->Content; });
  if (f.index < 0) return {0, kWithoutFor};

  const int direction = Direction(f);
  bool again = false;
  if (direction != 0) {
    const Result<bool> r = StepByTokens(caller, names[f.k]->Content, direction, f, std::move(scope), LPC);
    if (!r) return {0, r.Err()};
    again = *r;
  }
  return Continue(caller, *loops, f, again, names.size(), LPC);
}

std::unique_ptr<PreparedArgs> StandardCommandASNEXT::Prepare(dialect::Dialect& d, const TokenList& tokens) {
  auto f = std::make_unique<PreparedNext>();
  f->dialect = &d;
  if (tokens.Size() > 0) f->malformed = !Names(tokens, f->names);
  return f;
}

std::pair<int64_t, Error> StandardCommandASNEXT::ExecutePrepared(interfaces::Interpretable& caller,
                                                                 const PreparedArgs& form, const TokenList& tokens,
                                                                 const std::shared_ptr<types::Algorithm>& scope,
                                                                 types::CodeRef LPC) {
  const auto& p = static_cast<const PreparedNext&>(form);
  // The step is the dialect's own assignment: another language's runs from the tokens.
  if (caller.DialectNow() != p.dialect) return Execute(nullptr, caller, tokens, scope, LPC);
  Cost = kNextCost;
  const auto& loops = caller.GetLoopStack();
  if (loops->Size() == 0 || caller.GetLoopVariable().empty()) return {0, kWithoutFor};
  if (p.malformed) return {0, kNextSyntax};
  const types::Token* name = nullptr;
  size_t count = p.names.size();
  if (count == 0) {
    const std::string& innermost = loops->At(loops->Size() - 1)->VarName;
    if (!p.innermost || p.innermost->Content != innermost) p.innermost = NewToken(TokenType::VARIABLE, innermost);
    name = p.innermost.get();
    count = 1;
  }
  const Found f = FindLoop(*loops, count, [&](size_t k) -> const std::string& {
    return p.names.empty() ? name->Content : p.names[k]->Content;
  });
  if (f.index < 0) return {0, kWithoutFor};
  if (!p.names.empty()) name = p.names[f.k].get();

  const int direction = Direction(f);
  bool again = false;
  if (direction != 0) {
    Error err;
    if (!Step(p.dialect, caller, *name, direction, f, scope, LPC, again, err)) return {0, std::move(err)};
  }
  return Continue(caller, *loops, f, again, count, LPC);
}

}  // namespace kestrodyn::applesoft
