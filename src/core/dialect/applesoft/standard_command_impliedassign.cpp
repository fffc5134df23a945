// LET and the implied assignment.
#include "core/dialect/applesoft/standard_command_impliedassign.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <span>
#include <vector>

#include "core/dialect/applesoft/expression.h"
#include "core/dialect/applesoft/prepared_expression.h"
#include "core/dialect/applesoft/variable_access.h"
#include "core/dialect/assignment_parts.h"
#include "core/dialect/dialect.h"
#include "core/dialect/token_classes.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/event.h"
#include "core/interfaces/interpretable.h"
#include "core/types/msbin_array_record.h"
#include "core/types/slot_bytes.h"
#include "core/types/var_manager.h"
#include "core/types/var_manager_msbin.h"
#include "core/types/variable.h"
#include "fmt/kfmt.h"
#include "utils/number.h"
#include "utils/text.h"

namespace kestrodyn::applesoft {

using types::Token;
using types::TokenList;
using types::TokenType;
using types::VariableType;

namespace {

const Error kAssignSyntax("Syntax Error");
const Error kSyntaxUpper("SYNTAX ERROR");
const Error kMismatch(kTypeMismatch);

// The kind a new variable takes from the last character of its name; none for "&", which has no kind.
Result<VariableType> NewKindOfName(const std::string& name) {
  switch (name.back()) {
    case '$': return VariableType::String;
    case '%': return VariableType::Integer;
    case '@': return VariableType::Boolean;
    case '&': return kSyntaxUpper;
    default: return VariableType::Float;
  }
}

std::string IndexText(const std::vector<int64_t>& indices) {
  std::string out = "[";
  for (size_t k = 0; k < indices.size(); ++k) out += (k ? " " : "") + std::to_string(indices[k]);
  return out + "]";
}

}  // namespace

int FindAssignmentSymbol(const TokenList& tokens) { return dialect::FindAssignmentOutsideCalls(tokens); }

Error ValidateType(VariableType kind, Token& value) {
  switch (kind) {
    case VariableType::String:
      if (value.Type != TokenType::STRING) return kMismatch;
      return {};
    case VariableType::Integer: {
      if (value.Type != TokenType::NUMBER && value.Type != TokenType::INTEGER) return kMismatch;
      const auto f = static_cast<float>(utils::StrToFloat64(utils::NumberPart(value.Content)));
      const double whole = std::floor(static_cast<double>(f));
      if (!(std::fabs(whole) < 9.2e18)) return Error("ILLEGAL QUANTITY ERROR");
      value.Content = std::to_string(static_cast<int64_t>(whole));
      return {};
    }
    case VariableType::Float:
      if (value.Type != TokenType::NUMBER && value.Type != TokenType::INTEGER) return kMismatch;
      return {};
    default: return {};
  }
}

namespace {

// The value stored into the variable of the name (lower case), made first where it is new.
Error Assign(interfaces::Interpretable& caller, interfaces::Dialecter& dialect, const std::string& target,
             bool indexed, const std::vector<int64_t>& indices, Token& value) {
  auto local = caller.GetLocal();
  if (!local) return kAssignSyntax;
  const std::string name = dialect::Lower(target);
  auto failed = [&value](const Error& e) { return Error(e.Text() + "(" + value.Content + ")"); };

  if (indexed ? local->ExistsIndexed(name) : local->Exists(name)) {
    auto var = local->Get(name);
    if (!var) return kAssignSyntax;
    if (Error e = ValidateType(var->Kind, value)) return failed(e);
    std::string was;
    if (caller.IsDebug()) {
      auto old = indexed ? var->GetContentByIndex(dialect.GetArrayDimDefault(), dialect.GetArrayDimMax(), indices)
                         : var->GetContentScalar();
      if (old) was = *old;
    }
    const Error e = indexed ? var->SetContentByIndex(dialect.GetArrayDimDefault(), dialect.GetArrayDimMax(),
                                                     indices, value.Content)
                            : var->SetContentScalar(value.Content);
    if (e) return failed(e);
    if (caller.IsDebug()) {
      caller.Log("VAR", indexed ? kfmt::Sprintf("Existing var %s(%s): <- %s (was %s)", name, IndexText(indices),
                                                value.Content, was)
                                : kfmt::Sprintf("Existing var %s: <- %s (was %s)", name, value.Content, was));
    }
  } else {
    auto kind = NewKindOfName(name);
    if (!kind) return kind.Err();
    if (Error e = ValidateType(*kind, value)) return failed(e);
    types::VariablePtr var;
    if (!indexed) {
      if (value.Content.size() > kMaxStringLength) return Error("STRING TOO LONG");
      auto [v, e] = types::NewVariableP(*local, name, *kind, value.Content, false);
      if (e) return e;
      var = v;
    } else {
      const std::vector<int64_t> bounds(indices.size(), dialect.GetArrayDimDefault());
      auto [v, e] = types::NewVariablePA(*local, name, *kind, *kind == VariableType::String ? "" : "0", false, bounds);
      if (e) return e;
      var = v;
    }
    if (var) {
      var->Owner = caller.GetName();
      if (indexed) {
        if (Error e = var->SetContentByIndex(dialect.GetArrayDimDefault(), dialect.GetArrayDimMax(), indices,
                                             value.Content))
          return failed(e);
      }
    }
  }

  const std::string upper = dialect::Upper(target);
  if (upper == "SPEED" || upper == "HCOLOR") {
    Token v = value;
    interfaces::Event e;
    e.Name = "VARCHANGE";
    e.Target = upper;
    e.IntParam = v.AsInteger();
    caller.HandleEvent(e);
  }
  return {};
}

// The whole number an integer variable keeps of a value: the floor of its single-precision value, cut to 32
// bits and then to 16, as the text of the floor reads; none beyond 64 bits.
std::optional<int16_t> IntegerOf(double v) {
  const double whole = std::floor(static_cast<double>(static_cast<float>(v)));
  if (!(std::fabs(whole) < 9.2e18)) return std::nullopt;
  const int64_t clamped = std::clamp<int64_t>(static_cast<int64_t>(whole), INT32_MIN, INT32_MAX);
  return static_cast<int16_t>(clamped);
}

// The number written at the value bytes at of a record or element of the kind, as storing its text there would
// write it; false where that would fail before anything is written (the store's own operations then report it).
bool StoreNumberAt(types::VarManagerMSBIN& store, int64_t at, VariableType kind, double x) {
  switch (kind) {
    case VariableType::Float: {
      types::Float5b f;
      if (!f.Set(x)) return false;
      types::PokeBytes(store.mm, store.index, at, std::array{f.exp, f.m4, f.m3, f.m2, f.m1});
      return true;
    }
    case VariableType::Integer: {
      const std::optional<int16_t> n = IntegerOf(x);
      if (!n) return false;
      types::NewInteger2b(*n).WriteMemory(store.mm, store.index, static_cast<int>(at));
      return true;
    }
    default:
      return false;
  }
}

// The text placed in the string space and its descriptor written at the value bytes at; a failure to place it
// is the error, with the text.
Error StoreTextAt(types::VarManagerMSBIN& store, int64_t at, std::string_view text) {
  const Result<types::StringPtr3b> s = store.allocStringMemory(text);
  if (!s) return Error(s.Err().Text() + "(" + std::string(text) + ")");
  s->WriteMemory(store.mm, store.index, static_cast<int>(at));
  return {};
}

// The value written at the value bytes at, as storing its text there would write it. False where that would
// fail before anything is written: the store's own operations then report it. A text is placed in the string
// space first, as its text would be; a failure there is err.
bool StoreAt(types::VarManagerMSBIN& store, int64_t at, VariableType kind, const dialect::Value& v, Error& err) {
  if (kind == VariableType::String) {
    if (v.Type != TokenType::STRING) return false;
    err = StoreTextAt(store, at, v.Text);
    return true;
  }
  return (v.Type == TokenType::NUMBER || v.Type == TokenType::INTEGER) && StoreNumberAt(store, at, kind, v.Number);
}

// A number or text of the numbers-only run written as StoreAt writes its value.
bool StoreRunAt(types::VarManagerMSBIN& store, int64_t at, VariableType kind, const PreparedExpression::Number& n,
                Error& err) {
  using Made = PreparedExpression::Made;
  const bool text = n.made == Made::Words || n.made == Made::Chars;
  if (kind != VariableType::String) return !text && StoreNumberAt(store, at, kind, n.x);
  if (!text) return false;
  // Characters in memory are copied out first: placing the text may move the strings.
  char copy[kMaxStringLength];
  const char* chars = n.chars;
  if (n.made == Made::Words) {
    for (int64_t i = 0; i < n.length; ++i) copy[i] = static_cast<char>(memory::Load(n.words[i]));
    chars = copy;
  }
  err = StoreTextAt(store, at, std::string_view(chars, static_cast<size_t>(n.length)));
  return true;
}

struct PreparedAssign final : PreparedArgs {
  dialect::Dialect* dialect = nullptr;
  const Token* target = nullptr;
  VariableType kind = VariableType::Float;
  bool special = false;  // SPEED and HCOLOR tell the interpreter
  std::unique_ptr<PreparedIndices> indices;
  bool numberIndices = false;  // the subscripts run on numbers first
  std::unique_ptr<PreparedExpression> value;
};

// Where the prepared value goes when the store has the target: the value bytes of its record or element.
int64_t TargetAddress(types::VarManagerMSBIN& store, const PreparedAssign& f, const Subscripts& indices) {
  if (!f.indices) {
    const int64_t addr = store.FindScalar(*f.target);
    return addr >= 0 && StoredKind(store, addr) == f.kind ? addr + 2 : -1;
  }
  const int64_t addr = store.FindArray(*f.target);
  if (addr < 0 || StoredKind(store, addr) != f.kind) return -1;
  VariableType stored;
  const Result<int64_t> at = types::MSBINArrayRecord::ElementAddress(
      store.mm, store.index, static_cast<int>(addr), std::span(indices.data(), indices.size()), stored);
  return at ? *at : -1;
}

}  // namespace

std::pair<int64_t, Error> StandardCommandIMPLIEDASSIGN::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                                interfaces::Interpretable& caller,
                                                                const TokenList& tokens,
                                                                std::shared_ptr<types::Algorithm>, types::CodeRef) {
  Cost = 1;
  auto parts = dialect::EvaluateAssignment(caller, tokens, kAssignSyntax);
  if (!parts) return {0, parts.Err()};
  return {0, Assign(caller, *caller.GetDialect(), tokens.Content[0]->Content, parts->indexed, parts->indices,
                    parts->value)};
}

std::unique_ptr<PreparedArgs> StandardCommandIMPLIEDASSIGN::Prepare(dialect::Dialect& d, const TokenList& tokens) {
  if (tokens.Size() < 3 || !tokens.Content[0] || tokens.Content[0]->Type != TokenType::VARIABLE) return nullptr;
  const TokenList after = tokens.SubList(1, tokens.Size());
  const int sign = FindAssignmentSymbol(after);
  if (sign < 0) return nullptr;
  const std::span<const types::TokenPtr> all(tokens.Content);
  auto f = std::make_unique<PreparedAssign>();
  f->dialect = &d;
  f->target = tokens.Content[0].get();
  const std::string& name = f->target->Content;
  if (name.ends_with('&')) return nullptr;
  f->kind = applesoft::KindOfName(name);
  const std::string upper = dialect::Upper(name);
  f->special = upper == "SPEED" || upper == "HCOLOR";
  if (sign > 0) {
    // The subscripts as the interpreter takes them: a bracketed list.
    const auto& open = tokens.Content[1];
    const auto& close = tokens.Content[static_cast<size_t>(sign)];
    if (sign < 3 || !open || open->Type != TokenType::OBRACKET || open->Content != "(" || !close ||
        close->Type != TokenType::CBRACKET || close->Content != ")")
      return nullptr;
    f->indices = std::make_unique<PreparedIndices>(d, all.subspan(2, static_cast<size_t>(sign) - 2));
    f->numberIndices = f->indices->numbersOnly();
  }
  f->value = PreparedExpression::Make(d, all.subspan(static_cast<size_t>(sign) + 2));
  return f;
}

std::pair<int64_t, Error> StandardCommandIMPLIEDASSIGN::ExecutePrepared(interfaces::Interpretable& caller,
                                                                        const PreparedArgs& form,
                                                                        const TokenList& tokens,
                                                                        const std::shared_ptr<types::Algorithm>& scope,
                                                                        types::CodeRef LPC) {
  const auto& f = static_cast<const PreparedAssign&>(form);
  // Another language's evaluator reads the expression its own way.
  if (caller.DialectNow() != f.dialect) return Execute(nullptr, caller, tokens, scope, LPC);
  Cost = 1;
  PreparedRun run(*f.dialect, caller);
  dialect::Value v;
  Subscripts indices;
  // A number or text of the numbers-only run is written as it is where the record is there to take it, else
  // made the value it is.
  PreparedExpression::Number n;
  const bool numbers = !f.special && f.value->RunNumber(run, n);
  if (!numbers) {
    if (Error err = f.value->Run(run, v)) return {0, err};
  }
  if (f.indices && (!numbers || !f.numberIndices || !f.indices->RunNumbers(run, indices))) {
    indices.clear();
    if (Error err = f.indices->Run(run, indices)) return {0, err};
  }
  types::VarManagerMSBIN* store = f.special ? nullptr : run.Store();
  if (const int64_t at = store ? TargetAddress(*store, f, indices) : -1; at >= 0) {
    Error err;
    if (numbers ? StoreRunAt(*store, at, f.kind, n, err) : StoreAt(*store, at, f.kind, v, err)) return {0, err};
  }
  if (numbers) PreparedExpression::ValueOf(n, v);
  Token value;
  value.Content = v.Content();
  value.Type = v.Type;
  const std::vector<int64_t> list(indices.data(), indices.data() + indices.size());
  return {0, Assign(caller, *f.dialect, f.target->Content, f.indices != nullptr, list, value)};
}

}  // namespace kestrodyn::applesoft
