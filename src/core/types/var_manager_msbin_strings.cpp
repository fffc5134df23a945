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

namespace {

// The page of an address in the 64 K it wraps into.
uint8_t PageOf(int64_t at) { return static_cast<uint8_t>((at & 0xFFFF) >> 8); }

}  // namespace

void VarManagerMSBIN::walkDescriptors(const Cells& c) {
  std::vector<Descriptor>& out = descriptors_;
  out.clear();
  walkSpans_.clear();
  walkBytes_.clear();
  walked_ = c;
  // A store that keeps no caches walks every time.
  walkKept_ = UseCache;
  // Each header byte read is kept in the span it continues, or a new one when it ends in another page than the
  // span starts in; so is each descriptor (a descriptor across two pages is a span of its own).
  const auto spanAt = [this](int64_t at, WalkRead read, size_t from) -> WalkSpan& {
    if (!walkSpans_.empty()) {
      const WalkSpan& last = walkSpans_.back();
      const int width = read == WalkRead::Descriptors ? 3 : 1;
      if (last.read == read && last.at + last.n == at && PageOf(last.at) == PageOf(at + width - 1) &&
          PageOf(last.at) == PageOf(at))
        return walkSpans_.back();
    }
    walkSpans_.push_back(WalkSpan{.at = at, .n = 0, .from = static_cast<uint32_t>(from), .desc = 0, .read = read});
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
  // Records in one page of plain memory are read from its words, each whole record.
  const int64_t span = c.arrtab > c.vartab ? (c.arrtab - c.vartab + MSBINRecord::kSize - 1) / MSBINRecord::kSize *
                                                 MSBINRecord::kSize
                                           : 0;
  const memory::WordCell* w = span > 0 && span <= 256 ? PlainWords(mm, index, c.vartab, static_cast<int>(span)) : nullptr;
  for (int64_t r = c.vartab; r < c.arrtab; r += MSBINRecord::kSize) {
    const auto byte = [&](int64_t at) {
      return w ? static_cast<uint8_t>(memory::Load(w[at - c.vartab])) : bytes.Byte(at);
    };
    if (walkSpans_.empty() || PageOf(walkSpans_.back().at) != PageOf(r) ||
        PageOf(walkSpans_.back().at) != PageOf(r + 4))
      walkSpans_.push_back(WalkSpan{.at = r,
                                    .n = 0,
                                    .from = static_cast<uint32_t>(walkBytes_.size()),
                                    .desc = static_cast<uint32_t>(out.size()),
                                    .read = WalkRead::Records});
    const uint8_t k0 = byte(r), k1 = byte(r + 1);
    walkBytes_.push_back(k0);
    walkBytes_.push_back(k1);
    walkSpans_.back().n++;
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
  uint32_t words = 0;
  for (WalkSpan& s : walkSpans_) {
    s.first = PageOf(s.at);
    s.last = PageOf(s.read == WalkRead::Records ? s.at + MSBINRecord::kSize * (int64_t{s.n} - 1) + 4 : s.at + s.n - 1);
    if (s.read != WalkRead::Descriptors) continue;
    s.words = words;
    words += s.n;
  }
  walkWords_.resize(words);
  watchPages();
}

void VarManagerMSBIN::watchPages() {
  for (uint8_t p : pageList_) pages_[p] = PageWatch{};
  pageList_.clear();
  watching_ = walkKept_ && walkBytes_.size() + 3 * descriptors_.size() > kWatchAbove;
  if (!watching_) return;
  const memory::MemoryManagementUnit& unit = mm.BlockMapper(index);
  // Looked at before the pages are watched: a change from here on is seen at the next look.
  changesSeen_ = mm.WatchedChanges(index);
  unitSeen_ = &unit;
  layoutSeen_ = unit.Layout();
  const auto watch = [&](uint8_t p) {
    PageWatch& w = pages_[p];
    w.spansTo++;
    if (w.listed) return;
    w.listed = true;
    pageList_.push_back(p);
    watchPage(w, unit.DirectRead(p));
  };
  for (const WalkSpan& s : walkSpans_) {
    watch(s.first);
    if (s.last != s.first) watch(s.last);
  }
  // Each page's spans together: the counts become ranges, filled in span order.
  uint32_t at = 0;
  for (uint8_t p : pageList_) {
    PageWatch& w = pages_[p];
    w.spansFrom = at;
    at += w.spansTo;
    w.spansTo = w.spansFrom;
  }
  pageSpans_.resize(at);
  for (uint32_t k = 0; k < walkSpans_.size(); k++) {
    const WalkSpan& s = walkSpans_[k];
    pageSpans_[pages_[s.first].spansTo++] = k;
    if (s.last != s.first) pageSpans_[pages_[s.last].spansTo++] = k;
  }
  listLooks();
}

void VarManagerMSBIN::watchPage(PageWatch& w, const memory::WordCell* words) {
  w.words = words;
  w.stamp = words ? mm.WatchWords(words) : 0;
  w.stampCell = w.stamp != 0 ? mm.StampCell(words) : nullptr;
}

void VarManagerMSBIN::listLooks() {
  looks_.clear();
  unwatched_.clear();
  for (uint8_t p : pageList_) {
    const PageWatch& w = pages_[p];
    if (w.stampCell) {
      pages_[p].look = static_cast<uint32_t>(looks_.size());
      looks_.push_back(Look{.stampCell = w.stampCell, .stamp = w.stamp, .page = p});
    } else {
      unwatched_.push_back(p);
    }
  }
}

void VarManagerMSBIN::gapsChanged(StringPtr3b was, StringPtr3b now) {
  if (was.length != 0) gaps_->Remove(was.GetPointer(), was.Top());
  if (now.length != 0) gaps_->Add(now.GetPointer(), now.Top());
}

[[gnu::always_inline]] inline bool VarManagerMSBIN::spanStands(WalkSpan& s, PageSeen& seen) {
  const uint8_t* want = walkBytes_.data() + s.from;
  const int span = s.read == WalkRead::Records ? MSBINRecord::kSize * static_cast<int>(s.n) : static_cast<int>(s.n);
  // The span's words, when it lies in one page of plain memory.
  const int a = static_cast<int>(s.at & 0xFFFF);
  const memory::WordCell* w = nullptr;
  if ((a & 0xFF) + span <= 256) {
    if (a >> 8 != seen.page) {
      seen.page = a >> 8;
      seen.words = PlainWords(mm, index, a & 0xFF00, 256);
    }
    if (seen.words) w = seen.words + (a & 0xFF);
  }
  if (s.read == WalkRead::Records) {
    uint32_t d = s.desc;
    if (w) [[likely]] {
      for (const memory::WordCell* end = w + span; w < end; w += MSBINRecord::kSize, want += 2) {
        const auto k0 = static_cast<uint8_t>(memory::Load(w[0])), k1 = static_cast<uint8_t>(memory::Load(w[1]));
        if (k0 != want[0] || k1 != want[1]) return false;
        if (KindOfKey(k0, k1) == VariableType::String)
          descriptorRead(d++, StringPtr3b{static_cast<uint8_t>(memory::Load(w[2])),
                                          static_cast<uint8_t>(memory::Load(w[3])),
                                          static_cast<uint8_t>(memory::Load(w[4]))});
      }
      return true;
    }
    for (int64_t r = s.at; r < s.at + span; r += MSBINRecord::kSize, want += 2) {
      const uint8_t k0 = PeekByte(mm, index, r), k1 = PeekByte(mm, index, r + 1);
      if (k0 != want[0] || k1 != want[1]) return false;
      if (KindOfKey(k0, k1) == VariableType::String)
        descriptorRead(d++,
                       StringPtr3b{PeekByte(mm, index, r + 2), PeekByte(mm, index, r + 3), PeekByte(mm, index, r + 4)});
    }
    return true;
  }
  if (s.read == WalkRead::Bytes) {
    if (w) {
      for (uint32_t k = 0; k < s.n; k++)
        if (static_cast<uint8_t>(memory::Load(w[k])) != want[k]) return false;
    } else {
      for (uint32_t k = 0; k < s.n; k++)
        if (PeekByte(mm, index, s.at + k) != want[k]) return false;
    }
    return true;
  }
  if (!w) {
    s.wordsKept = false;
    for (uint32_t k = 0, d = s.from; k < s.n; k += 3, d++)
      descriptorRead(d, StringPtr3b{PeekByte(mm, index, s.at + k), PeekByte(mm, index, s.at + k + 1),
                                    PeekByte(mm, index, s.at + k + 2)});
    return true;
  }
  // Most descriptors are as they were: compared with the words they were last read from, in a loop that calls
  // nothing, and read anew only where those changed, the words kept being those the value is taken from.
  uint64_t* kept = walkWords_.data() + s.words;
  const bool compare = s.wordsKept;
  const uint32_t n = s.n, from = s.from;
  for (uint32_t k = 0;; k += 3) {
    if (compare)
      while (k < n && ((memory::Load(w[k]) ^ kept[k]) | (memory::Load(w[k + 1]) ^ kept[k + 1]) |
                       (memory::Load(w[k + 2]) ^ kept[k + 2])) == 0)
        k += 3;
    if (k >= n) break;
    kept[k] = memory::Load(w[k]);
    kept[k + 1] = memory::Load(w[k + 1]);
    kept[k + 2] = memory::Load(w[k + 2]);
    descriptorRead(from + k / 3, StringPtr3b{static_cast<uint8_t>(kept[k]), static_cast<uint8_t>(kept[k + 1]),
                                             static_cast<uint8_t>(kept[k + 2])});
  }
  s.wordsKept = true;
  return true;
}

bool VarManagerMSBIN::walkStands(const Cells& c) {
  if (!walkKept_ || c.vartab != walked_.vartab || c.arrtab != walked_.arrtab || c.strend != walked_.strend)
    return false;
  PageSeen seen;
  if (!watching_) {
    for (WalkSpan& s : walkSpans_)
      if (!spanStands(s, seen)) return false;
    return true;
  }
  // Only the spans in pages written since the last look, or that are not watched, are read again.
  const memory::MemoryManagementUnit& unit = mm.BlockMapper(index);
  const uint64_t changes = mm.WatchedChanges(index);
  const uint32_t layout = unit.Layout();
  const bool sameLayout = &unit == unitSeen_ && layout == layoutSeen_;
  if (unwatched_.empty() && changes == changesSeen_ && sameLayout) return true;
  changesSeen_ = changes;
  unitSeen_ = &unit;
  layoutSeen_ = layout;
  changedPages_.clear();
  bool relist = false;
  if (!sameLayout) {
    // A page may read from other words now: each is watched afresh from what it reads.
    for (uint8_t p : pageList_) {
      PageWatch& w = pages_[p];
      if (const memory::WordCell* now = unit.DirectRead(p); now != w.words) {
        watchPage(w, now);
        w.changedLooks = w.restLooks = 0;
        relist = true;
      }
    }
    if (relist) listLooks();
  }
  for (const Look& l : looks_)
    if (l.stampCell->load(std::memory_order_acquire) != l.stamp) changedPages_.push_back(l.page);
  const size_t watchedChanged = changedPages_.size();
  changedPages_.insert(changedPages_.end(), unwatched_.begin(), unwatched_.end());
  // Watched again before they are read, so that a write from here on is seen at the next look.
  lookCount_++;
  for (size_t i = 0; i < changedPages_.size(); i++) {
    PageWatch& w = pages_[changedPages_[i]];
    if (i >= watchedChanged) {
      // Back to being watched once it has rested.
      if (w.restLooks != 0 && --w.restLooks == 0) {
        watchPage(w, w.words);
        relist = true;
      }
      continue;
    }
    w.changedLooks = w.lastChanged + 1 == lookCount_ ? w.changedLooks + 1 : 1;
    w.lastChanged = lookCount_;
    if (w.changedLooks >= kBusyLooks) {
      w.stampCell = nullptr;
      w.restLooks = kRestLooks;
      relist = true;
    } else {
      watchPage(w, w.words);
      if (w.stampCell)
        looks_[w.look].stamp = w.stamp;
      else
        relist = true;
    }
  }
  if (relist) listLooks();
  for (uint8_t p : changedPages_) {
    const PageWatch& w = pages_[p];
    for (uint32_t k = w.spansFrom; k < w.spansTo; k++)
      if (!spanStands(walkSpans_[pageSpans_[k]], seen)) return false;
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
  gapBounds_.clear();
  for (const Descriptor& d : descriptors_)
    if (d.value.length != 0) gapBounds_.push_back({d.value.GetPointer(), d.value.Top()});
  gapsOn_ = walkKept_ && gapBounds_.size() > kGapsAbove;
  if (gapsOn_) {
    if (!gaps_) gaps_ = std::make_unique<StringGaps>();
    gaps_->Reset(gapBounds_);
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

int64_t VarManagerMSBIN::gapsFreeTop(const Cells& c) const {
  if (gaps_->Empty()) return c.fretop;
  if (const int64_t low = gaps_->Lowest(); low >= c.strend) return std::min(c.fretop, low);
  // Strings under STREND: the lowest run of strings that starts above it.
  for (const StringRun& r : stringRuns(descriptors_, false))
    if (r.start >= c.strend) return std::min(c.fretop, r.start);
  return c.fretop;
}

int64_t VarManagerMSBIN::freeTop(const Cells& c) const {
  if (gapsOn_) return gapsFreeTop(c);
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
  bool found = false;
  int64_t at = 0;
  if (gapsOn_) {
    at = gaps_->Place(n, c.memsiz);
    found = at >= 0;
  } else {
    bool runs = false;
    int64_t below = 0;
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
  }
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
  // The strings' bounds were not taken from this walk: the next placing walks again.
  walkKept_ = false;
  NewGeneration();
  return GetVector(FRETOP) - s;
}

}  // namespace kestrodyn::types
