// Applesoft variable records in memory: names with their kind bits, values of each kind, and their text.
#include "core/types/msbin_record.h"

#include "base/str_printf.h"
#include "core/types/slot_bytes.h"
#include "utils/text.h"

namespace kestrodyn::types {

// Turns variable names and values into the bytes of a seven-byte memory record and back. The kind
// lives in the top bits of the two name bytes, so naming, display and type lookup rely on
// SetKindBits and KindOfKey agreeing. The five value bytes carry no tag: String picks their layout
// from the name. SetValue leaves the name alone, so the caller sets a matching kind.
MSBINName getShortVarName(std::string_view name) {
  MSBINName n;
  if (name.ends_with('$')) {
    name.remove_suffix(1);
    n.Kind = VariableType::String;
  }
  // Tested after a "$" has been cut off, so "A%$" ends up as integer A.
  if (name.ends_with('%')) {
    name.remove_suffix(1);
    n.Kind = VariableType::Integer;
  }
  n.Key[0] = name.empty() ? 0 : static_cast<uint8_t>(utils::UpperASCII(name[0]));
  n.Key[1] = name.size() < 2 ? 0 : static_cast<uint8_t>(utils::UpperASCII(name[1]));
  SetKindBits(n.Key, n.Kind);
  return n;
}

// Old kind bits are cleared first, so a key can change kind without keeping part of the former
// one. AB% is stored as C1 C2, AB$ as 41 C2 and float AB as 41 42.
void SetKindBits(std::array<uint8_t, 2>& key, VariableType kind) {
  key[0] &= 0x7F;
  key[1] &= 0x7F;
  if (kind == VariableType::String || kind == VariableType::Integer) key[1] |= 0x80;
  if (kind == VariableType::Integer || kind == VariableType::Expression) key[0] |= 0x80;
}

std::string DisplayName(uint8_t b0, uint8_t b1) {
  std::string name(1, static_cast<char>(b0 & 0x7F));
  // A zero here means a one-character name; appending it would put a NUL before the suffix.
  if ((b1 & 0x7F) != 0) name += static_cast<char>(b1 & 0x7F);
  switch (KindOfKey(b0, b1)) {
    case VariableType::String:
      return name + "$";
    case VariableType::Integer:
      return name + "%";
    default:
      return name;
  }
}

void MSBINRecord::ReadMemory(memory::MemoryMap& mm, int slot, int addr) {
  Name = PeekBytes<2>(mm, slot, addr);
  Data = PeekBytes<5>(mm, slot, addr + 2);
}

void MSBINRecord::WriteMemory(memory::MemoryMap& mm, int slot, int addr) const {
  PokeBytes(mm, slot, addr, Name);
  PokeBytes(mm, slot, addr + 2, Data);
}

std::string MSBINRecord::GetName() const { return DisplayName(Name[0], Name[1]); }

void MSBINRecord::SetIntValue(const Integer2b& v) {
  Data[0] = v.hi;
  Data[1] = v.lo;
}

void MSBINRecord::SetStringPointer(const StringPtr3b& v) {
  Data[0] = v.length;
  Data[1] = v.hi;
  Data[2] = v.lo;
}

void MSBINRecord::SetValue(const VariableValue& v) {
  // A string pointer fills three bytes and an integer two, so without this the rest would keep
  // bytes of the previous value.
  Data = {};
  if (const auto* s = std::get_if<StringPtr3b>(&v)) SetStringPointer(*s);
  if (const auto* i = std::get_if<Integer2b>(&v)) SetIntValue(*i);
  if (const auto* f = std::get_if<Float5b>(&v)) SetFloatValue(*f);
  if (const auto* fn = std::get_if<FuncPtr5b>(&v)) SetFuncPointer(*fn);
}

std::string MSBINRecord::String() const {
  const std::string name = GetName();
  switch (GetType()) {
    case VariableType::String: {
      const StringPtr3b s = GetStringPointer();
      return StrPrintf("[msbin] %s is STRING, length %d at %d\n", name.c_str(), s.length, s.GetPointer());
    }
    case VariableType::Integer:
      return StrPrintf("[msbin] %s is INTEGER, value %s\n", name.c_str(), GetIntValue().String().c_str());
    case VariableType::Expression: {
      const FuncPtr5b f = GetFuncPointer();
      return StrPrintf("[msbin] %s is DEF FN, function @%d, var @%d\n", name.c_str(), f.GetPointer(),
                       f.GetArgPointer());
    }
    default:
      return StrPrintf("[msbin] %s is REAL, value %s\n", name.c_str(), GetFloatValue().String().c_str());
  }
}

}  // namespace kestrodyn::types
