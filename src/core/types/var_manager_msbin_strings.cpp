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
  walkSpans_.clear();
  walkBytes_.clear();
  walked_ = c;
  // A store that keeps no caches walks every time.
  walkKept_ = UseCache;
  // Each header byte read is kept in the span it continues, or a new one; so is each descriptor.
  const auto spanAt = [this](int64_t at, WalkRead read, size_t from) -> WalkSpan& {
    const WalkSpan& last = walkSpans_.back();
    if (last.read != read || last.at + last.n != at)
      walkSpans_.push_back(WalkSpan{.at = at, .n = 0, .from = static_cast<uint32_t>(from), .read = read});
    return walkSpans_.back();
  };
  const auto kept = [&](int64_t at, uint8_t b) {
    spanAt(at, WalkRead::Bytes, walkBytes_.size()).n++;
    walkBytes_.push_back(b);
    return b;
  };
  const auto found = [&](StringPtr3b value, int64_t at) {
    out.push_back(Descriptor{.value = value, .storedAt = at});
    spanAt(at, WalkRead::Descriptors, out.size() - 1).n += 3;
  };
  PageReader bytes(mm, index);
  walkSpans_.push_back(WalkSpan{.at = c.vartab, .n = 0, .from = 0, .read = WalkRead::Records});
  // Records in one page of plain memory are read from its words, each whole record.
  const int64_t span = c.arrtab > c.vartab ? (c.arrtab - c.vartab + MSBINRecord::kSize - 1) / MSBINRecord::kSize *
                                                 MSBINRecord::kSize
                                           : 0;
  const memory::WordCell* w = span > 0 && span <= 256 ? PlainWords(mm, index, c.vartab, static_cast<int>(span)) : nullptr;
  for (int64_t r = c.vartab; r < c.arrtab; r += MSBINRecord::kSize) {
    const auto byte = [&](int64_t at) {
      return w ? static_cast<uint8_t>(memory::Load(w[at - c.vartab])) : bytes.Byte(at);
    };
    const uint8_t k0 = byte(r), k1 = byte(r + 1);
    walkBytes_.push_back(k0);
    walkBytes_.push_back(k1);
    walkSpans_.front().n++;
    if (KindOfKey(k0, k1) != VariableType::String) continue;
    out.push_back(Descriptor{.value = StringPtr3b{byte(r + 2), byte(r + 3), byte(r + 4)}, .storedAt = r + 2});
  }
  const int64_t e = c.strend - 1;
  for (int64_t p = c.arrtab; p < e;) {
    // The bounds are read only for an array of texts.
    const uint8_t o0 = bytes.Byte(p + 2), o1 = bytes.Byte(p + 3);
    const uint8_t k0 = kept(p, bytes.Byte(p)), k1 = kept(p + 1, bytes.Byte(p + 1));
    kept(p + 2, o0);
    kept(p + 3, o1);
    const auto offsetNext = static_cast<uint16_t>(o0 | o1 << 8);
    if (KindOfKey(k0, k1) == VariableType::String) {
      MSBINArrayRecord hdr;
      hdr.ReadMemory(mm, index, static_cast<int>(p));
      kept(p + 4, static_cast<uint8_t>(hdr.DimCount));
      for (int i = 0; i < hdr.DimCount; i++) {
        kept(p + 5 + 2 * i, static_cast<uint8_t>(hdr.DimData[static_cast<size_t>(i)] >> 8));
        kept(p + 6 + 2 * i, static_cast<uint8_t>(hdr.DimData[static_cast<size_t>(i)]));
      }
      // Never past the array's own end, whatever its bounds claim.
      const int64_t last = std::min(p + hdr.OffsetNext, e) - 3;
      const int64_t count = hdr.DataCount();
      for (int64_t i = 0, at = hdr.DataStart; i < count && at <= last; i++, at += 3)
        found(StringPtr3b{bytes.Byte(at), bytes.Byte(at + 1), bytes.Byte(at + 2)}, at);
    }
    if (offsetNext < 5) break;
    p += offsetNext;
  }
}

bool VarManagerMSBIN::walkStands(const Cells& c) {
  if (!walkKept_ || c.vartab != walked_.vartab || c.arrtab != walked_.arrtab || c.strend != walked_.strend)
    return false;
  // A descriptor read anew, taken in where it changed.
  const auto same = [this](uint32_t d, StringPtr3b now) {
    StringPtr3b& was = descriptors_[d].value;
    if (now == was) [[likely]]
      return;
    moveBound(d, was, now);
    was = now;
  };
  // The page of plain memory last looked up, most spans lying in it.
  int page = -1;
  const memory::WordCell* words = nullptr;
  for (const WalkSpan& s : walkSpans_) {
    const uint8_t* want = walkBytes_.data() + s.from;
    if (s.read == WalkRead::Records) {
      const int span = MSBINRecord::kSize * static_cast<int>(s.n);
      uint32_t d = 0;
      if (const memory::WordCell* w = span <= 256 ? PlainWords(mm, index, c.vartab, span) : nullptr) [[likely]] {
        for (const memory::WordCell* end = w + span; w < end; w += MSBINRecord::kSize, want += 2) {
          const auto k0 = static_cast<uint8_t>(memory::Load(w[0])), k1 = static_cast<uint8_t>(memory::Load(w[1]));
          if (k0 != want[0] || k1 != want[1]) return false;
          if (KindOfKey(k0, k1) == VariableType::String)
            same(d++, StringPtr3b{static_cast<uint8_t>(memory::Load(w[2])), static_cast<uint8_t>(memory::Load(w[3])),
                                  static_cast<uint8_t>(memory::Load(w[4]))});
        }
        continue;
      }
      for (int64_t r = c.vartab; r < c.vartab + span; r += MSBINRecord::kSize, want += 2) {
        const uint8_t k0 = PeekByte(mm, index, r), k1 = PeekByte(mm, index, r + 1);
        if (k0 != want[0] || k1 != want[1]) return false;
        if (KindOfKey(k0, k1) == VariableType::String)
          same(d++, StringPtr3b{PeekByte(mm, index, r + 2), PeekByte(mm, index, r + 3), PeekByte(mm, index, r + 4)});
      }
      continue;
    }
    const int a = static_cast<int>(s.at & 0xFFFF);
    const memory::WordCell* w = nullptr;
    if ((a & 0xFF) + s.n <= 256) {
      if (a >> 8 != page) {
        page = a >> 8;
        words = PlainWords(mm, index, a & 0xFF00, 256);
      }
      if (words) w = words + (a & 0xFF);
    }
    if (s.read == WalkRead::Bytes) {
      if (w) {
        for (uint32_t k = 0; k < s.n; k++)
          if (static_cast<uint8_t>(memory::Load(w[k])) != want[k]) return false;
      } else {
        for (uint32_t k = 0; k < s.n; k++)
          if (PeekByte(mm, index, s.at + k) != want[k]) return false;
      }
      continue;
    }
    for (uint32_t k = 0, d = s.from; k < s.n; k += 3, d++) {
      same(d, w ? StringPtr3b{static_cast<uint8_t>(memory::Load(w[k])), static_cast<uint8_t>(memory::Load(w[k + 1])),
                              static_cast<uint8_t>(memory::Load(w[k + 2]))}
                : StringPtr3b{PeekByte(mm, index, s.at + k), PeekByte(mm, index, s.at + k + 1),
                              PeekByte(mm, index, s.at + k + 2)});
    }
  }
  return true;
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

namespace {

// By address; at one address the longest first, so the others join it. Strings of one start and end are one run
// however they lie, so any order among them gives the same runs.
template <class B>
bool Before(const B& a, const B& b) {
  if (a.start != b.start) return a.start < b.start;
  return a.end > b.end;
}

}  // namespace

void VarManagerMSBIN::stringBounds() {
  const size_t n = descriptors_.size();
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
  // In place while few are out of order; a shuffled walk (the first, or after the space was packed) is sorted.
  size_t moves = 0;
  const size_t budget = 4 * sorting_.size() + 16;
  for (size_t i = 1; i < sorting_.size() && moves <= budget; ++i)
    for (size_t j = i; j > 0 && Before(sorting_[j], sorting_[j - 1]); --j, ++moves)
      std::swap(sorting_[j], sorting_[j - 1]);
  if (moves > budget) std::sort(sorting_.begin(), sorting_.end(), Before<Bound>);
  size_t k = 0;
  for (const Bound& b : sorting_) boundOrder_[k++] = b.at;
  for (uint32_t at = 0; at < n; at++)
    if (descriptors_[at].value.length == 0) boundOrder_[k++] = at;
}

void VarManagerMSBIN::moveBound(uint32_t at, const StringPtr3b& was, const StringPtr3b& now) {
  size_t k = sorting_.size();
  if (was.length != 0)
    for (k = 0; k < sorting_.size() && sorting_[k].at != at; ++k) {
    }
  const Bound b{now.GetPointer(), now.Top(), at};
  if (k == sorting_.size()) {
    if (now.length != 0) sorting_.insert(std::upper_bound(sorting_.begin(), sorting_.end(), b, Before<Bound>), b);
    return;
  }
  if (now.length == 0) {
    sorting_.erase(sorting_.begin() + static_cast<std::ptrdiff_t>(k));
    return;
  }
  // To its new place, the strings between moving by one.
  while (k + 1 < sorting_.size() && Before(sorting_[k + 1], b)) {
    sorting_[k] = sorting_[k + 1];
    ++k;
  }
  while (k > 0 && Before(b, sorting_[k - 1])) {
    sorting_[k] = sorting_[k - 1];
    --k;
  }
  sorting_[k] = b;
}

template <class F>
void VarManagerMSBIN::forRuns(F f) const {
  if (sorting_.empty()) return;
  int64_t start = sorting_[0].start, end = sorting_[0].end;
  for (size_t i = 1; i < sorting_.size(); ++i) {
    const Bound& b = sorting_[i];
    if (b.start < end) {
      end = std::max(end, b.end);
      continue;
    }
    if (!f(start, end)) return;
    start = b.start;
    end = b.end;
  }
  (void)f(start, end);
}

int64_t VarManagerMSBIN::freeTop(const Cells& c) const {
  // Normally FRETOP; lower when HIMEM was set below strings still in use.
  int64_t top = c.fretop;
  forRuns([&](int64_t start, int64_t) {
    if (start < c.strend) return true;
    top = std::min(c.fretop, start);
    return false;
  });
  return top;
}

Result<int64_t> VarManagerMSBIN::findChunk(int n, const Cells& c) {
  if (n == 0) n = 1;
  if (!walkStands(c)) {
    walkDescriptors(c);
    stringBounds();
  }
  // The top of the highest gap that holds n, between a run and the next one up (MEMSIZ above the last): each
  // run's gap is known once the next one starts, and a higher one found later replaces a lower one.
  bool found = false, runs = false;
  int64_t at = 0, below = 0;
  const auto gap = [&](int64_t end, int64_t high) {
    if (end < high && high - end >= n) {
      found = true;
      at = high - n;
    }
  };
  forRuns([&](int64_t start, int64_t end) {
    if (runs) gap(below, start);
    runs = true;
    below = end;
    return true;
  });
  if (runs) gap(below, c.memsiz);
  // Only a stray descriptor below the arrays makes a gap that reaches under STREND: the space under FRETOP is
  // taken instead.
  if (found && at >= c.strend) return at;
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
