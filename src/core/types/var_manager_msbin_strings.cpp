// The string space of the Applesoft store: placing new strings and collecting
// the space that no descriptor refers to.

#include <algorithm>

#include "core/types/msbin_array_record.h"
#include "core/types/slot_bytes.h"
#include "core/types/var_manager_msbin.h"
#include "utils/utf8.h"

namespace kestrodyn::types {

VarManagerMSBIN::Cells VarManagerMSBIN::readCells() {
  if (cellsCount_ > 0) [[likely]] {
    const int lo = cellsLo_;
    // Straight from the page's words where they hold, else a copy through the machine path.
    uint64_t copy[kCellsSpan + 1];
    const memory::WordCell* words = mm.DevicePageWords(cellsPage_, index, lo, cellsCount_);
    if (!words) mm.ReadDeviceWords(cellsPage_, index, lo, copy, cellsCount_);
    const auto cell = [&](int at) {
      const int k = at - lo;
      return static_cast<int64_t>(words ? memory::Load(words[k]) + 256 * memory::Load(words[k + 1])
                                        : copy[k] + 256 * copy[k + 1]);
    };
    return Cells{.vartab = cell(VARTAB),
                 .arrtab = cell(ARRTAB),
                 .strend = cell(STREND),
                 .fretop = cell(FRETOP),
                 .memsiz = cell(MEMSIZ)};
  }
  return Cells{.vartab = GetVector(VARTAB),
               .arrtab = GetVector(ARRTAB),
               .strend = GetVector(STREND),
               .fretop = GetVector(FRETOP),
               .memsiz = GetVector(MEMSIZ)};
}

namespace {

// Bytes read one after another, each page looked up once: straight from its words when it is plain memory, else
// through the machine path.
class PageReader {
 public:
  PageReader(memory::MemoryMap& mm, int slot) : mm_(mm), slot_(slot) {}
  [[gnu::always_inline]] uint8_t Byte(int64_t addr) {
    const int a = static_cast<int>(addr & 0xFFFF);
    if (a >> 8 != page_) {
      page_ = a >> 8;
      words_ = PlainWords(mm_, slot_, a & 0xFF00, 256);
    }
    return words_ ? static_cast<uint8_t>(memory::Load(words_[a & 0xFF])) : PeekByte(mm_, slot_, addr);
  }

 private:
  memory::MemoryMap& mm_;
  int slot_;
  int page_ = -1;
  const memory::WordCell* words_ = nullptr;
};

}  // namespace

void VarManagerMSBIN::walkDescriptors(const Cells& c) {
  std::vector<Descriptor>& out = descriptors_;
  out.clear();
  PageReader bytes(mm, index);
  // Records in one page of plain memory are read from its words, each whole record.
  const int64_t span = c.arrtab > c.vartab ? (c.arrtab - c.vartab + MSBINRecord::kSize - 1) / MSBINRecord::kSize *
                                                 MSBINRecord::kSize
                                           : 0;
  const memory::WordCell* w = span > 0 && span <= 256 ? PlainWords(mm, index, c.vartab, static_cast<int>(span)) : nullptr;
  for (int64_t r = c.vartab; r < c.arrtab; r += MSBINRecord::kSize) {
    const auto byte = [&](int64_t at) {
      return w ? static_cast<uint8_t>(memory::Load(w[at - c.vartab])) : bytes.Byte(at);
    };
    if (KindOfKey(byte(r), byte(r + 1)) != VariableType::String) continue;
    out.push_back(Descriptor{.value = StringPtr3b{byte(r + 2), byte(r + 3), byte(r + 4)}, .storedAt = r + 2});
  }
  const int64_t e = c.strend - 1;
  for (int64_t p = c.arrtab; p < e;) {
    // The bounds are read only for an array of texts.
    const auto offsetNext = static_cast<uint16_t>(bytes.Byte(p + 2) | bytes.Byte(p + 3) << 8);
    if (KindOfKey(bytes.Byte(p), bytes.Byte(p + 1)) == VariableType::String) {
      MSBINArrayRecord hdr;
      hdr.ReadMemory(mm, index, static_cast<int>(p));
      // Never past the array's own end, whatever its bounds claim.
      const int64_t last = std::min(p + hdr.OffsetNext, e) - 3;
      const int64_t count = hdr.DataCount();
      for (int64_t i = 0, at = hdr.DataStart; i < count && at <= last; i++, at += 3)
        out.push_back(Descriptor{.value = StringPtr3b{bytes.Byte(at), bytes.Byte(at + 1), bytes.Byte(at + 2)},
                                 .storedAt = at});
    }
    if (offsetNext < 5) break;
    p += offsetNext;
  }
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

void VarManagerMSBIN::stringBounds() {
  const size_t n = descriptors_.size();
  if (n <= 8) {
    // A few strings are put in order in place.
    bounds_.clear();
    for (const Descriptor& d : descriptors_)
      if (d.value.length != 0) bounds_.emplace_back(d.value.GetPointer(), d.value.Top());
    const auto before = [](const std::pair<int64_t, int64_t>& a, const std::pair<int64_t, int64_t>& b) {
      if (a.first != b.first) return a.first < b.first;
      return a.second > b.second;
    };
    for (size_t i = 1; i < bounds_.size(); ++i)
      for (size_t j = i; j > 0 && before(bounds_[j], bounds_[j - 1]); --j) std::swap(bounds_[j], bounds_[j - 1]);
    size_t runs = 0;
    for (const auto& [start, end] : bounds_) {
      if (runs > 0 && start < bounds_[runs - 1].second) {
        bounds_[runs - 1].second = std::max(bounds_[runs - 1].second, end);
      } else {
        bounds_[runs++] = {start, end};
      }
    }
    bounds_.resize(runs);
    return;
  }
  // Taken in the order the last call left them: one assignment moves a string or two, so the walk finds the others
  // still in order and putting them in order again costs little.
  if (boundOrder_.size() != n) {
    boundOrder_.resize(n);
    for (size_t i = 0; i < n; i++) boundOrder_[i] = static_cast<uint32_t>(i);
  }
  sorting_.clear();
  for (uint32_t at : boundOrder_) {
    const StringPtr3b& v = descriptors_[at].value;
    if (v.length != 0) sorting_.push_back({v.GetPointer(), v.Top(), at});
  }
  // By address; at one address the longest first, so the others join it. Strings of one start and end are one
  // run however they lie, so any sort gives the same runs.
  const auto before = [](const Bound& a, const Bound& b) {
    if (a.start != b.start) return a.start < b.start;
    return a.end > b.end;
  };
  // In place while few are out of order; a shuffled walk (the first, or after the space was packed) is sorted.
  size_t moves = 0;
  const size_t budget = 4 * sorting_.size() + 16;
  for (size_t i = 1; i < sorting_.size() && moves <= budget; ++i)
    for (size_t j = i; j > 0 && before(sorting_[j], sorting_[j - 1]); --j, ++moves) std::swap(sorting_[j], sorting_[j - 1]);
  if (moves > budget) std::sort(sorting_.begin(), sorting_.end(), before);
  size_t k = 0;
  for (const Bound& b : sorting_) boundOrder_[k++] = b.at;
  for (uint32_t at = 0; at < n; at++)
    if (descriptors_[at].value.length == 0) boundOrder_[k++] = at;
  bounds_.clear();
  for (const Bound& b : sorting_) {
    if (!bounds_.empty() && b.start < bounds_.back().second) {
      bounds_.back().second = std::max(bounds_.back().second, b.end);
    } else {
      bounds_.emplace_back(b.start, b.end);
    }
  }
}

int64_t VarManagerMSBIN::freeTop(const Cells& c) const {
  // Normally FRETOP; lower when HIMEM was set below strings still in use.
  for (const auto& [start, end] : bounds_) {
    if (end > start && start >= c.strend) return std::min(c.fretop, start);
  }
  return c.fretop;
}

Result<int64_t> VarManagerMSBIN::findChunk(int n, const Cells& c) {
  if (n == 0) n = 1;
  walkDescriptors(c);
  stringBounds();
  int64_t high = c.memsiz;
  for (auto r = bounds_.rbegin(); r != bounds_.rend(); ++r) {
    if (r->second < high && high - r->second >= n) {
      if (high - n < c.strend) break;  // a stray descriptor below the arrays
      return high - n;
    }
    high = r->first;
  }
  const int64_t v = freeTop(c) - n;
  if (v < c.strend) return kOutOfMemory;
  return v;
}

Result<int64_t> VarManagerMSBIN::FindStringChunk(int n) { return findChunk(n, readCells()); }

Result<StringPtr3b> VarManagerMSBIN::allocStringMemory(std::string_view text) {
  // Characters, not bytes: plain ASCII has one of each.
  const bool ascii =
      std::all_of(text.begin(), text.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x80; });
  int n = 0;
  if (ascii) {
    n = text.size() > 255 ? 256 : static_cast<int>(text.size());
  } else {
    for (size_t pos = 0; pos < text.size(); n++) utils::DecodeRune(text, pos);
  }
  if (n > 255) return Error("STRING TOO LONG");
  const Cells c = readCells();
  int64_t f = c.fretop;
  const int64_t s = c.strend;
  int64_t v;
  if (const Result<int64_t> chunk = findChunk(n, c)) {
    v = *chunk;
  } else {
    CleanStrings();
    const Cells after = readCells();
    walkDescriptors(after);
    stringBounds();
    v = freeTop(after) - n;
    if (v < s) return kOutOfMemory;
    f = v;
  }
  if (ascii && (v & 0xFF) + n <= 256 && v >= 0 && v <= 0xFFFF) {
    uint64_t words[256];
    for (int i = 0; i < n; i++) words[i] = static_cast<unsigned char>(text[static_cast<size_t>(i)]);
    mm.WriteInterpreterWords(index, static_cast<int>(v), words, n);
  } else {
    size_t pos = 0;
    for (int i = 0; i < n; i++) PokeWord(mm, index, v + i, utils::DecodeRune(text, pos));
  }
  SetVector(FRETOP, std::min(v, f));
  return NewStringPtr3b(static_cast<uint8_t>(n), static_cast<int>(v));
}

int64_t VarManagerMSBIN::CleanStrings() {
  const int64_t s = GetVector(STREND);
  int64_t high = GetVector(MEMSIZ);
  bool moved = false;
  walkDescriptors(readCells());
  const std::vector<Descriptor> descriptors = descriptors_;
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
