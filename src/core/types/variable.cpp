// A variable handle's reads and writes as text, converted to and from the values of its store's layout.
#include "core/types/variable.h"

#include "core/types/var_manager.h"
#include "core/types/var_manager_msbin.h"
#include "utils/number.h"

namespace kestrodyn::types {

namespace {

// Lets callers read and write a variable as text, whatever layout its store uses. On a write,
// DeflectValue turns the text into the store's value type and the handle passes it to the store in
// Map, creating the variable if the first store fails. On a read, the store's value comes back
// through ReflectValue as text. The two functions at the end make a handle and its variable
// together.
const Error kTypeErr("TYPE ERR");

}  // namespace

std::vector<int64_t> Variable::Dimensions() const { return Map->Dimensions(Name); }

// The store's driver and the variable's kind choose the conversion; a pair with no conversion
// gives the type error. For Applesoft strings this also takes string memory in the store, so each
// call has an effect beyond its result.
Result<VariableValue> Variable::DeflectValue(const std::string& text) const {
  const bool applesoft = Driver == VarDriver::Applesoft, integerBasic = Driver == VarDriver::IntegerBasic;
  switch (Kind) {
    case VariableType::String:
      if (integerBasic) return VariableValue(text);
      if (applesoft) {
        auto* store = dynamic_cast<VarManagerMSBIN*>(Map);
        if (store == nullptr) return kTypeErr;
        const Result<StringPtr3b> s = store->allocStringMemory(text);
        if (!s) return s.Err();
        return VariableValue(*s);
      }
      break;
    case VariableType::Integer:
      // The cast keeps the low 16 bits: a parsed 40000 becomes 40000 - 65536 = -25536.
      if (applesoft || integerBasic) return VariableValue(NewInteger2b(static_cast<int16_t>(utils::StrToInt(text))));
      break;
    case VariableType::Float:
      if (applesoft) {
        const Result<Float5b> f = NewFloat5b(utils::StrToFloat64(text));
        if (!f) return f.Err();
        return VariableValue(*f);
      }
      break;
    default:
      break;
  }
  return kTypeErr;
}

// Goes by the type the value holds, not by Kind. A string pointer holds no text itself, so its
// characters are fetched from the store's memory.
Result<std::string> Variable::ReflectValue(const VariableValue& value) const {
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  if (const auto* f = std::get_if<Float5b>(&value)) return f->String();
  if (const auto* i = std::get_if<Integer2b>(&value)) return i->String();
  if (const auto* s = std::get_if<StringPtr3b>(&value)) return s->FetchString(Map->GetMM(), Map->GetIndex());
  return Error("Unknown type: " + TypeName(value));
}

// Tries the variable as it stands and creates it only after a failure. If that fails too, the
// caller gets the error of the first attempt, not the one from Create.
Error Variable::SetContentScalar(const std::string& text) {
  const Result<VariableValue> v = DeflectValue(text);
  if (!v) return v.Err();
  const Error err = Map->SetValue(Name, *v);
  if (!err) return {};
  if (Map->Create(Name, Kind, *v).Ok()) return {};
  return err;
}

Result<std::string> Variable::GetContentScalar() const {
  const Result<VariableValue> v = Map->GetValue(Name);
  if (!v) return v.Err();
  return ReflectValue(*v);
}

// A failed store is taken as a missing array: one with bound 10 is made and the store tried once
// more. In Integer BASIC a new array takes index 10 on the second try, while index 11 gives the
// range error.
Error Variable::SetContentByIndex(int64_t, int64_t, const std::vector<int64_t>& indices, const std::string& text) {
  Result<VariableValue> v = DeflectValue(text);
  if (!v) return v.Err();
  if (Map->SetValueIndexed(Name, indices, *v).Ok()) return {};
  switch (Kind) {
    case VariableType::String:
      // Making the array may collect the string space, and nothing refers to
      // the text placed above yet: place it again.
      if (Map->CreateStringIndexed(Name, {10}, "").Ok()) {
        v = DeflectValue(text);
        if (!v) return v.Err();
      }
      break;
    case VariableType::Integer:
      // The result is not needed: if the array already exists this changes nothing in it, and the
      // last store reports what is wrong.
      Map->CreateIndexed(Name, Kind, {10}, Integer2b{});
      break;
    case VariableType::Float:
      Map->CreateIndexed(Name, Kind, {10}, Float5b{});
      break;
    default:
      break;
  }
  // A store that still fails (an index beyond an existing array's bounds)
  // must not be lost silently.
  return Map->SetValueIndexed(Name, indices, *v);
}

Result<std::string> Variable::GetContentByIndex(int64_t, int64_t, const std::vector<int64_t>& indices) const {
  const Result<VariableValue> v = Map->GetValueIndexed(Name, indices);
  if (!v) return v.Err();
  return ReflectValue(*v);
}

namespace {

// The fields must be set before DeflectValue runs, as it reads Driver, Kind and Map.
std::pair<VariablePtr, Result<VariableValue>> NewHandle(VarManager& store, const std::string& name, VariableType kind,
                                                        VarDriverContext context, const std::string& content) {
  auto v = std::make_shared<Variable>();
  v->Map = &store;
  v->Context = context;
  v->Driver = store.GetDriver();
  v->Name = name;
  v->Kind = kind;
  Result<VariableValue> value = v->DeflectValue(content);
  return {std::move(v), std::move(value)};
}

}  // namespace

// A text that cannot be converted gives a null handle. When only Create fails, the handle is
// returned along with the error, so callers must check the error and not just the pointer.
std::pair<VariablePtr, Error> NewVariableP(VarManager& store, const std::string& name, VariableType kind,
                                           const std::string& content, bool) {
  auto [v, value] = NewHandle(store, name, kind, VarDriverContext::Scalar, content);
  if (!value) return {nullptr, value.Err()};
  return {v, store.Create(name, kind, *value)};
}

// As NewVariableP, but the content is the starting value for the array's elements, and bounds go
// to the store unchecked for it to judge.
std::pair<VariablePtr, Error> NewVariablePA(VarManager& store, const std::string& name, VariableType kind,
                                            const std::string& content, bool, const std::vector<int64_t>& bounds) {
  auto [v, value] = NewHandle(store, name, kind, VarDriverContext::Array, content);
  if (!value) return {nullptr, value.Err()};
  return {v, store.CreateIndexed(name, kind, bounds, *value)};
}

}  // namespace kestrodyn::types
