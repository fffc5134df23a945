// LET and the implied assignment of Integer BASIC.
#include "core/dialect/appleinteger/standard_command_vrim_impliedassign.h"

#include <algorithm>
#include <limits>
#include <span>
#include <vector>

#include "core/dialect/appleinteger/dialect_appleinteger.h"
#include "core/dialect/appleinteger/prepared_expression.h"
#include "core/dialect/assignment_parts.h"
#include "core/dialect/dialect.h"
#include "core/dialect/token_classes.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/function_list.h"
#include "core/interfaces/interpretable.h"
#include "core/types/slot_bytes.h"
#include "core/types/var_manager.h"
#include "core/types/var_manager_vrim.h"
#include "core/types/vrim_var_record.h"
#include "core/types/variable.h"
#include "fmt/kfmt.h"
#include "utils/text.h"

namespace kestrodyn::appleinteger {

using types::Token;
using types::TokenList;
using types::TokenType;
using types::VariableType;

namespace {

const Error kAssignSyntax("Syntax Error");
const Error kAssignSyntaxUpper("SYNTAX ERROR");
const Error kAssignRange("RANGE ERR");
const Error kAssignSyntaxErr("SYNTAX ERR");
const Error kAssignStrOvfl("STR OVFL ERR");
// No Integer BASIC string holds more.
constexpr int64_t kMaxStringChars = 255;
// The elements 0 to 10 that an element store makes for a name not seen before.
constexpr int64_t kNewArrayBound = 10;

std::string IndexListText(const std::vector<int64_t>& indices) {
  std::string out = "[";
  for (size_t k = 0; k < indices.size(); ++k) out += (k ? " " : "") + std::to_string(indices[k]);
  return out + "]";
}

// The text stored for the value: an integer's as its 16 bits read back, a string's as it is.
std::string StoredText(VariableType kind, const Token& value) {
  if (kind != VariableType::Integer) return value.Content;
  return std::to_string(IntegerOfText(utils::Flatten7Bit(value.Content)));
}

// The string's text with the value from position n (1 for the first character) on.
Result<std::string> SpliceAt(const std::string& old, int64_t n, const std::string& value) {
  if (n < 1 || n > kMaxStringChars) return kAssignRange;
  const auto p = static_cast<size_t>(n - 1);
  if (p + value.size() > static_cast<size_t>(kMaxStringChars)) return kAssignStrOvfl;
  std::string text = old.substr(0, std::min(p, old.size()));
  text.resize(p, ' ');
  return text + value;
}

struct AssignTarget {
  interfaces::Interpretable& caller;
  std::string name;  // lower case
  int64_t line;
  bool watched;
  bool debug;
};

// A store to a variable the store has. Returns the text it held, for the debug line.
Result<std::string> StoreExisting(const AssignTarget& t, types::Variable& var, bool indexed,
                                  std::vector<int64_t> indices, const Token& value) {
  auto d = t.caller.GetDialect();
  const int64_t dimDefault = d->GetArrayDimDefault(), dimMax = d->GetArrayDimMax();
  if (var.Kind == VariableType::String) {
    if (t.watched) TraceWatched(t.caller, t.name, t.line);
    if (indexed && indices.size() > 1) return kAssignSyntaxUpper;
    Result<std::string> old = var.GetContentScalar();
    std::string was = old ? *old : std::string();
    std::string text = value.Content;
    if (indexed) {
      if (indices.empty()) return kAssignSyntaxUpper;
      Result<std::string> spliced = SpliceAt(was, indices[0], value.Content);
      if (!spliced) return spliced.Err();
      text = std::move(*spliced);
    }
    if (Error err = var.SetContentScalar(text)) return err;
    return was;
  }
  // An array named without a subscript is its element 0.
  if (!indexed && var.IsArray()) {
    indices.assign(var.Dimensions().size(), 0);
    indexed = true;
  }
  const std::string text = StoredText(VariableType::Integer, value);
  std::string was;
  if (indexed) {
    if (t.debug)
      if (Result<std::string> old = var.GetContentByIndex(dimDefault, dimMax, indices)) was = *old;
    if (Error err = var.SetContentByIndex(dimDefault, dimMax, indices, text)) return err;
  } else {
    if (t.debug)
      if (Result<std::string> old = var.GetContentScalar()) was = *old;
    if (Error err = var.SetContentScalar(text)) return err;
  }
  if (t.watched) TraceWatched(t.caller, t.name, t.line);
  return was;
}

// A variable the store does not have yet: made with the value, or as an array of 0 to 10 that holds the value at
// its index; a string position gives a string of ten places.
Error StoreNew(const AssignTarget& t, types::VarManager& local, bool indexed, const std::vector<int64_t>& indices,
               const Token& value) {
  const VariableType kind = t.name.ends_with('$') ? VariableType::String : VariableType::Integer;
  types::VariablePtr var;
  if (!indexed) {
    auto [v, err] = types::NewVariablePZ(local, t.name, kind, StoredText(kind, value), false);
    if (err) return err;
    var = v;
  } else {
    if (indices.size() != 1) return kind == VariableType::String ? kAssignSyntaxUpper : kAssignSyntaxErr;
    std::string text;
    if (kind == VariableType::String) {
      Result<std::string> spliced = SpliceAt("", indices[0], value.Content);
      if (!spliced) return spliced.Err();
      text = std::move(*spliced);
    } else if (indices[0] < 0 || indices[0] > kNewArrayBound) {
      return kAssignRange;
    }
    auto [v, err] = types::NewVariablePA(local, t.name, kind, kind == VariableType::String ? "" : "0", false,
                                         {kNewArrayBound});
    if (err) return err;
    var = v;
    if (!var) return kAssignSyntax;
    auto d = t.caller.GetDialect();
    if (Error e = kind == VariableType::String
                      ? var->SetContentScalar(text)
                      : var->SetContentByIndex(d->GetArrayDimDefault(), d->GetArrayDimMax(), indices,
                                               StoredText(kind, value)))
      return e;
  }
  if (!var) return kAssignSyntax;
  t.caller.CreateVarLower(t.name, *var);
  if (!indexed && !t.caller.IsRunning() && !t.caller.IsRunningDirect()) {
    const std::string shown = value.Type == TokenType::STRING ? "\"" + value.Content + "\"" : value.Content;
    apple2helpers::PutStr(t.caller, "Ok: " + t.name + " == " + shown + "\r\n");
  }
  return {};
}

// The parts of NAME = expression from the expression's value: what the evaluator gives without a value reads as
// an empty text.
dialect::AssignmentParts PartsOfValue(const dialect::Value& v) {
  dialect::AssignmentParts parts;
  if (v.Type != TokenType::UNKNOWN) {
    parts.value.Type = v.Type;
    parts.value.Content = v.Content();
    // As a token of the value would hold it.
    if (parts.value.Content.empty() && (v.Type == TokenType::NUMBER || v.Type == TokenType::INTEGER))
      parts.value.Content = "0";
  } else {
    parts.value.Type = TokenType::UNKNOWN;
  }
  return parts;
}

// The value and target of the assignment; the value comes before the subscripts, and a value that cannot be had
// leaves the target as it was. NAME = expression, a loop's usual statement, is evaluated where its tokens lie and
// its value taken as the evaluator holds it, with no token made for it.
Result<dialect::AssignmentParts> scalarParts(interfaces::Interpretable& caller, const TokenList& tokens) {
  const types::TokenVector& c = tokens.Content;
  auto* integer = c.size() >= 3 && c[0] && c[0]->Type == TokenType::VARIABLE && c[1] &&
                          c[1]->Type == TokenType::ASSIGNMENT
                      ? dynamic_cast<DialectAppleInteger*>(caller.DialectNow())
                      : nullptr;
  if (!integer) return dialect::EvaluateAssignment(caller, tokens, kAssignSyntax);
  dialect::Value v;
  if (Error err = integer->EvaluateValue(caller, std::span(c).subspan(2), v)) return err;
  return PartsOfValue(v);
}

// Where a scalar store of the statement's variable writes its 16 bits with nothing to show (no watch, no debug
// line), or -1 when the store is to go the whole way.
int64_t QuietCell(interfaces::Interpretable& caller, const Token& target) {
  if (caller.IsDebug()) return -1;
  auto* store = IntegerStore(caller);
  if (!store) return -1;
  if (caller.IsRunning()) {
    const types::NameList& watched = caller.GetDialect()->GetWatchVars();
    if (!watched.Content.empty() && watched.ContainsKey(dialect::Lower(target.Content))) return -1;
  }
  return store->IntegerCellOf(target);
}

// The prepared NAME = expression.
struct PreparedAssignment final : applesoft::PreparedArgs {
  const DialectAppleInteger* dialect = nullptr;
  std::unique_ptr<IntegerExpression> value;
};

}  // namespace

int16_t IntegerOfWhole(int64_t v) {
  const int64_t clamped = std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                              std::numeric_limits<int32_t>::max());
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(clamped) & 0xFFFF));
}

int16_t IntegerOfText(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return 0;
  // Past 2^32 the clamp decides, so the digits stop counting there.
  constexpr int64_t kBeyond = int64_t{1} << 33;
  int64_t v = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return 0;
    v = std::min(kBeyond, v * 10 + (c - '0'));
  }
  return IntegerOfWhole(negative ? -v : v);
}

int64_t IntegerCell(types::VarManagerVRIM& store, const std::string& name) {
  const types::VarManagerVRIM::Search s = store.GetVariableAddress(name);
  if (s.addr < 0 || s.kind != VariableType::Integer) return -1;
  types::VRIMVarRecord rec;
  const types::VRIMVarRecord::Extent e = rec.ReadHeader(store.mm, store.index, static_cast<int>(s.addr));
  return e.DataLength >= 2 ? e.DataAddr : -1;
}

types::VarManagerVRIM* IntegerStore(interfaces::Interpretable& caller) {
  return types::StoreAs<types::VarManagerVRIM>(caller.GetLocal().get());
}

int16_t ReadIntegerCell(types::VarManagerVRIM& store, int64_t at) {
  const auto bytes = types::PeekBytes<2>(store.mm, store.index, at);
  return static_cast<int16_t>(bytes[1] << 8 | bytes[0]);
}

void WriteIntegerCell(types::VarManagerVRIM& store, int64_t at, int16_t v) {
  const auto bits = static_cast<uint16_t>(v);
  types::PokeBytes<2>(store.mm, store.index, at, {static_cast<uint8_t>(bits & 0xFF), static_cast<uint8_t>(bits >> 8)});
}

bool NamesFunction(const interfaces::FunctionList& functions, const Token& target) {
  if (target.Type != TokenType::VARIABLE) return false;
  const std::string name = dialect::Lower(target.Content);
  return functions.ContainsKey(name) || functions.ContainsKey(name + "(");
}

void TraceWatched(interfaces::Interpretable& caller, const std::string& lowerName, int64_t line) {
  apple2helpers::PutStr(caller, "#" + std::to_string(line) + ":" + dialect::Upper(lowerName) + " ");
}

int StandardCommandVrimIMPLIEDASSIGN::FindAssignmentSymbol(const TokenList& tokens) {
  return dialect::FindAssignmentOutsideCalls(tokens);
}

std::pair<int64_t, Error> StandardCommandVrimIMPLIEDASSIGN::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                                    interfaces::Interpretable& caller,
                                                                    const TokenList& tokens,
                                                                    std::shared_ptr<types::Algorithm>,
                                                                    types::CodeRef LPC) {
  Cost = 1;
  const types::TokenPtr target = tokens.Content.empty() ? nullptr : tokens.Content[0];
  if (target && NamesFunction(caller.GetDialect()->GetFunctions(), *target)) return {0, kAssignSyntaxUpper};
  Result<dialect::AssignmentParts> parts = scalarParts(caller, tokens);
  if (!parts) return {0, parts.Err()};
  return storeParts(caller, tokens, *parts, LPC);
}

std::unique_ptr<applesoft::PreparedArgs> StandardCommandVrimIMPLIEDASSIGN::Prepare(dialect::Dialect& d,
                                                                                   const TokenList& tokens) {
  const types::TokenVector& c = tokens.Content;
  auto* integer = dynamic_cast<DialectAppleInteger*>(&d);
  if (!integer || c.size() < 3 || !c[0] || c[0]->Type != TokenType::VARIABLE || !c[1] ||
      c[1]->Type != TokenType::ASSIGNMENT || NamesFunction(d.Functions, *c[0]))
    return nullptr;
  auto form = std::make_unique<PreparedAssignment>();
  form->dialect = integer;
  form->value = IntegerExpression::Make(std::span(c).subspan(2));
  return form;
}

std::pair<int64_t, Error> StandardCommandVrimIMPLIEDASSIGN::ExecutePrepared(
    interfaces::Interpretable& caller, const applesoft::PreparedArgs& args, const TokenList& tokens,
    const std::shared_ptr<types::Algorithm>& scope, types::CodeRef LPC) {
  const auto& form = static_cast<const PreparedAssignment&>(args);
  if (caller.DialectNow() != form.dialect) return Execute(nullptr, caller, tokens, scope, LPC);
  Cost = 1;
  dialect::Value v;
  if (Error err = form.value->Run(*const_cast<DialectAppleInteger*>(form.dialect), caller, v)) return {0, err};
  // A whole number into an integer the store has: its 16 bits written where they lie, as its text would give them.
  if ((v.Type == TokenType::NUMBER || v.Type == TokenType::INTEGER) && v.Form == dialect::NumberText::Whole) {
    if (const int64_t at = QuietCell(caller, *tokens.Content[0]); at >= 0) {
      WriteIntegerCell(*IntegerStore(caller), at, IntegerOfWhole(static_cast<int64_t>(v.Number)));
      return {0, {}};
    }
  }
  return storeParts(caller, tokens, PartsOfValue(v), LPC);
}

std::pair<int64_t, Error> StandardCommandVrimIMPLIEDASSIGN::storeParts(interfaces::Interpretable& caller,
                                                                       const TokenList& tokens,
                                                                       const dialect::AssignmentParts& parts,
                                                                       types::CodeRef LPC) {
  const Token& value = parts.value;
  const bool indexed = parts.indexed;
  const std::vector<int64_t>& indices = parts.indices;
  auto d = caller.GetDialect();
  auto local = caller.GetLocal();
  if (!local) return {0, kAssignSyntax};
  // An integer the store has, with nothing to show: its 16 bits are written where they lie.
  if (!indexed) {
    if (const int64_t at = QuietCell(caller, *tokens.Content[0]); at >= 0) {
      WriteIntegerCell(*IntegerStore(caller), at,
                       value.Type == TokenType::STRING ? IntegerOfText(utils::Flatten7Bit(value.Content))
                                                       : IntegerOfText(value.Content));
      return {0, {}};
    }
  }
  const std::string& written = tokens.Content[0]->Content;
  const std::string name = dialect::Lower(written);
  const AssignTarget t{.caller = caller,
                       .name = name,
                       .line = LPC.Line,
                       .watched = caller.IsRunning() && d->GetWatchVars().ContainsKey(name),
                       .debug = caller.IsDebug()};

  if (!local->Exists(t.name)) return {0, StoreNew(t, *local, indexed, indices, value)};
  auto var = local->Get(t.name);
  if (!var) return {0, kAssignSyntax};
  const bool element = var->Kind == VariableType::Integer && (indexed || var->IsArray());
  Result<std::string> was = StoreExisting(t, *var, indexed, indices, value);
  if (!was) return {0, was.Err()};
  if (t.debug) {
    const std::vector<int64_t> shown = indexed ? indices : std::vector<int64_t>{0};
    caller.Log("VAR", element ? kfmt::Sprintf("Existing var %s(%s): <- %s (was %s)", written, IndexListText(shown),
                                              value.Content, *was)
                              : kfmt::Sprintf("Existing var %s: <- %s (was %s)", written, value.Content, *was));
  }
  return {0, {}};
}

}  // namespace kestrodyn::appleinteger
