// Applesoft's variable store at work: records and arrays found through caches kept per store generation, made,
// read and written, and the string space collected.
#include "core/types/var_manager_msbin.h"

#include <algorithm>

#include "base/panic.h"
#include "core/types/msbin_array_record.h"
#include "core/types/slot_bytes.h"
#include "core/types/variable.h"

namespace kestrodyn::types {

namespace {

const Error kSyntaxError("SYNTAX ERROR");

// Kinds other than string and integer, Expression among them, get a floating-point zero.
VariableValue ZeroValue(VariableType kind) {
  switch (kind) {
    case VariableType::String:
      return StringPtr3b{};
    case VariableType::Integer:
      return Integer2b{};
    default:
      return Float5b{};
  }
}

}  // namespace

// The five pointer arguments are the addresses of two-byte cells in the slot's memory, not the
// bounds themselves. The bounds are read from those cells when needed, so a pointer changed by the
// running program is seen here too. Nothing is written to memory, so a store can be laid over
// variables that already exist.
VarManagerMSBIN::VarManagerMSBIN(memory::MemoryMap& mm, int index, int vartab, int arrtab, int fretop, int strend,
                                 int memsiz, VarUndefinedResponse undefResponse, bool useCache)
    : mm(mm),
      index(index),
      VARTAB(vartab),
      ARRTAB(arrtab),
      FRETOP(fretop),
      STREND(strend),
      MEMSIZ(memsiz),
      UndefResponse(undefResponse),
      UseCache(useCache) {
  const int lo = std::min({VARTAB, ARRTAB, STREND, FRETOP, MEMSIZ});
  // The extra 1 takes in the high byte of the topmost cell. With the lowest cell at 0x69 and the
  // highest at 0x73, hi is 0x74 and the count 12.
  const int hi = std::max({VARTAB, ARRTAB, STREND, FRETOP, MEMSIZ}) + 1;
  // The cells are kept as one run only when they lie close together in a single page; otherwise
  // cellsLo_ and cellsCount_ keep their initial values.
  if (lo >= 0 && hi - lo < kCellsSpan && (lo >> 8) == (hi >> 8)) {
    cellsLo_ = lo;
    cellsCount_ = hi - lo + 1;
  }
  NewGeneration();
}

// Makes the words kept in tokens stale at one stroke, since they carry the old generation. Call it
// whenever a record may have moved or a name that was absent may now exist.
void VarManagerMSBIN::NewGeneration() {
  walkKept_ = false;
  // 0 is the word of a token that knows nothing.
  constexpr uint64_t mask = (uint64_t{1} << (64 - kGenerationShift)) - 1;
  // The generation shares a 64-bit word with an address and a flag, so it is cut to the bits left
  // above them; a draw that becomes 0 is skipped.
  do generation_ = NextStoreGeneration() & mask;
  while (generation_ == 0);
}

// Looks the name up and leaves the answer in the token for later runs. From the lowest bit up, the
// word holds the array flag, the address and the generation: a variable at 0x0803 gives low bits
// 0x1006, an array there 0x1007. Nothing is kept for an address above the limit, for a failed
// array search, or for a missing variable whose name has an array.
int64_t VarManagerMSBIN::FindAndKeep(const Token& name, bool array) {
  const int64_t addr = array ? getAddressOfArray(name.Content).addr : getAddressOfVar(name.Content).addr;
  // Only a new generation makes a variable or an array, so a name that is neither stays so until then.
  const int64_t kept = addr >= 0 ? (addr <= kCachedAddressLimit ? addr : -1)
                                 : !array && getAddressOfArray(name.Content).addr < 0 ? kAbsent : -1;
  if (kept >= 0)
    name.Found.Store(generation_ << kGenerationShift | static_cast<uint64_t>(kept) << 1 | (array ? 1u : 0u));
  return addr;
}

// The array bit must be clear because absence is recorded only by a variable search. A word from
// an earlier generation does not match, so it counts as not known.
bool VarManagerMSBIN::KnownAbsent(const Token& name) const {
  const uint64_t w = name.Found.Load();
  return w >> kGenerationShift == generation_ && (w & 1) == 0 && static_cast<int64_t>(w >> 1 & 0x1FFFF) == kAbsent;
}

std::shared_ptr<VarManagerMSBIN> NewVarManagerMSBIN(memory::MemoryMap& mm, int index, int vartab, int arrtab,
                                                    int fretop, int strend, int memsiz,
                                                    VarUndefinedResponse undefResponse, bool useCache) {
  return std::make_shared<VarManagerMSBIN>(mm, index, vartab, arrtab, fretop, strend, memsiz, undefResponse, useCache);
}

// A pointer's two cells in one page go through the page's device words when it keeps them plainly: page zero is
// a device's, read and written through the unit otherwise.
static bool OnePage(int cell) { return static_cast<unsigned>(cell) < 0xFFFF && (cell & 0xFF) != 0xFF; }

// Each pointer has its own pair of cached pages, reading first and writing second: FRETOP uses
// entries 6 and 7. A cell that is none of the five uses the last pair.
memory::DevicePage& VarManagerMSBIN::VectorPage(int cell, bool write) {
  const size_t k = cell == VARTAB   ? 0
                   : cell == ARRTAB ? 1
                   : cell == STREND ? 2
                   : cell == FRETOP ? 3
                   : cell == MEMSIZ ? 4
                                    : 5;
  return vectorPages_[k * 2 + (write ? 1 : 0)];
}

// The low part comes first, so 0x01 followed by 0x08 gives 0x0801. Neither word is cut to a byte
// here.
int64_t VarManagerMSBIN::GetVector(int cell) {
  if (OnePage(cell)) {
    uint64_t w[2];
    mm.ReadDeviceWords(VectorPage(cell, false), index, cell, w, 2);
    return static_cast<int64_t>(w[0] + 256 * w[1]);
  }
  return static_cast<int64_t>(PeekWord(mm, index, cell) + 256 * PeekWord(mm, index, cell + 1));
}

// The counterpart of GetVector: 0x0801 is stored as 0x01, then 0x08. The high part is not cut to
// eight bits either, so 0x12345 gives 0x45 and 0x123.
void VarManagerMSBIN::SetVector(int cell, int64_t value) {
  if (value < 0) throw Panic("bad msbin vector");
  const uint64_t w[2] = {static_cast<uint64_t>(value & 0xFF), static_cast<uint64_t>(value / 256)};
  if (OnePage(cell)) {
    mm.WriteDeviceWords(VectorPage(cell, true), index, cell, w, 2);
    return;
  }
  PokeWord(mm, index, cell, w[0]);
  PokeWord(mm, index, cell + 1, w[1]);
}

std::vector<std::pair<int64_t, int64_t>> VarManagerMSBIN::Footprint() {
  std::vector<std::pair<int64_t, int64_t>> spans;
  for (const int cell : {VARTAB, ARRTAB, STREND, FRETOP, MEMSIZ}) AddFootprintSpan(spans, cell, cell + 2);
  const Cells c = readCells();
  // Variables and arrays lie together from VARTAB up to and including the cell STREND points at,
  // and strings from FRETOP to MEMSIZ. The free gap between the two is left out.
  AddFootprintSpan(spans, c.vartab, c.strend + 1);
  AddFootprintSpan(spans, c.fretop, c.memsiz);
  return spans;
}

// Both maps hold absolute addresses, so they must go when records move; the new generation does
// the same for the addresses kept in tokens.
void VarManagerMSBIN::ClearCaches() {
  Cache.clear();
  CacheIndexed.clear();
  NewGeneration();
}

// A negative addr means not found, and end is then the place where Create puts the new record.
// Finding the name through the cache skips the walk and gives ARRTAB as end.
VarManagerMSBIN::Search VarManagerMSBIN::getAddressOfVar(std::string_view name) {
  Search s{.name = getShortVarName(name)};
  const int64_t end = GetVector(ARRTAB);
  if (const auto it = Cache.find(s.name.Packed()); it != Cache.end()) {
    s.addr = it->second;
    s.end = end;
    return s;
  }
  int64_t r = GetVector(VARTAB);
  for (; r < end; r += MSBINRecord::kSize) {
    // The kind is coded in the two name bytes, as KindOfKey reads it back, so comparing both keeps
    // variables of one name but different kinds apart.
    if (PeekWord(mm, index, r) == s.name.Key[0] && PeekWord(mm, index, r + 1) == s.name.Key[1]) {
      if (UseCache) Cache[s.name.Packed()] = r;
      s.addr = r;
      break;
    }
  }
  s.end = r;
  return s;
}

// Walks the arrays by their size fields, as they differ in length. When the walk runs out, end is
// the place for a new array's header.
VarManagerMSBIN::Search VarManagerMSBIN::getAddressOfArray(std::string_view name) {
  Search s{.name = getShortVarName(name)};
  // STREND is kept one past the end of the arrays. After Clear with VARTAB at 0x0900, ARRTAB is
  // 0x0900 and STREND 0x0901, so e equals the start and the loop does not run.
  const int64_t e = GetVector(STREND) - 1;
  s.end = e;
  if (const auto it = CacheIndexed.find(s.name.Packed()); it != CacheIndexed.end()) {
    s.addr = it->second;
    return s;
  }
  int64_t p = GetVector(ARRTAB);
  for (; p < e;) {
    if (PeekWord(mm, index, p) == s.name.Key[0] && PeekWord(mm, index, p + 1) == s.name.Key[1]) {
      if (UseCache) CacheIndexed[s.name.Packed()] = p;
      s.addr = p;
      return s;
    }
    const int offset = PeekByte(mm, index, p + 2) | PeekByte(mm, index, p + 3) << 8;
    // An offset this small cannot cover an array's header, and 0 would hold the walk on the same
    // record for ever. The search ends as not found.
    if (offset < 5) return s;
    p += offset;
  }
  s.end = p;
  return s;
}

// Opens a gap of n bytes between the variables and the arrays. With ARRTAB 0x0900, STREND 0x0950
// and n 7, 0x50 cells move up to 0x0907 and the pointers become 0x0907 and 0x0957. The gap starts
// at the old ARRTAB.
Error VarManagerMSBIN::extendVarMemory(int n) {
  const int64_t a = GetVector(ARRTAB), s = GetVector(STREND), f = GetVector(FRETOP);
  // Checked before anything moves, so a refusal leaves memory as it was. Filling the space exactly
  // up to FRETOP is allowed.
  if (s + n > f) return kOutOfMemory;
  blockMoveUp(a, a + n, s - a);
  SetVector(ARRTAB, a + n);
  SetVector(STREND, s + n);
  ClearCaches();  // every array has moved
  return {};
}

// New arrays go after the existing ones, so raising STREND is enough; no record moves and the
// address maps stay valid.
Error VarManagerMSBIN::extendArrayMemory(int64_t n) {
  const int64_t s = GetVector(STREND);
  if (s + n > GetVector(FRETOP)) return kOutOfMemory;
  SetVector(STREND, s + n);
  return {};
}

void VarManagerMSBIN::blockMoveUp(int64_t from, int64_t to, int64_t count) {
  // Copies from the top down because the two ranges may overlap. Going upwards by one cell would
  // overwrite each source cell before it was read.
  for (int64_t i = count - 1; i >= 0; i--) PokeWord(mm, index, to + i, PeekWord(mm, index, from + i));
}

// Empties the store by its pointers alone; the old bytes stay in memory. STREND must end one above
// ARRTAB, as the array walks subtract that 1, and FRETOP at MEMSIZ leaves no strings.
void VarManagerMSBIN::Clear() {
  const int64_t v = GetVector(VARTAB);
  SetVector(ARRTAB, v);
  SetVector(STREND, v + 1);
  SetVector(FRETOP, GetVector(MEMSIZ));
  ClearCaches();
}

bool VarManagerMSBIN::Contains(const std::string& name) { return Exists(name) || ExistsIndexed(name); }
bool VarManagerMSBIN::Exists(const std::string& name) { return getAddressOfVar(name).addr >= 0; }
bool VarManagerMSBIN::ExistsIndexed(const std::string& name) { return getAddressOfArray(name).addr >= 0; }

Error VarManagerMSBIN::Create(const std::string& name, VariableType kind, const VariableValue& value) {
  const Search s = getAddressOfVar(name);
  if (s.addr >= 0) return Error("VAR EXISTS");
  // The value is checked before room is made, so a wrong kind does not leave a gap without a
  // record.
  if (Error err = CheckValueOfKind(kind, value)) return err;
  if (Error err = extendVarMemory(MSBINRecord::kSize)) return err;
  MSBINRecord rec;
  rec.Name = s.name.Key;
  rec.SetType(kind);
  rec.SetValue(value);
  // The search ran before the extension, so end is still the old ARRTAB, which is now the start of
  // the gap.
  rec.WriteMemory(mm, index, static_cast<int>(s.end));
  return {};
}

Error VarManagerMSBIN::CreateIndexed(const std::string& name, VariableType kind, const std::vector<int64_t>& bounds,
                                     const VariableValue& value) {
  const Search s = getAddressOfArray(name);
  if (s.addr >= 0) return Error("REDIM'D ARRAY");
  if (Error err = CheckValueOfKind(kind, value)) return err;
  for (int64_t b : bounds) {
    if (b < 0) return Error("ILLEGAL QUANTITY ERROR");
  }
  if (bounds.size() > 255) return kBadSubscript;
  MSBINArrayRecord hdr;
  hdr.Rec.Name = s.name.Key;
  hdr.SetType(kind);
  hdr.DimCount = static_cast<int>(bounds.size());
  hdr.DimData = bounds;
  const int64_t size = hdr.Size();
  // The size field has 16 bits; nothing larger fits in 64 K anyway.
  if (size > 0xFFFF) return kOutOfMemory;
  // The whole size, header included, is the distance to the next array that the walks add.
  hdr.OffsetNext = static_cast<uint16_t>(size);
  if (Error err = extendArrayMemory(size)) return err;
  hdr.WriteMemory(mm, index, static_cast<int>(s.end));
  hdr.DataStart = s.end + MSBINArrayRecord::HeaderSize(hdr.DimCount);
  const int64_t count = hdr.DataCount(), step = hdr.ItemSize();
  for (int64_t i = 0; i < count; i++) WriteValueOfKind(mm, index, hdr.DataStart + i * step, kind, value);
  // Nothing moved, so the maps can stay, but tokens that recorded this name as absent must look
  // again.
  NewGeneration();
  return {};
}

// The text goes into string space first, since the variable's record holds only a pointer to it.
Error VarManagerMSBIN::CreateString(const std::string& name, const std::string& text) {
  const Result<StringPtr3b> s = allocStringMemory(text);
  if (!s) return s.Err();
  return Create(name, VariableType::String, *s);
}

Error VarManagerMSBIN::CreateStringIndexed(const std::string& name, const std::vector<int64_t>& bounds,
                                           const std::string& text) {
  const Result<StringPtr3b> s = allocStringMemory(text);
  if (!s) return s.Err();
  return CreateIndexed(name, VariableType::String, bounds, *s);
}

std::vector<int64_t> VarManagerMSBIN::Dimensions(const std::string& name) {
  // A simple variable hides an array of the same name here, and answers with the single dimension
  // 1. A name with neither gives an empty list.
  if (Exists(name)) return {1};
  const Search s = getAddressOfArray(name);
  if (s.addr < 0) return {};
  MSBINArrayRecord hdr;
  hdr.ReadMemory(mm, index, static_cast<int>(s.addr));
  return hdr.DimData;
}

std::shared_ptr<Variable> VarManagerMSBIN::Get(const std::string& name) {
  auto v = std::make_shared<Variable>();
  v->Name = name;
  v->Driver = VarDriver::Applesoft;
  v->Map = this;
  // The simple variable is tried first, so it wins over an array of the same name. The kind is
  // taken from the stored key bytes.
  if (const Search s = getAddressOfVar(name); s.addr >= 0) {
    v->Context = VarDriverContext::Scalar;
    v->Kind = KindOfKey(PeekByte(mm, index, s.addr), PeekByte(mm, index, s.addr + 1));
    return v;
  }
  if (const Search s = getAddressOfArray(name); s.addr >= 0) {
    v->Context = VarDriverContext::Array;
    v->Kind = KindOfKey(PeekByte(mm, index, s.addr), PeekByte(mm, index, s.addr + 1));
    return v;
  }
  return nullptr;
}

int64_t VarManagerMSBIN::GetFree() { return GetVector(FRETOP) - GetVector(STREND); }

// Decides what reading a missing name gives; a null indices means a simple variable. Under
// CreateOnRead the name is created and then read again through the normal path, which finds it the
// second time.
Result<VariableValue> VarManagerMSBIN::Undefined(const std::string& name, const MSBINName& key,
                                                 const std::vector<int64_t>* indices) {
  switch (UndefResponse) {
    case VarUndefinedResponse::Zero:
      return ZeroValue(key.Kind);
    case VarUndefinedResponse::NoSuchVariable:
      return Error("NO SUCH VARIABLE");
    case VarUndefinedResponse::CreateOnRead:
      break;
  }
  Error err;
  if (indices == nullptr) {
    err = key.Kind == VariableType::String ? CreateString(name, "") : Create(name, key.Kind, ZeroValue(key.Kind));
    if (err) return err;
    return GetValue(name);
  }
  // An array made by reading gets one dimension with bound 10, so eleven elements, 0 to 10,
  // however many indices were asked for.
  err = key.Kind == VariableType::String ? CreateStringIndexed(name, {10}, "")
                                         : CreateIndexed(name, key.Kind, {10}, ZeroValue(key.Kind));
  if (err) return err;
  return GetValueIndexed(name, *indices);
}

Result<VariableValue> VarManagerMSBIN::GetValue(const std::string& name) {
  const Search s = getAddressOfVar(name);
  if (s.addr < 0) return Undefined(name, s.name, nullptr);
  MSBINRecord rec;
  rec.ReadMemory(mm, index, static_cast<int>(s.addr));
  // The kind parsed from the name can be relied on here, because the search matched both key bytes
  // that encode it.
  switch (s.name.Kind) {
    case VariableType::String:
      return VariableValue(rec.GetStringPointer());
    case VariableType::Integer:
      return VariableValue(rec.GetIntValue());
    default:
      return VariableValue(rec.GetFloatValue());
  }
}

Result<VariableValue> VarManagerMSBIN::GetValueIndexed(const std::string& name, const std::vector<int64_t>& indices) {
  const Search s = getAddressOfArray(name);
  if (s.addr < 0) return Undefined(name, s.name, &indices);
  MSBINArrayRecord hdr;
  // The header is read from memory on each access, so the dimensions are those stored there now.
  hdr.ReadMemory(mm, index, static_cast<int>(s.addr));
  return hdr.GetRecordAtIndex(mm, index, indices);
}

std::vector<std::string> VarManagerMSBIN::GetVarNames() {
  std::vector<std::string> names;
  const int64_t end = GetVector(ARRTAB);
  for (int64_t r = GetVector(VARTAB); r < end; r += MSBINRecord::kSize) {
    names.push_back(DisplayName(PeekByte(mm, index, r), PeekByte(mm, index, r + 1)));
  }
  return names;
}

std::vector<std::string> VarManagerMSBIN::GetVarNamesIndexed() {
  std::vector<std::string> names;
  // The same end and the same offset check as in getAddressOfArray, so the listing stops where the
  // search would; keep the two in step.
  const int64_t e = GetVector(STREND) - 1;
  for (int64_t p = GetVector(ARRTAB); p < e;) {
    names.push_back(DisplayName(PeekByte(mm, index, p), PeekByte(mm, index, p + 1)));
    const int offset = PeekByte(mm, index, p + 2) | PeekByte(mm, index, p + 3) << 8;
    if (offset < 5) break;
    p += offset;
  }
  return names;
}

// Setting both pointers to one address leaves the string space empty. Variables and arrays do not
// move, so the caches stay.
void VarManagerMSBIN::SetHiBound(int64_t address) {
  SetVector(MEMSIZ, address);
  SetVector(FRETOP, address);
}

// Leaves the same empty shape as Clear, but at a new start and with the string pointers untouched.
void VarManagerMSBIN::SetLoBound(int64_t address) {
  SetVector(VARTAB, address);
  SetVector(ARRTAB, address);
  SetVector(STREND, address + 1);
  ClearCaches();
}

// Writes only to a variable that exists; unlike GetValue, it does not consult UndefResponse.
Error VarManagerMSBIN::SetValue(const std::string& name, const VariableValue& value) {
  const Search s = getAddressOfVar(name);
  if (s.addr < 0) return kSyntaxError;
  const VariableType kind = KindOfKey(PeekByte(mm, index, s.addr), PeekByte(mm, index, s.addr + 1));
  if (kind == VariableType::Expression) return kSyntaxError;
  // The value starts after the two name bytes, and the stored kind, not the caller's value,
  // decides the form written.
  return WriteValueOfKind(mm, index, s.addr + 2, kind, value);
}

Error VarManagerMSBIN::SetValueIndexed(const std::string& name, const std::vector<int64_t>& indices,
                                       const VariableValue& value) {
  const Search s = getAddressOfArray(name);
  if (s.addr < 0) return kBadSubscript;
  MSBINArrayRecord hdr;
  hdr.ReadMemory(mm, index, static_cast<int>(s.addr));
  return hdr.SetRecordAtIndex(mm, index, indices, value);
}

}  // namespace kestrodyn::types
