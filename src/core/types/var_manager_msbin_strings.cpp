// The string space of the Applesoft store: placing new strings and collecting
// the space that no descriptor refers to.

#include <algorithm>

#include "core/types/msbin_array_record.h"
#include "core/types/slot_bytes.h"
#include "core/types/var_manager_msbin.h"
#include "utils/utf8.h"

namespace kestrodyn::types {

std::vector<VarManagerMSBIN::Descriptor> VarManagerMSBIN::walkDescriptors() {
  std::vector<Descriptor> out;
  const int64_t arrtab = GetVector(ARRTAB);
  for (int64_t r = GetVector(VARTAB); r < arrtab; r += MSBINRecord::kSize) {
    if (KindOfKey(PeekByte(mm, index, r), PeekByte(mm, index, r + 1)) != VariableType::String) continue;
    Descriptor d{.storedAt = r + 2};
    d.value.ReadMemory(mm, index, static_cast<int>(d.storedAt));
    out.push_back(d);
  }
  const int64_t e = GetVector(STREND) - 1;
  for (int64_t p = arrtab; p < e;) {
    MSBINArrayRecord hdr;
    hdr.ReadMemory(mm, index, static_cast<int>(p));
    if (hdr.GetType() == VariableType::String) {
      // Never past the array's own end, whatever its bounds claim.
      const int64_t last = std::min(p + hdr.OffsetNext, e) - 3;
      const int64_t count = hdr.DataCount();
      for (int64_t i = 0, at = hdr.DataStart; i < count && at <= last; i++, at += 3) {
        Descriptor d{.storedAt = at};
        d.value.ReadMemory(mm, index, static_cast<int>(at));
        out.push_back(d);
      }
    }
    if (hdr.OffsetNext < 5) break;
    p += hdr.OffsetNext;
  }
  return out;
}

std::vector<VarManagerMSBIN::StringRun> VarManagerMSBIN::stringRuns(const std::vector<Descriptor>& descriptors,
                                                                    bool withEmpty) {
  std::vector<const Descriptor*> order;
  for (const Descriptor& d : descriptors) {
    if (withEmpty || d.value.length != 0) order.push_back(&d);
  }
  // By address; at one address the longest first, so the others join it.
  std::sort(order.begin(), order.end(), [](const Descriptor* a, const Descriptor* b) {
    if (a->value.GetPointer() != b->value.GetPointer()) return a->value.GetPointer() < b->value.GetPointer();
    return a->value.length > b->value.length;
  });
  std::vector<StringRun> runs;
  for (const Descriptor* d : order) {
    const int64_t start = d->value.GetPointer(), end = d->value.Top();
    if (!runs.empty() && start < runs.back().end) {
      runs.back().end = std::max(runs.back().end, end);
    } else {
      runs.push_back({start, end, {}});
    }
    runs.back().members.push_back(d);
  }
  return runs;
}

int64_t VarManagerMSBIN::freeTop(const std::vector<StringRun>& runs) {
  // Normally FRETOP; lower when HIMEM was set below strings still in use.
  int64_t top = GetVector(FRETOP);
  const int64_t strend = GetVector(STREND);
  for (const StringRun& r : runs) {
    if (r.end > r.start && r.start >= strend) {
      top = std::min(top, r.start);
      break;
    }
  }
  return top;
}

Result<int64_t> VarManagerMSBIN::FindStringChunk(int n) {
  if (n == 0) n = 1;
  const std::vector<Descriptor> descriptors = walkDescriptors();
  const std::vector<StringRun> runs = stringRuns(descriptors, false);
  const int64_t strend = GetVector(STREND);
  int64_t high = GetVector(MEMSIZ);
  for (auto r = runs.rbegin(); r != runs.rend(); ++r) {
    if (r->end < high && high - r->end >= n) {
      if (high - n < strend) break;  // a stray descriptor below the arrays
      return high - n;
    }
    high = r->start;
  }
  const int64_t v = freeTop(runs) - n;
  if (v < strend) return kOutOfMemory;
  return v;
}

Result<StringPtr3b> VarManagerMSBIN::allocStringMemory(const std::string& text) {
  const std::u32string runes = utils::DecodeUTF8(text);
  const int n = static_cast<int>(runes.size());
  if (n > 255) return Error("STRING TOO LONG");
  int64_t f = GetVector(FRETOP);
  const int64_t s = GetVector(STREND);
  int64_t v;
  if (const Result<int64_t> chunk = FindStringChunk(n)) {
    v = *chunk;
  } else {
    CleanStrings();
    const std::vector<Descriptor> descriptors = walkDescriptors();
    v = freeTop(stringRuns(descriptors, false)) - n;
    if (v < s) return kOutOfMemory;
    f = v;
  }
  for (int i = 0; i < n; i++) PokeWord(mm, index, v + i, runes[i]);
  SetVector(FRETOP, std::min(v, f));
  return NewStringPtr3b(static_cast<uint8_t>(n), static_cast<int>(v));
}

int64_t VarManagerMSBIN::CleanStrings() {
  const int64_t s = GetVector(STREND);
  int64_t high = GetVector(MEMSIZ);
  bool moved = false;
  const std::vector<Descriptor> descriptors = walkDescriptors();
  const std::vector<StringRun> runs = stringRuns(descriptors, true);
  for (auto r = runs.rbegin(); r != runs.rend(); ++r) {
    if (r->end >= high) {
      high = r->start;
      continue;
    }
    const int64_t to = high - (r->end - r->start);
    blockMoveUp(r->start, to, r->end - r->start);
    for (const Descriptor* d : r->members) {
      NewStringPtr3b(d->value.length, static_cast<int>(to + d->value.GetPointer() - r->start))
          .WriteMemory(mm, index, static_cast<int>(d->storedAt));
    }
    moved = true;
    high = to;
  }
  // Packed strings with free words below them still free those words: keeping FRETOP low there would report
  // OUT OF MEMORY with the space empty.
  if (moved || (high > GetVector(FRETOP) && high <= GetVector(MEMSIZ))) SetVector(FRETOP, high);
  NewGeneration();
  return GetVector(FRETOP) - s;
}

}  // namespace kestrodyn::types
