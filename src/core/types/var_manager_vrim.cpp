// Integer BASIC's variable store at work: the record chain searched, records appended, read and written, and
// the free space between the variables and the program.
#include "core/types/var_manager_vrim.h"

#include <algorithm>

#include "core/types/slot_bytes.h"
#include "core/types/variable.h"

namespace kestrodyn::types {

namespace {

const Error kSyntaxErr("SYNTAX ERR");
const Error kRangeErr("RANGE ERR");
const Error kStrOvflErr("STR OVFL ERR");

}  // namespace

VarManagerVRIM::VarManagerVRIM(memory::MemoryMap& mm, int index, int varbot, int vartop, int basbot, int bastop,
                               VarUndefinedResponse undefResponse)
    : mm(mm),
      index(index),
      VARBOT(varbot),
      VARTOP(vartop),
      BASBOT(basbot),
      BASTOP(bastop),
      UndefResponse(undefResponse) {
  renew();
}

void VarManagerVRIM::renew() {
  constexpr uint64_t mask = (uint64_t{1} << (64 - kGenerationShift)) - 1;
  // 0 is the word of a token that knows nothing.
  do generation_ = NextStoreGeneration() & mask;
  while (generation_ == 0);
}

bool VarManagerVRIM::linkHolds(int64_t at) {
  const auto link = PeekBytes<2>(mm, index, at - 2);
  return link[0] + 256 * link[1] - at >= 2;
}

int64_t VarManagerVRIM::findIntegerCell(const Token& name) {
  const Search s = GetVariableAddress(name.Content);
  if (s.addr < 0 || s.kind != VariableType::Integer) return -1;
  VRIMVarRecord rec;
  const VRIMVarRecord::Extent e = rec.ReadHeader(mm, index, static_cast<int>(s.addr));
  if (e.DataLength < 2) return -1;
  if (e.DataAddr <= 0xFFFF) name.Found.Store(generation_ << kGenerationShift | static_cast<uint64_t>(e.DataAddr) << 1);
  return e.DataAddr;
}

std::shared_ptr<VarManagerVRIM> NewVarManagerVRIM(memory::MemoryMap& mm, int index, int varbot, int vartop, int basbot,
                                                  int bastop, VarUndefinedResponse undefResponse) {
  return std::make_shared<VarManagerVRIM>(mm, index, varbot, vartop, basbot, bastop, undefResponse);
}

int64_t VarManagerVRIM::GetVector(int base) { return PeekByte(mm, index, base) + 256 * PeekByte(mm, index, base + 1); }

void VarManagerVRIM::SetVector(int base, int64_t value) {
  PokeWord(mm, index, base, static_cast<uint64_t>(value & 0xFF));
  PokeWord(mm, index, base + 1, static_cast<uint64_t>(value >> 8));
}

VarManagerVRIM::Search VarManagerVRIM::GetVariableAddress(const std::string& name) {
  const VRIMName n = GetVRIMVariableName(name);
  Search s{.kind = n.Kind};
  const std::string key(n.Key());
  if (const auto it = Cache.find(key); it != Cache.end()) {
    s.addr = it->second;
    return s;
  }
  VRIMVarRecord rec;
  const int64_t vartop = GetVector(VARTOP);
  for (int64_t at = GetVector(VARBOT); at < vartop;) {
    rec.ReadHeader(mm, index, static_cast<int>(at));
    const std::string found = rec.GetName();
    if (static_cast<int>(found.size()) == n.Length &&
        std::equal(n.Bytes.begin(), n.Bytes.begin() + n.Length, rec.Name.begin())) {
      Cache[key] = at;
      s.addr = at;
      return s;
    }
    if (rec.GetNextAddress() <= at) break;
    at = rec.GetNextAddress();
  }
  return s;
}

Error VarManagerVRIM::appendNew(const std::string& name, VariableType kind, const VariableValue& value, int64_t size) {
  const auto* text = std::get_if<std::string>(&value);
  const auto* number = std::get_if<Integer2b>(&value);
  int64_t dataLength;
  if (kind == VariableType::String && text != nullptr) {
    dataLength = size + 1;
  } else if (kind == VariableType::Integer && number != nullptr) {
    dataLength = size * 2;
  } else {
    return kSyntaxErr;
  }
  const VRIMName n = GetVRIMVariableName(name);
  const int64_t at = GetVector(VARTOP);
  // Checked before the data is made, so no size can ask for more than 64 K.
  if (dataLength > 0x10000 || at + dataLength + n.Length + 3 > GetVector(BASBOT)) return Error("MEM FULL ERR");
  VRIMVarRecord rec;
  rec.Name = n.Bytes;
  rec.VData.resize(dataLength);
  if (text != nullptr) {
    if (Error err = rec.SetStringValue(*text)) return err;
  } else {
    for (int64_t i = 0; i < size; i++) {
      if (Error err = rec.SetIntValueIndexed(i, *number)) return err;
    }
  }
  const int64_t next = at + rec.GetSize();
  rec.NextLo = static_cast<uint8_t>(next);
  rec.NextHi = static_cast<uint8_t>(next >> 8);
  rec.WriteMemory(mm, index, static_cast<int>(at));
  SetVector(VARTOP, next);
  renew();
  return {};
}

void VarManagerVRIM::Clear() {
  SetVector(VARTOP, GetVector(VARBOT));
  Cache.clear();
  renew();
}

void VarManagerVRIM::SetLoBound(int64_t address) {
  SetVector(VARBOT, address);
  SetVector(VARTOP, address);
  Cache.clear();
  renew();
}

std::vector<std::pair<int64_t, int64_t>> VarManagerVRIM::Footprint() {
  std::vector<std::pair<int64_t, int64_t>> spans;
  for (const int cell : {VARBOT, VARTOP, BASBOT, BASTOP}) AddFootprintSpan(spans, cell, cell + 2);
  AddFootprintSpan(spans, GetVector(VARBOT), GetVector(VARTOP));
  return spans;
}

int64_t VarManagerVRIM::GetFree() { return GetVector(BASBOT) - GetVector(VARTOP); }

bool VarManagerVRIM::Exists(const std::string& name) { return GetVariableAddress(name).addr >= 0; }

Error VarManagerVRIM::Create(const std::string& name, VariableType kind, const VariableValue& value) {
  if (Exists(name)) return SetValue(name, value);
  const auto* text = std::get_if<std::string>(&value);
  return appendNew(name, kind, value, kind == VariableType::String && text ? static_cast<int64_t>(text->size()) : 1);
}

Error VarManagerVRIM::CreateIndexed(const std::string& name, VariableType kind, const std::vector<int64_t>& bounds,
                                    const VariableValue& value) {
  if (Exists(name)) return Error("DIM ERR");
  if (bounds.size() != 1) return kSyntaxErr;
  const int64_t bound = bounds[0];
  if (bound < 0) return kRangeErr;
  if (kind == VariableType::String) {
    if (bound > 255 && std::holds_alternative<std::string>(value)) return kStrOvflErr;
    return appendNew(name, kind, value, bound);
  }
  // No more elements fit in 64 K; the count is not to overflow on its way to the check.
  if (bound >= 0x10000) return Error("MEM FULL ERR");
  return appendNew(name, kind, value, bound + 1);
}

Error VarManagerVRIM::CreateString(const std::string& name, const std::string& text) {
  if (Exists(name)) return SetValue(name, text);
  return Create(name, VariableType::String, text);
}

Error VarManagerVRIM::CreateStringIndexed(const std::string&, const std::vector<int64_t>&, const std::string&) {
  return kSyntaxErr;
}

std::vector<int64_t> VarManagerVRIM::Dimensions(const std::string& name) {
  const Search s = GetVariableAddress(name);
  if (s.addr < 0) return {};
  VRIMVarRecord rec;
  const VRIMVarRecord::Extent e = rec.ReadHeader(mm, index, static_cast<int>(s.addr));
  return {VRIMVarRecord::CountOf(rec.GetType(), e.DataLength)};
}

bool VarManagerVRIM::ExistsIndexed(const std::string& name) {
  const std::vector<int64_t> d = Dimensions(name);
  return !d.empty() && d[0] > 1;
}

std::shared_ptr<Variable> VarManagerVRIM::Get(const std::string& name) {
  const Search s = GetVariableAddress(name);
  if (s.addr < 0) return nullptr;
  VRIMVarRecord rec;
  const VRIMVarRecord::Extent e = rec.ReadHeader(mm, index, static_cast<int>(s.addr));
  auto v = std::make_shared<Variable>();
  v->Name = name;
  v->Driver = VarDriver::IntegerBasic;
  v->Kind = rec.GetType();
  v->Context = VRIMVarRecord::CountOf(v->Kind, e.DataLength) > 1 ? VarDriverContext::Array : VarDriverContext::Scalar;
  v->Map = this;
  return v;
}

Result<VariableValue> VarManagerVRIM::undefined(VariableType kind) const {
  if (UndefResponse != VarUndefinedResponse::Zero) return kSyntaxErr;
  if (kind == VariableType::String) return VariableValue(std::string());
  return VariableValue(Integer2b{});
}

Result<VariableValue> VarManagerVRIM::GetValue(const std::string& name) {
  const Search s = GetVariableAddress(name);
  if (s.addr < 0) return undefined(s.kind);
  VRIMVarRecord rec;
  rec.ReadMemory(mm, index, static_cast<int>(s.addr));
  if (rec.GetType() == VariableType::String) {
    Result<std::string> text = rec.GetStringValue();
    if (!text) return text.Err();
    return VariableValue(std::move(*text));
  }
  const Result<Integer2b> v = rec.GetIntValue();
  if (!v) return v.Err();
  return VariableValue(*v);
}

Result<VariableValue> VarManagerVRIM::GetValueIndexed(const std::string& name, const std::vector<int64_t>& indices) {
  if (indices.size() != 1) return kSyntaxErr;
  const Search s = GetVariableAddress(name);
  if (s.addr < 0) return undefined(s.kind);
  // Only the one element is read, so loops over large arrays stay linear.
  VRIMVarRecord rec;
  const VRIMVarRecord::Extent e = rec.ReadHeader(mm, index, static_cast<int>(s.addr));
  if (rec.GetType() == VariableType::String) return kSyntaxErr;
  const int64_t i = indices[0];
  if (i < 0 || i >= VRIMVarRecord::CountOf(VariableType::Integer, e.DataLength)) return kRangeErr;
  return VariableValue(
      Integer2b{.hi = PeekByte(mm, index, e.DataAddr + 2 * i + 1), .lo = PeekByte(mm, index, e.DataAddr + 2 * i)});
}

Error VarManagerVRIM::SetValue(const std::string& name, const VariableValue& value) {
  const Search s = GetVariableAddress(name);
  if (s.addr < 0) {
    if (s.kind == VariableType::String) return kStrOvflErr;
    return Create(name, VariableType::Integer, value);
  }
  VRIMVarRecord rec;
  const VRIMVarRecord::Extent e = rec.ReadMemory(mm, index, static_cast<int>(s.addr));
  Error err;
  std::size_t changed = 0;  // data bytes the store sets; the rest stay as they are
  if (const auto* text = std::get_if<std::string>(&value)) {
    err = rec.SetStringValue(*text);
    changed = text->size() + 1;
  } else if (const auto* v = std::get_if<Integer2b>(&value)) {
    err = rec.SetIntValue(*v);
    changed = 2;
  } else {
    err = kSyntaxErr;
  }
  if (err) return err;
  for (std::size_t i = 0; i < changed; i++) PokeWord(mm, index, e.DataAddr + i, rec.VData[i]);
  return {};
}

Error VarManagerVRIM::SetValueIndexed(const std::string& name, const std::vector<int64_t>& indices,
                                      const VariableValue& value) {
  if (indices.size() != 1) return kSyntaxErr;
  const Search s = GetVariableAddress(name);
  if (s.addr < 0) return s.kind == VariableType::String ? kSyntaxErr : kRangeErr;
  VRIMVarRecord rec;
  const VRIMVarRecord::Extent e = rec.ReadHeader(mm, index, static_cast<int>(s.addr));
  const auto* v = std::get_if<Integer2b>(&value);
  if (rec.GetType() == VariableType::String || v == nullptr) return kSyntaxErr;
  const int64_t i = indices[0];
  if (i < 0 || i >= VRIMVarRecord::CountOf(VariableType::Integer, e.DataLength)) return kRangeErr;
  PokeWord(mm, index, e.DataAddr + 2 * i, v->lo);
  PokeWord(mm, index, e.DataAddr + 2 * i + 1, v->hi);
  return {};
}

std::vector<std::string> VarManagerVRIM::names(bool arraysOnly) {
  std::vector<std::string> out;
  VRIMVarRecord rec;
  const int64_t end = GetVector(VARTOP);
  for (int64_t at = GetVector(VARBOT); at < end;) {
    const VRIMVarRecord::Extent e = rec.ReadHeader(mm, index, static_cast<int>(at));
    if (!arraysOnly || VRIMVarRecord::CountOf(rec.GetType(), e.DataLength) > 1) out.push_back(rec.GetName());
    if (rec.GetNextAddress() <= at) break;
    at = rec.GetNextAddress();
  }
  return out;
}

}  // namespace kestrodyn::types
