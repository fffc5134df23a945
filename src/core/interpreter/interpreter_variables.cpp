// Variables by name through the current scope and the callers' scopes, named data values, and index lists.
#include "core/interfaces/dialecter.h"
#include "core/interfaces/stack_entry.h"
#include "core/interpreter/interpreter.h"
#include "core/types/var_manager.h"
#include "core/types/variable.h"
#include "utils/text.h"

namespace kestrodyn::interpreter {

using utils::LowerASCII;

// The name is put in lower case, then looked up from the inside out: local_ first, then the
// stacked frames from the highest index down, so a local hides a caller's variable of the same
// name. isolateVars_ ends the search at local_, but outerVars_ is tested first and overrides it.
// Null means the name was not found.
std::shared_ptr<types::Variable> Interpreter::GetVar(const std::string& name) {
  if (outerVars_) return GetVarLower(name);
  const std::string n = LowerASCII(name);
  if (local_ && local_->ContainsKey(n)) return local_->Get(n);
  if (isolateVars_) return nullptr;
  for (int i = stack_->Size() - 1; i >= 0; i--)
    if (const auto& l = stack_->Get(i)->Locals; l && l->ContainsKey(n)) return l->Get(n);
  return nullptr;
}

// Must search in the same order and under the same flags as GetVar, or the two would disagree
// about a name.
bool Interpreter::ExistsVar(const std::string& name) {
  if (outerVars_) return ExistsVarLower(name);
  const std::string n = LowerASCII(name);
  if (local_ && local_->ContainsKey(n)) return true;
  if (isolateVars_) return false;
  for (int i = stack_->Size() - 1; i >= 0; i--)
    if (const auto& l = stack_->Get(i)->Locals; l && l->ContainsKey(n)) return true;
  return false;
}

bool Interpreter::LooksBeyondLocal() {
  if (isolateVars_ && !outerVars_) return false;
  // A frame that shares local_ does not count, since searching it would find nothing that local_
  // lacks.
  for (const auto& e : stack_->Content)
    if (e && e->Locals && e->Locals != local_) return true;
  return false;
}

// The reverse of GetVar's order: the frames come first and local_ last, so a caller's variable
// wins over a local of the same name. isolateVars_ is not consulted.
std::shared_ptr<types::Variable> Interpreter::GetVarLower(const std::string& name) {
  const std::string n = LowerASCII(name);
  for (int i = stack_->Size() - 1; i >= 0; i--)
    if (const auto& l = stack_->Get(i)->Locals; l && l->ContainsKey(n)) return l->Get(n);
  if (local_ && local_->ContainsKey(n)) return local_->Get(n);
  return nullptr;
}

bool Interpreter::ExistsVarLower(const std::string& name) { return GetVarLower(name) != nullptr; }

void Interpreter::CreateVar(const std::string& name, const types::Variable& v) {
  if (outerVars_) {
    CreateVarLower(name, v);
    return;
  }
  // Keeps the name as it was written, while the store's key is in lower case. Later strings leave
  // it alone until Zero or PurgeOwnedVariables clears it.
  if (v.Kind == types::VariableType::String && firstString_.empty()) firstString_ = name;
  if (local_) local_->Put(LowerASCII(name), v);
}

void Interpreter::CreateVarLower(const std::string& name, const types::Variable& v) {
  if (v.Kind == types::VariableType::String && firstString_.empty()) firstString_ = name;
  // Frame 0 is the outermost one; with no calls on the stack, local_ is itself the outermost
  // store.
  const auto& store = stack_->Size() == 0 ? local_ : stack_->Get(0)->Locals;
  if (store) store->Put(LowerASCII(name), v);
}

// The store is emptied in place, so a frame sharing it sees it empty too. SetDialect drops local_
// first to reach the other branch, where the new dialect sets up the variables.
void Interpreter::PurgeOwnedVariables() {
  if (local_)
    local_->Clear();
  else
    dialect_->InitVarmap(*this, nullptr);
  firstString_.clear();
}

types::VariableType Interpreter::VariableTypeFromString(const std::string& text) {
  const std::string w = LowerASCII(text);
  if (w == "boolean") return types::VariableType::Boolean;
  if (w == "integer") return types::VariableType::Integer;
  if (w == "float") return types::VariableType::Float;
  if (w == "expression") return types::VariableType::Expression;
  // Any other word, the empty one included, gives a string.
  return types::VariableType::String;
}

// For the tokens ( 3 , X ) the brackets are dropped, the rest splits into 3 and X, and each part
// is evaluated to one index. On an error the list may already hold the earlier indices, so check
// the error first.
std::pair<std::vector<int64_t>, Error> Interpreter::IndicesFromTokens(const types::TokenList& tl,
                                                                      const std::string& ob, const std::string& cb) {
  std::vector<int64_t> out;
  if (tl.Size() < 3) return {out, Error("INVALID INDEX EXPRESSION")};
  const auto first = tl.Get(0), last = tl.Get(tl.Size() - 1);
  if (!first || !last || first->Type != types::TokenType::OBRACKET || first->Content != ob ||
      last->Type != types::TokenType::CBRACKET || last->Content != cb)
    return {out, Error("SYNTAX ERROR")};
  types::Token sep;
  sep.Content = ",";
  sep.Type = types::TokenType::SEPARATOR;
  for (auto& part : SplitOnTokenWithBrackets(tl.SubList(1, tl.Size() - 1), sep)) {
    // A lone variable X becomes X + 0, so it is evaluated as a sum and its value is unchanged.
    if (part.Size() == 1 && part.Get(0) && part.Get(0)->Type == types::TokenType::VARIABLE) {
      part.Push(types::NewToken(types::TokenType::OPERATOR, "+"));
      part.Push(types::NewToken(types::TokenType::NUMBER, "0"));
    }
    // A null result covers every failed evaluation; the dialect's own error does not reach here.
    const auto r = ParseTokensForResult(part);
    if (!r || (r->Type != types::TokenType::INTEGER && r->Type != types::TokenType::NUMBER))
      return {out, Error("INVALID INDEX EXPRESSION")};
    out.push_back(r->AsInteger());
  }
  return {out, {}};
}

namespace {

// The name as the data maps key it: in lower case, made only when it is not.
class DataKey {
 public:
  // With "count" the key points at the caller's string, which must outlive this object; "Count" is
  // copied and lowered.
  explicit DataKey(const std::string& name) : key_(&name) {
    for (const char c : name) {
      if (c >= 'A' && c <= 'Z') {
        lowered_ = LowerASCII(name);
        key_ = &lowered_;
        break;
      }
    }
  }
  // A copy's key_ could still point at the lowered_ of the object it came from.
  DataKey(const DataKey&) = delete;
  DataKey& operator=(const DataKey&) = delete;
  const std::string& operator*() const { return *key_; }

 private:
  const std::string* key_;
  std::string lowered_;
};

}  // namespace

void Interpreter::SetData(const std::string& name, types::TokenPtr t) {
  types::TokenPtr& held = dataMap_->Entry(*DataKey(name));
  // A value given to the name alone becomes its own. Else the name's token is written over where nothing else holds
  // it (MAKE in a loop, a call's input where the last call's was), or the name gets a copy of its own.
  if (t && t.use_count() == 1) {
    held = std::move(t);
    return;
  }
  if (t && held && held.use_count() == 1 && held != t) {
    *held = *t;
    return;
  }
  // Reached with a null value, or when the old token is held elsewhere; those holders keep the old
  // value.
  held = t ? types::MakeToken(*t) : nullptr;
}

// A fresh map, not an emptied one: whoever shares the old map keeps its contents.
void Interpreter::ClearData() { dataMap_ = std::make_shared<types::TokenMap>(); }

types::TokenPtr Interpreter::GetData(const std::string& name) {
  const DataKey n(name);
  // An entry with a null token falls through to the callers' names. The token returned is the
  // stored one, not a copy, and while it is held SetData replaces it instead of writing over it.
  if (auto it = dataMap_->Content.find(*n); it != dataMap_->Content.end() && it->second) return it->second;
  return callerNames_.Find(*stack_, *n);
}

bool Interpreter::ExistsData(const std::string& name) {
  const DataKey n(name);
  return dataMap_->Contains(*n) || callerNames_.Holds(*stack_, *n);
}

// Lists this scope's own map only, without the callers' names that GetData can reach.
std::vector<std::string> Interpreter::GetDataNames() {
  std::vector<std::string> out;
  for (const auto& [k, v] : dataMap_->Content) out.push_back(k);
  return out;
}

std::vector<std::string> Interpreter::GetPublicDataNames() {
  std::vector<std::string> out;
  for (const auto& [k, v] : dataMap_->Content)
    if (!v || !v->Hidden) out.push_back(k);
  return out;
}

std::vector<std::string> Interpreter::GetDataKeys() { return dataMap_->Keys(); }

}  // namespace kestrodyn::interpreter
