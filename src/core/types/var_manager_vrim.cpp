// Integer BASIC's variable store at work: the record chain searched, records appended, read and written, and
// the free space between the variables and the program.
#include "core/types/var_manager_vrim.h"

#include <algorithm>

#include "core/memory/memory_management_unit.h"

#include "core/types/slot_bytes.h"
#include "core/types/variable.h"

namespace kestrodyn::types {

namespace {

// Keeps Integer BASIC variables as a chain of records between the addresses in the VARBOT and
// VARTOP cells, where the link in one record gives the address of the next. Reads and stores first
// find a record through GetVariableAddress, which tries the Cache, then an index of names, then a
// walk along the chain. New records go in at VARTOP through appendNew, which also keeps the index
// in step. The index is used only while indexHolds finds the pointers, page mapping and watched
// pages unchanged, so a store asks it before writing and calls wroteOwn afterwards. Clearing the
// store or moving its lower bound drops the remembered addresses and starts a new generation.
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
  // Without this the generation would stay 0 and match the word of a token that has stored nothing
  // yet.
  renew();
}

void VarManagerVRIM::renew() {
  // The shift leaves 64 - 18 = 46 bits for the generation, so the number is cut to what a token's
  // word can hold before it is compared with one.
  constexpr uint64_t mask = (uint64_t{1} << (64 - kGenerationShift)) - 1;
  // 0 is the word of a token that knows nothing.
  do generation_ = NextStoreGeneration() & mask;
  while (generation_ == 0);
}

// The two bytes before the data are the record's link, and the data runs up to the address it
// gives. With data at 0x0804, a link of 0x0806 leaves 2 bytes and holds, while 0x0804 leaves none.
bool VarManagerVRIM::linkHolds(int64_t at) {
  const auto link = PeekBytes<2>(mm, index, at - 2);
  return link[0] + 256 * link[1] - at >= 2;
}

// The slow path of IntegerCellOf: a full search by name, which then leaves the address in the
// token for the next call.
int64_t VarManagerVRIM::findIntegerCell(const Token& name) {
  const Search s = GetVariableAddress(name.Content);
  if (s.addr < 0 || s.kind != VariableType::Integer) return -1;
  VRIMVarRecord rec;
  const VRIMVarRecord::Extent e = rec.ReadHeader(mm, index, static_cast<int>(s.addr));
  if (e.DataLength < 2) return -1;
  // The token has 16 bits for the address, so a higher one is returned but not kept. Address
  // 0x0804 goes in as 0x1008, below the generation.
  if (e.DataAddr <= 0xFFFF) name.Found.Store(generation_ << kGenerationShift | static_cast<uint64_t>(e.DataAddr) << 1);
  return e.DataAddr;
}

std::shared_ptr<VarManagerVRIM> NewVarManagerVRIM(memory::MemoryMap& mm, int index, int varbot, int vartop, int basbot,
                                                  int bastop, VarUndefinedResponse undefResponse) {
  return std::make_shared<VarManagerVRIM>(mm, index, varbot, vartop, basbot, bastop, undefResponse);
}

// Pointers lie low byte first: the bytes 0x0A, 0x08 give 10 + 256 * 8 = 2058, or 0x080A.
int64_t VarManagerVRIM::GetVector(int base) { return PeekByte(mm, index, base) + 256 * PeekByte(mm, index, base + 1); }

void VarManagerVRIM::SetVector(int base, int64_t value) {
  PokeWord(mm, index, base, static_cast<uint64_t>(value & 0xFF));
  PokeWord(mm, index, base + 1, static_cast<uint64_t>(value >> 8));
}

// Gives the record's address, or -1 with the kind still set from the name, so callers can choose
// an error or default for an unknown variable. Only names that were found enter the Cache; a
// missed name is looked for again next time.
VarManagerVRIM::Search VarManagerVRIM::GetVariableAddress(const std::string& name) {
  const VRIMName n = GetVRIMVariableName(name);
  Search s{.kind = n.Kind};
  std::string key(n.Key());
  if (const auto it = Cache.find(key); it != Cache.end()) {
    s.addr = it->second;
    return s;
  }
  const int64_t vartop = GetVector(VARTOP);
  int64_t at = GetVector(VARBOT);
  // An index that holds settles the question both ways: a name absent from it has no record, and
  // no walk is needed.
  if (indexHolds(at, vartop)) {
    answered_++;
    if (const auto it = index_.find(key); it != index_.end()) {
      Cache[key] = it->second;
      s.addr = it->second;
      missed_.clear();
      return s;
    }
    missed_ = std::move(key);
    // An index that holds covers the whole chain, so this miss counts as much as a full walk and
    // appendNew may rely on it.
    missedTop_ = vartop;
    return s;
  }
  const int64_t bottom = at;
  // Each record's name is compared where it lies: the record is the name's when its name spells as many
  // characters as the name has and begins with the name's bytes (bytes that spell nothing may follow them, and
  // the name's own bytes all spell). Within one page of plain memory the words are read straight.
  while (at < vartop) {
    const memory::WordCell* w = PlainWords(mm, index, at, 1);
    // The straight reads must stop at the page's end, as the next page may map elsewhere. For a
    // record at 0x08F0 that is 256 - 240 = 16 bytes; with no plain words it is 0 and PeekByte does
    // all the reading.
    const int inPage = w ? 256 - static_cast<int>(at & 0xFF) : 0;
    const auto byte = [&](int k) -> uint8_t {
      return k < inPage ? static_cast<uint8_t>(memory::Load(w[k])) : PeekByte(mm, index, at + k);
    };
    int k = 0;
    while (k < n.Length && byte(k) == n.Bytes[static_cast<size_t>(k)]) k++;
    bool same = k == n.Length;
    // The rest of the name, to find its end: a match only while nothing in it spells.
    for (uint8_t b; k < VRIMName::kBytes && (b = byte(k)) >= 2; k++)
      if (same && ((b & 0x80) || b == 0x40)) same = false;
    if (same) {
      Cache[key] = at;
      s.addr = at;
      missed_.clear();
      return s;
    }
    // Here k stands on the byte below 2 that ends the name, or just past the longest name, and the
    // link is the two bytes after it.
    const int64_t next = byte(k + 1) + 256 * byte(k + 2);
    // A link that does not lead forward would keep the walk going for ever. Stopping short of
    // VARTOP also sets missedTop_ to -1 below, so the miss is not taken as proof.
    if (next <= at) break;
    at = next;
  }
  // A walk through every record up to VARTOP: a record made there next is the first of the name a walk meets.
  missed_ = std::move(key);
  missedTop_ = at == vartop ? vartop : -1;
  if (at == vartop) buildIndex(bottom, vartop);
  return s;
}

// The checks run from cheap to dear: pointers and mapping first, then one change count for the
// slot, and the stamps of the watched pages only when that count has moved. When the stamps all
// match, the new count is kept so that the next call is short again.
bool VarManagerVRIM::indexHolds(int64_t bottom, int64_t top) {
  if (!indexed_) return false;
  const memory::MemoryManagementUnit& unit = mm.BlockMapper(index);
  if (bottom != indexBottom_ || top != indexTop_ || &unit != unitSeen_ || unit.Layout() != layoutSeen_) {
    dropIndex();
    return false;
  }
  const uint64_t changes = mm.WatchedChanges(index);
  if (changes == changesSeen_) return true;
  for (const PageWatch& w : watches_)
    if (w.stampCell->load(std::memory_order_acquire) != w.stamp) {
      dropIndex();
      return false;
    }
  changesSeen_ = changes;
  return true;
}

// An index that answered nothing before it was dropped makes the next build wait longer: 1 walk,
// then 3, 7, 15 and so on up to 64. One answered lookup sets the wait back to 0.
void VarManagerVRIM::dropIndex() {
  if (!indexed_) return;
  indexed_ = false;
  index_.clear();
  watches_.clear();
  if (answered_ == 0) {
    skipBuilds_ = std::min(2 * skipBuilds_ + 1, 64);
  } else {
    skipBuilds_ = 0;
  }
  skipped_ = 0;
}

// Keeps one entry for each page: a page already in the list gets its new stamp in place, otherwise
// the old stamp would make the index look changed.
void VarManagerVRIM::watchPage(int page) {
  const memory::WordCell* words = mm.BlockMapper(index).DirectRead(page);
  const uint32_t stamp = words ? mm.WatchWords(words) : 0;
  if (stamp == 0) {
    // A page read some other way than from plain words cannot be watched: no index.
    indexed_ = true;
    // dropIndex returns at once unless indexed_ is set, hence the assignment before it.
    dropIndex();
    return;
  }
  for (PageWatch& w : watches_)
    if (w.page == page) {
      w = PageWatch{mm.StampCell(words), stamp, page};
      return;
    }
  watches_.push_back(PageWatch{mm.StampCell(words), stamp, page});
}

// Called after a walk that reached VARTOP exactly. It reads the whole chain again and gives up
// without an index if a page cannot be watched or a link does not lead forward within the range.
void VarManagerVRIM::buildIndex(int64_t bottom, int64_t top) {
  // Few records walk quickly enough without it.
  constexpr int64_t kIndexAbove = 64;
  if (top - bottom < kIndexAbove || top > 0x10000) return;
  if (skipped_ < skipBuilds_) {
    skipped_++;
    return;
  }
  const memory::MemoryManagementUnit& unit = mm.BlockMapper(index);
  // Watched before the records are read: a write from here on is seen at the next look.
  changesSeen_ = mm.WatchedChanges(index);
  unitSeen_ = &unit;
  layoutSeen_ = unit.Layout();
  indexed_ = true;
  answered_ = 0;
  // The top is exclusive: records from 0x0800 to 0x0900 take page 8 only, since (0x0900 - 1) >> 8
  // is 8.
  for (int p = static_cast<int>(bottom >> 8); indexed_ && p <= static_cast<int>((top - 1) >> 8); p++) watchPage(p);
  if (!indexed_) return;
  std::string key;
  for (int64_t at = bottom; at < top;) {
    // A record is the name's whose name bytes, up to the first that spells nothing, are the name's, when none
    // after that spells: the key is those bytes, and a record with a spelling byte after them has none.
    key.clear();
    int k = 0;
    uint8_t b;
    while (k < VRIMName::kBytes && (b = PeekByte(mm, index, at + k)) >= 2 && ((b & 0x80) || b == 0x40)) {
      key.push_back(static_cast<char>(b));
      k++;
    }
    bool spells = false;
    for (; k < VRIMName::kBytes && (b = PeekByte(mm, index, at + k)) >= 2; k++) spells = spells || (b & 0x80) || b == 0x40;
    // emplace leaves an entry that is already there, so of two records with the same name the
    // first one wins, as it does in a walk.
    if (!spells) index_.emplace(key, at);
    const int64_t next = PeekByte(mm, index, at + k + 1) + 256 * PeekByte(mm, index, at + k + 2);
    if (next <= at || next > top) {
      dropIndex();
      return;
    }
    at = next;
  }
  indexBottom_ = bottom;
  indexTop_ = top;
}

// Watching the written pages again keeps the index alive through the store's own writes. The
// caller must take held before it writes, because afterwards the changed stamps would make
// indexHolds drop the index.
void VarManagerVRIM::wroteOwn(bool held, int64_t from, int64_t to) {
  if (!held || !indexed_ || to <= from) return;
  // Read before the pages are watched again, so that a write arriving later moves the count past
  // the one kept here and the next indexHolds compares the stamps.
  const uint64_t changes = mm.WatchedChanges(index);
  for (int p = static_cast<int>(from >> 8); indexed_ && p <= static_cast<int>((to - 1) >> 8); p++) watchPage(p);
  if (!indexed_) return;
  // Another write meanwhile to a page of the records still shows in its stamp.
  for (const PageWatch& w : watches_)
    if (w.stampCell->load(std::memory_order_acquire) != w.stamp) {
      dropIndex();
      return;
    }
  changesSeen_ = changes;
}

// The kind, the room and the value are all checked before memory is touched, so a failed append
// leaves the chain as it was.
Error VarManagerVRIM::appendNew(const std::string& name, VariableType kind, const VariableValue& value, int64_t size) {
  const auto* text = std::get_if<std::string>(&value);
  const auto* number = std::get_if<Integer2b>(&value);
  int64_t dataLength;
  if (kind == VariableType::String && text != nullptr) {
    // One byte more than the capacity, for the end of the text.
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
  // Asked while VARTOP and the pages are still as the index knows them; the next two statements
  // change both.
  const bool held = next <= 0x10000 && indexHolds(GetVector(VARBOT), at);
  rec.WriteMemory(mm, index, static_cast<int>(at));
  // VARTOP moves only once the record is written, so the chain does not take in bytes that are not
  // yet a record.
  SetVector(VARTOP, next);
  if (held) {
    index_.emplace(n.Key(), at);
    // Must follow VARTOP, or the next indexHolds would see a different top and drop the index.
    indexTop_ = next;
    wroteOwn(held, at, next);
  }
  // The last search showed that no earlier record has this name, so the new address can be cached
  // without another walk. In other cases the next search finds it.
  if (missedTop_ == at && missed_ == n.Key()) Cache[std::move(missed_)] = at;
  missed_.clear();
  renew();
  return {};
}

// The records' bytes stay in memory; setting VARTOP to VARBOT takes them out of the chain.
// Remembered addresses must go too, as they would still lead to those bytes.
void VarManagerVRIM::Clear() {
  dropIndex();
  SetVector(VARTOP, GetVector(VARBOT));
  Cache.clear();
  missed_.clear();
  renew();
}

// Both pointers move to the new address, so this also empties the store.
void VarManagerVRIM::SetLoBound(int64_t address) {
  dropIndex();
  SetVector(VARBOT, address);
  SetVector(VARTOP, address);
  Cache.clear();
  missed_.clear();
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

// An existing name is assigned to and the kind passed in is ignored. A new string gets exactly the
// room its first text needs: HELLO makes a capacity of 5.
Error VarManagerVRIM::Create(const std::string& name, VariableType kind, const VariableValue& value) {
  if (Exists(name)) return SetValue(name, value);
  const auto* text = std::get_if<std::string>(&value);
  return appendNew(name, kind, value, kind == VariableType::String && text ? static_cast<int64_t>(text->size()) : 1);
}

// The single bound means different things by kind. For a string it is the capacity in characters;
// for integers it is the highest index, so a bound of 10 makes 11 elements, 0 to 10, in 22 bytes,
// each set to the value.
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
  // Create's own search would miss it again.
  return appendNew(name, VariableType::String, text, static_cast<int64_t>(text.size()));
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

// A record carries no mark for an array, so the element count decides: an integer array made with
// bound 0 has one element and counts as a scalar.
bool VarManagerVRIM::ExistsIndexed(const std::string& name) {
  const std::vector<int64_t> d = Dimensions(name);
  return !d.empty() && d[0] > 1;
}

// Only the header is read; the handle fetches its value later through Map. Map is a plain pointer
// to this store, so the handle must not be used after the store is gone.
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

// With no record to ask, the kind comes from the name. The Zero response gives an empty text or 0,
// and other responses give the syntax error.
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
  // Elements are two bytes each, low byte first: element 3 lies at offsets 6 and 7 of the data.
  return VariableValue(
      Integer2b{.hi = PeekByte(mm, index, e.DataAddr + 2 * i + 1), .lo = PeekByte(mm, index, e.DataAddr + 2 * i)});
}

// An unknown integer is created on the spot, but an unknown string is an error, since a string
// needs a capacity first. For a known name the value is set in a copy of the record, so a value it
// refuses leaves memory unchanged.
Error VarManagerVRIM::SetValue(const std::string& name, const VariableValue& value) {
  const Search s = GetVariableAddress(name);
  if (s.addr < 0) {
    if (s.kind == VariableType::String) return kStrOvflErr;
    // As Create makes it, whose own search would miss it again.
    return appendNew(name, VariableType::Integer, value, 1);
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
  const bool held = indexHolds(GetVector(VARBOT), GetVector(VARTOP));
  // Writes only the bytes the value covers: a text of 2 characters takes 3 with its end byte. The
  // name and link are not rewritten.
  for (std::size_t i = 0; i < changed; i++) PokeWord(mm, index, e.DataAddr + i, rec.VData[i]);
  wroteOwn(held, e.DataAddr, e.DataAddr + static_cast<int64_t>(changed));
  return {};
}

// Unlike SetValue this creates nothing: an unknown integer array gives the range error, and the
// caller has to make the array first.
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
  const bool held = indexHolds(GetVector(VARBOT), GetVector(VARTOP));
  PokeWord(mm, index, e.DataAddr + 2 * i, v->lo);
  PokeWord(mm, index, e.DataAddr + 2 * i + 1, v->hi);
  wroteOwn(held, e.DataAddr + 2 * i, e.DataAddr + 2 * i + 2);
  return {};
}

std::vector<std::string> VarManagerVRIM::names(bool arraysOnly) {
  std::vector<std::string> out;
  VRIMVarRecord rec;
  const int64_t end = GetVector(VARTOP);
  for (int64_t at = GetVector(VARBOT); at < end;) {
    const VRIMVarRecord::Extent e = rec.ReadHeader(mm, index, static_cast<int>(at));
    if (!arraysOnly || VRIMVarRecord::CountOf(rec.GetType(), e.DataLength) > 1) out.push_back(rec.GetName());
    // Guards against a link that does not lead forward, which would list the same records without
    // end.
    if (rec.GetNextAddress() <= at) break;
    at = rec.GetNextAddress();
  }
  return out;
}

}  // namespace kestrodyn::types
