// The evaluator's calls: built-in reporters and user reporters as prefix operators that take the values after
// them, and extension functions (family.name{...}) called during the scan.
#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "core/dialect/dyna_code.h"
#include "core/dialect/logo/control_common.h"
#include "core/dialect/logo/dialect_logo.h"
#include "core/dialect/logo/evaluator_state.h"
#include "core/dialect/logo/stack_room.h"
#include "core/dialect/reported.h"
#include "core/dialect/token_classes.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interfaces/call_stack.h"
#include "core/interfaces/dyna_coder.h"
#include "core/interfaces/functioner.h"
#include "core/interfaces/interpretable.h"
#include "core/interfaces/producable.h"
#include "core/memory/memory_map.h"
#include "core/types/entity_state.h"

namespace kestrodyn::logo {

namespace {

using namespace std::string_view_literals;

// More spellings of the reporters' names than any program writes.
constexpr size_t kMaxKnownReporters = 4096;

using types::NewToken;
using types::TokenList;
using types::TokenPtr;
using types::TokenType;

// The last token of a function's stack, removed; none on an empty stack.
TokenPtr takeValue(interfaces::Functioner& f) {
  auto stack = f.GetStack();
  return stack ? stack->Pop() : nullptr;
}

// Where a reporter of n inputs at operator position tidx takes them from.
size_t inputPosition(int tidx, int n, size_t count) {
  if (tidx != 0 && static_cast<size_t>(tidx + n - 1) >= count)
    return count >= static_cast<size_t>(n) ? count - static_cast<size_t>(n) : 0;
  return static_cast<size_t>(tidx);
}

}  // namespace

const DialectLogo::KnownReporter* DialectLogo::FindReporter(const std::string& written) {
  if (knownReportersMaker_ != Maker.Get()) {
    knownReporters_.clear();
    knownReportersMaker_ = Maker.Get();
  }
  if (const auto it = knownReporters_.find(written); it != knownReporters_.end()) return &it->second;
  auto f = Functions.Get(dialect::Lower(written));
  if (!f) return nullptr;
  // A name written in every mix of cases must not fill the table without end.
  if (knownReporters_.size() >= kMaxKnownReporters) knownReporters_.clear();
  const int n = static_cast<int>(f->FunctionParams().size());
  return &knownReporters_.emplace(written, KnownReporter{.function = std::move(f), .inputs = n}).first->second;
}

void ScanReporter(EvalState& st, const TokenPtr& tok) {
  st.current().ops.push_back(tok);
  if (tok->Type == TokenType::FUNCTION) {
    if (const DialectLogo::KnownReporter* r = st.dialect.FindReporter(tok->Content)) {
      r->function->SetEntity(&st.ent);
      st.collectCount += r->inputs;
      st.found.push_back(FoundReporter{.op = tok.get(), .function = r->function, .inputs = r->inputs});
    }
  } else if (auto it = st.dialect.DynaFunctions.find(dialect::Lower(tok->Content));
             it != st.dialect.DynaFunctions.end() && it->second) {
    st.collectCount += it->second->GetParamCount();
  }
}

Error ReduceReporter(EvalState& st, Level& lv, int tidx, const TokenPtr& op) {
  // The inputs go to the evaluation's own list, emptied on every way out as its levels are: a user reporter's
  // body evaluates at the depths past this one, so the list stays as it is until its call returns.
  TokenList& par = st.inputs;
  struct Emptied {
    TokenList& list;
    ~Emptied() { list.Clear(); }
  } emptied{par};
  if (!par.Content.empty()) par.Clear();
  par.Open = true;
  std::vector<TokenPtr>& values = lv.values;
  // The values from at on, as many as there are up to n, moved out of the level into the inputs.
  const auto takeInputs = [&](size_t at, size_t n) {
    const auto from = values.begin() + static_cast<std::ptrdiff_t>(at);
    const auto to = from + static_cast<std::ptrdiff_t>(std::min(n, values.size() - at));
    for (auto it = from; it != to; ++it) par.Content.push_back(std::move(*it));
    values.erase(from, to);
  };
  if (op->Type == TokenType::FUNCTION) {
    // As the scan found it, unless the tables have changed since; held while it runs either way.
    std::shared_ptr<interfaces::Functioner> looked;
    const std::shared_ptr<interfaces::Functioner>* f = nullptr;
    int n = 0;
    const auto seen = std::find_if(st.found.begin(), st.found.end(),
                                   [&](const FoundReporter& r) { return r.op == op.get(); });
    if (seen != st.found.end() && st.dialect.Maker.Get() == st.maker) {
      f = &seen->function;
      n = seen->inputs;
    } else {
      const DialectLogo::KnownReporter* r = st.dialect.FindReporter(op->Content);
      if (!r) return Error("Unknown function: " + op->Content);
      looked = r->function;
      f = &looked;
      n = r->inputs;
    }
    const size_t at = inputPosition(tidx, n, values.size());
    if (at < values.size() && n > 0) takeInputs(at, static_cast<size_t>(n));
    (*f)->SetEntity(&st.ent);
    if (Error err = (*f)->FunctionExecute(par)) return err;
    TokenPtr value = takeValue(**f);
    if (!value) return Error(dialect::Upper(op->Content) + " DIDN'T OUTPUT");
    values.push_back(std::move(value));
    return {};
  }
  const std::string name = dialect::Lower(op->Content);
  auto it = st.dialect.DynaFunctions.find(name);
  if (it == st.dialect.DynaFunctions.end() || !it->second) return Error("Unknown dynamic function: " + op->Content);
  interfaces::DynaCoder& proc = *it->second;
  const int n = static_cast<int>(std::max<int64_t>(proc.GetParamCount(), 0));
  const size_t at = inputPosition(tidx, n, values.size());
  if (at + static_cast<size_t>(n) > values.size()) return Error("NOT ENOUGH INPUTS TO " + dialect::Upper(name));
  if (n > 0) takeInputs(at, static_cast<size_t>(n));
  TokenPtr value;
  if (Error err = WithStackRoom([&] { return RunUserReporter(st.ent, proc, name, par, value); })) return err;
  values.push_back(std::move(value));
  return {};
}

Error RunUserReporter(interfaces::Interpretable& ent, interfaces::DynaCoder& proc, const std::string& name,
                      const TokenList& inputs, TokenPtr& value) {
  auto code = proc.GetCode();
  int64_t start = -1;
  if (Error err = CallStart(ent, code, start)) return err;
  auto stack = ent.GetStack();
  const int before = stack ? stack->Size() : 0;
  const auto noOutput = [&] { return Error(dialect::Upper(name) + " DIDN'T OUTPUT"); };
  auto* logo = dynamic_cast<DialectLogo*>(ent.DialectNow());
  const int64_t throws = logo ? logo->TopLevelThrows : 0;
  // The caller's statement is still being evaluated when the call returns: its position is put back as it was, so
  // that a second call in the same statement returns into it too and not past it.
  const std::shared_ptr<types::CodeRef> position =
      ent.GetState() == types::EntityState::RUNNING ? ent.GetPC() : ent.GetLPC();
  const types::CodeRef here = position ? *position : types::CodeRef{};
  // An earlier call's value must not pass for this one's.
  ent.SetCallReturnToken(nullptr);
  ent.Call(types::CodeRef{.Line = start}, code, ent.GetState(), false, CallPrefix(ent, name), inputs,
           proc.GetDialect());
  // Outside a running program or line the interpreter pushes no frame, and there is nothing to run.
  if (!stack || stack->Size() <= before) return noOutput();
  BindInputs(ent, proc, inputs.Content);
  // A halt (an error, the break key) ends the call with its error shown; a restart request ends it for the slot's
  // executor to carry out.
  if (FinishCalls(ent, before) != CallsEnd::Returned) return dialect::Reported();
  const types::EntityState state = ent.GetState();
  if (state != types::EntityState::RUNNING && state != types::EntityState::RUNNING_INTERACTIVE)
    return dialect::Reported();
  if (logo && logo->TopLevelThrows != throws) {
    ent.SetCallReturnToken(nullptr);
    return ThrownToTop();
  }
  if (position) *position = here;
  value = ent.GetCallReturnToken();
  ent.SetCallReturnToken(nullptr);
  return value ? Error() : noOutput();
}

CallsEnd FinishCalls(interfaces::Interpretable& ent, int depth) {
  auto stack = ent.GetStack();
  if (!stack) return CallsEnd::Returned;
  Clock& clock = apple2helpers::GetClock();
  memory::MemoryMap& mm = ent.GetMemoryMap();
  const int slot = static_cast<int>(ent.GetMemIndex());
  const auto producer = ent.GetProducer();
  while (stack->Size() > depth) {
    const types::EntityState state = ent.GetState();
    if (state != types::EntityState::RUNNING && state != types::EntityState::RUNNING_INTERACTIVE)
      return CallsEnd::Halted;
    if (mm.IntGetSlotRestart(slot)) return CallsEnd::Restart;
    // The calls a reporter waits for run inside one turn of the slot: a save asked for meanwhile is taken between
    // their statements.
    if (producer) producer->ServeSnapshots(slot, ent);
    if (ent.IsWaiting()) {
      // The value is needed now: sleep out the statement's wait in short steps, so a break still gets through.
      const auto left = ent.GetWaitUntil() - interfaces::TimePoint(std::chrono::nanoseconds(clock.NowNanos()));
      clock.Sleep(std::clamp<std::chrono::nanoseconds>(left, std::chrono::nanoseconds(1), kReporterWaitStep));
    } else if (ent.GetCommandState()) {
      // A command that takes several turns, perhaps waiting for a key: poll it, without spinning.
      clock.Sleep(kReporterPoll);
    }
    if (state == types::EntityState::RUNNING)
      ent.RunStatement();
    else
      ent.RunStatementDirect();
  }
  return CallsEnd::Returned;
}

Error CallStart(interfaces::Interpretable& ent, const std::shared_ptr<types::Algorithm>& code, int64_t& start) {
  start = code ? code->GetLowIndex() : -1;
  if (start == -1) return Error("Dynamic Code Hook has no content");
  auto stack = ent.GetStack();
  if (stack && stack->Size() >= kMaxCallDepth) return Error("OUT OF SPACE");
  return {};
}

std::string CallPrefix(interfaces::Interpretable& ent, const std::string& name) {
  std::string prefix = name + ent.GetVarPrefix();
  if (prefix.size() > kMaxCallPrefix) prefix.resize(kMaxCallPrefix);
  return prefix;
}

void BindInputs(interfaces::Interpretable& ent, const interfaces::DynaCoder& proc, std::span<const TokenPtr> values) {
  const auto* item = dynamic_cast<const dialect::DynaCode*>(&proc);
  if (!item) return;
  const size_t n = std::min(values.size(), item->Params.Content.size());
  // The data maps lower-case the name themselves.
  for (size_t k = 0; k < n; k++) ent.SetData(item->Params.Content[k]->Content, values[k]);
}

std::pair<TokenPtr, Error> ScanExtension(EvalState& st, std::span<const TokenPtr> tokens, size_t& i) {
  TokenPtr empty = NewToken(TokenType::UNKNOWN, "");
  const TokenPtr& tok = tokens[i];
  // A value right before the call is added to (or joined with) the call's value.
  if (!st.nlastop && st.lasttok) st.current().ops.push_back(NewToken(TokenType::OPERATOR, "+"));
  auto found = st.dialect.PlusFunctions.GetFunctionByNameContext(st.dialect.CurrentNameSpace, dialect::Lower(tok->Content));
  if (!found.Function) return {empty, found.Err ? found.Err : Error("UNDEFINED FUNCTION")};
  st.dialect.CurrentNameSpace = found.NameSpace;
  interfaces::Functioner& f = *found.Function;
  const bool query = f.IsQuery();
  f.SetQuery(true);
  TokenList par;
  par.Open = true;
  if (!f.FunctionParams().empty()) {
    int sbc = 1;
    TokenList sub;
    sub.Open = true;
    size_t j = i + 1;
    for (; j < tokens.size(); j++) {
      const TokenPtr& t = tokens[j];
      if ((t->Type == TokenType::OBRACKET && t->Content == "{"sv) || t->Type == TokenType::PLUSFUNCTION) sbc++;
      if (t->Type == TokenType::CBRACKET && t->Content == "}"sv && --sbc == 0) break;
      sub.Push(t);
    }
    i = j < tokens.size() ? j : tokens.size() - 1;
    if (f.GetRaw()) {
      par = std::move(sub);
    } else {
      int blev = 0;
      size_t start = 0;
      const auto piece = [&](size_t end) -> Error {
        if (end > start) {
          auto [value, err] = st.dialect.EvaluateAt(st.ent, std::span(sub.Content).subspan(start, end - start),
                                                    st.depth + 1);
          if (err) {
            empty = value;
            return err;
          }
          par.Push(std::move(value));
        }
        start = end + 1;
        return {};
      };
      for (size_t k = 0; k < sub.Content.size(); k++) {
        const TokenPtr& t = sub.Content[k];
        if ((t->Type == TokenType::OBRACKET && t->Content == "("sv) || t->Type == TokenType::FUNCTION) blev++;
        if (t->Type == TokenType::CBRACKET && t->Content == ")"sv) blev--;
        if (blev == 0 && t->Type == TokenType::SEPARATOR && t->Content == ","sv) {
          if (Error err = piece(k)) {
            f.SetQuery(query);
            return {empty, err};
          }
        }
      }
      if (Error err = piece(sub.Content.size())) {
        f.SetQuery(query);
        return {empty, err};
      }
    }
  }
  f.SetEntity(&st.ent);
  Error err = f.FunctionExecute(par);
  f.SetQuery(query);
  if (err) return {empty, err};
  TokenPtr value = takeValue(f);
  if (!value) value = NewToken(TokenType::STRING, "");
  st.current().values.push_back(value);
  return {value, {}};
}

}  // namespace kestrodyn::logo
