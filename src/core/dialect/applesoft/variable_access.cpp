// Reads at the addresses the store found.
#include "core/dialect/applesoft/variable_access.h"

#include <array>

#include "core/interfaces/interpretable.h"
#include "core/types/float5b.h"
#include "core/types/integer2b.h"
#include "core/types/msbin_array_record.h"
#include "core/types/msbin_record.h"
#include "core/types/slot_bytes.h"
#include "core/types/string_ptr3b.h"
#include "core/types/var_manager_msbin.h"
#include "utils/number.h"

namespace kestrodyn::applesoft {

using dialect::Value;
using types::VariableType;

namespace {

// The value bytes b read as the kind's record, b at addr.
void ValueOf(types::VarManagerMSBIN& store, const uint8_t* b, VariableType kind, Value& v) {
  // The caller must supply as many bytes as the kind uses: three for a string, two for an integer,
  // five for everything else, which is read as a float.
  switch (kind) {
    case VariableType::String:
      v.SetString({});
      types::StringPtr3b{b[0], b[1], b[2]}.FetchInto(store.mm, store.index, v.Text);
      return;
    case VariableType::Integer:
      v.SetInteger(types::Integer2b{b[0], b[1]}.GetValue(), types::TokenType::INTEGER);
      return;
    default:
      v.SetNine(utils::RoundNineDigits(types::Float5b{b[0], b[1], b[2], b[3], b[4]}.GetValue()));
      return;
  }
}

}  // namespace

types::VarManagerMSBIN* FastStore(interfaces::Interpretable& ent) {
  return types::StoreAs<types::VarManagerMSBIN>(ent.GetLocal().get());
}

// Only the last character counts, so an empty name gives Float.
VariableType KindOfName(std::string_view name) {
  if (name.ends_with('$')) return VariableType::String;
  if (name.ends_with('%')) return VariableType::Integer;
  return VariableType::Float;
}

VariableType StoredKind(types::VarManagerMSBIN& store, int64_t addr) {
  // Memory that PlainWords can hand out directly is read in place; otherwise PeekBytes fetches the
  // same two key bytes.
  if (const memory::WordCell* w = types::PlainWords(store.mm, store.index, addr, 2)) [[likely]]
    return types::KindOfKey(static_cast<uint8_t>(memory::Load(w[0])), static_cast<uint8_t>(memory::Load(w[1])));
  const auto key = types::PeekBytes<2>(store.mm, store.index, addr);
  return types::KindOfKey(key[0], key[1]);
}

bool ReadScalarFast(types::VarManagerMSBIN* store, const types::Token& name, VariableType kind, Value& v) {
  if (!store) return false;
  const int64_t addr = store->FindScalar(name);
  if (addr < 0) return false;
  // Two key bytes and up to five value bytes, fetched together so that the kind check and the
  // value use the same read.
  std::array<uint8_t, 7> record;
  if (const memory::WordCell* w = types::PlainWords(store->mm, store->index, addr, 7)) [[likely]] {
    for (size_t i = 0; i < record.size(); ++i) record[i] = static_cast<uint8_t>(memory::Load(w[i]));
  } else {
    record = types::PeekBytes<7>(store->mm, store->index, addr);
  }
  // Tested before v is touched, so a false return leaves the caller's value as it was.
  if (types::KindOfKey(record[0], record[1]) != kind) return false;
  // The same conversion as the default case of ValueOf, done here without the switch.
  if (kind == VariableType::Float) [[likely]] {
    v.SetNine(utils::RoundNineDigits(
        types::Float5b{record[2], record[3], record[4], record[5], record[6]}.GetValue()));
    return true;
  }
  // The value starts after the two key bytes.
  ValueOf(*store, record.data() + 2, kind, v);
  return true;
}

Error ReadElement(types::VarManagerMSBIN& store, int64_t addr, VariableType kind, std::span<const int64_t> indices,
                  Value& v) {
  VariableType stored;
  // ElementAddress also reports the kind it found, but the value below is read by the caller's
  // kind, which must therefore match the header. On an error v is left unchanged.
  const Result<int64_t> at =
      types::MSBINArrayRecord::ElementAddress(store.mm, store.index, static_cast<int>(addr), indices, stored);
  if (!at) return at.Err();
  // Five bytes cover the widest value; ValueOf uses only the first two or three for an integer or
  // a string.
  const auto b = types::PeekBytes<5>(store.mm, store.index, *at);
  ValueOf(store, b.data(), kind, v);
  return {};
}

}  // namespace kestrodyn::applesoft
