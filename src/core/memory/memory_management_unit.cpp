// The bank-switching unit at work: blocks registered by label, read and write page tables set by the hardware,
// the direct page views of plain RAM, and the listeners run before the tables.
#include "core/memory/memory_management_unit.h"

#include <algorithm>
#include <bit>
#include <cstdarg>

#include "base/console.h"
#include "base/str_printf.h"
#include "core/memory/memory_map.h"
#include "fmt/kfmt.h"

namespace kestrodyn::memory {

namespace {
// The unit whose listeners the current task is running: accesses they make
// through the same unit skip the listeners.
thread_local const MemoryManagementUnit* listening = nullptr;
}  // namespace

// Decides which block answers each 256-byte page for reads and for writes, and keeps raw pointers
// to the words where an access needs no further checks. SetPages fills the page tables; DirectView
// then gives a pointer or null, and null sends the access down the general path. Flag changes,
// listener changes and RefreshWritesOf recompute those pointers under refreshMutex_, while mutex_
// guards the labelled blocks and the replacing of the listener list. Where both are needed, mutex_
// is taken first. The label methods change block flags, not which block a page holds.
MemoryManagementUnit::MemoryManagementUnit() {
  // -1 marks a page without a direct run to write into; RefreshWritesOf passes over it.
  writeIndex_.fill(-1);
  auto empty = std::make_unique<ListenerList>();
  // An empty list is published at once, so ProcessListeners can follow the pointer without a null
  // check.
  listeners_.store(empty.get(), std::memory_order_release);
  listenerLists_.push_back(std::move(empty));
}

MemoryManagementUnit::~MemoryManagementUnit() {
  // A block may outlive the unit through another owner, and its next flag change would call
  // RefreshBlock on a unit that is gone.
  for (const BlockPtr& b : keepAlive_) b->DetachUnit(this);
}

// A page qualifies only if there is a block, it has no device, no listener covers this kind of
// access on the page, and the block's flag allows it. Whether the block is active plays no part.
WordCell* MemoryManagementUnit::DirectView(const MemoryBlock* b, int page, MemoryAction action) const {
  if (b == nullptr || b->mr || listenerPages_[page].load(std::memory_order_relaxed) & ListenerBit(action))
    return nullptr;
  if (action == MemoryAction::READ ? !b->ReadOk() : !b->WriteOk()) return nullptr;
  const int64_t lo = int64_t{page} * 256 - b->Base;
  // The whole page must lie inside the block and its view, as the pointer is used without a bounds
  // check. For Base 0x2000 and page 0x21, lo is 0x100, so both must reach at least 0x200 words.
  if (lo < 0 || lo + 256 > b->Size || lo + 256 > b->viewSize_) return nullptr;
  if (action == MemoryAction::WRITE) {
    // A direct write stores and reports the word it names, so only plain RAM
    // qualifies: its storage index is its reported index. The I/O page's
    // rule for unchanged values stays on the general path.
    if (b->rom_ || b->MuxBase != 0 || InIOPage(b->viewStart_ + lo)) return nullptr;
  }
  return b->words_ + lo;
}

void MemoryManagementUnit::SetDirectWriteLocked(int page, const MemoryBlock* block) {
  WordCell* view = DirectView(block, page, MemoryAction::WRITE);
  const int64_t g = view ? block->viewStart_ + (int64_t{page} * 256 - block->Base) : -1;
  // The index is kept even when the pointer is withheld below, so that RefreshWritesOf can find
  // the page again and give the pointer back.
  writeIndex_[page] = g;
  const uint64_t bit = uint64_t{1} << (page & 63);
  // Marks pages whose words do not sit at their own address within 64K. With GlobalBase 0x10000
  // page 0x20 writes at 0x12000 and needs no mark; with GlobalBase 0x1000 it writes at 0x3000 and
  // gets one.
  if (g >= 0 && (g & 0xFFFF) != int64_t{page} * 256)
    writesElsewhere_[page >> 6] |= bit;
  else
    writesElsewhere_[page >> 6] &= ~bit;
  // A watched page loses its pointer, so its writes take the general path.
  if (view && block->mm && block->mm->PageWatched(g)) view = nullptr;
  directWrite_[page].store(view, std::memory_order_relaxed);
}

void MemoryManagementUnit::RefreshPageLocked(int page) {
  directRead_[page].store(DirectView(pageRead_[page].load(std::memory_order_relaxed), page, MemoryAction::READ),
                          std::memory_order_relaxed);
  SetDirectWriteLocked(page, pageWrite_[page].load(std::memory_order_relaxed));
}

// Recomputes the write pointers of the pages that store into the 256 words from g. Several pages
// may do so, so it tries the page of g's own address and then the marked ones instead of all 256.
void MemoryManagementUnit::RefreshWritesOf(int64_t g) {
  std::lock_guard lock(refreshMutex_);
  const auto refresh = [&](int page) {
    const int64_t at = writeIndex_[page];
    // Two runs of 256 words overlap when each starts before the other ends.
    if (at >= 0 && at < g + 256 && at + 256 > g) SetDirectWriteLocked(page, pageWrite_[page].load(std::memory_order_relaxed));
  };
  // Most pages write into the page of their own address.
  const int own = static_cast<int>(g >> 8 & 0xFF);
  refresh(own);
  for (int w = 0; w < kPages / 64; w++)
    for (uint64_t bits = writesElsewhere_[w]; bits != 0; bits &= bits - 1) {
      // The loop works on a copy of the mask word, so SetDirectWriteLocked may change the mask
      // meanwhile. Clearing the lowest set bit each round visits the marked pages alone.
      const int page = w * 64 + std::countr_zero(bits);
      if (page != own) refresh(page);
    }
}

// Called by the block itself when its flags or device change. A block can sit in many pages, for
// reading, writing or both, so the tables are searched.
void MemoryManagementUnit::RefreshBlock(const MemoryBlock* block) {
  std::lock_guard lock(refreshMutex_);
  for (int p = 0; p < kPages; p++)
    if (pageRead_[p].load(std::memory_order_relaxed) == block || pageWrite_[p].load(std::memory_order_relaxed) == block)
      RefreshPageLocked(p);
  // Moved on after the pages are stored, with release order, so a reader that sees the new count
  // also sees the new pointers.
  layout_.fetch_add(1, std::memory_order_release);
}

// Returns whether the access should go on to the page tables. The last listener that ran decides:
// if the first answers proceed = false with more = true and the second proceed = true, the result
// is true. With no match it is true.
bool MemoryManagementUnit::ProcessListeners(int addr, uint64_t& value, MemoryAction action) {
  if (listening == this) return true;
  // A listener may go through a second unit, whose own listeners then run. The outer unit is put
  // back afterwards, so the rest of its walk still counts as nested.
  const MemoryManagementUnit* outer = listening;
  listening = this;
  bool result = true;
  try {
    // The list is loaded once. A listener that registers or removes others publishes a new list,
    // while this walk finishes on the old one, which listenerLists_ keeps.
    for (const MemoryListener& l : *listeners_.load(std::memory_order_acquire)) {
      if (!l.Target) continue;
      if ((l.Type == action || l.Type == MemoryAction::ANY) && l.Start <= addr && addr <= l.End) {
        ListenerAnswer answer = l.Target->ProcessEvent(l.Label, addr, value, action);
        result = answer.proceed;
        if (!answer.more) break;
      }
    }
  } catch (...) {
    // Without this, a throwing listener would leave the task marked and its later accesses would
    // skip the listeners.
    listening = outer;
    throw;
  }
  listening = outer;
  return result;
}

AbsoluteIndex MemoryManagementUnit::Absolute(int addr, MemoryAction action) const {
  // The unsigned cast turns a negative address into a large number, so one comparison refuses both
  // ends.
  if (static_cast<unsigned>(addr) > 0xFFFF) return {addr, false};
  MemoryBlock* block = action == MemoryAction::WRITE  ? PageWRITE(addr >> 8)
                       : action == MemoryAction::READ ? PageREAD(addr >> 8)
                                                      : nullptr;
  if (block == nullptr) return {addr, false};
  return block->Absolute(addr, action);
}

// Keeps the block as long as the unit lives, because the page tables hold bare pointers.
// AttachUnit is true only the first time, so switching the same banks again adds no second entry.
void MemoryManagementUnit::Pin(const BlockPtr& block) {
  if (!block || !block->AttachUnit(this)) return;
  std::lock_guard lock(mutex_);
  keepAlive_.push_back(block);
}

void MemoryManagementUnit::Register(BlockPtr block) {
  Pin(block);
  std::lock_guard lock(mutex_);
  auto it = std::find_if(m.begin(), m.end(), [&](const BlockPtr& b) { return b->Label == block->Label; });
  // A block with a known label takes the old one's place and index. Pages set to the old block
  // still point to it until they are set again.
  if (it != m.end())
    *it = std::move(block);
  else
    m.push_back(std::move(block));
}

// Removes the label only; pages that hold the block keep using it, and keepAlive_ keeps it valid.
void MemoryManagementUnit::Unregister(const std::string& label) {
  std::lock_guard lock(mutex_);
  std::erase_if(m, [&](const BlockPtr& b) { return b->Label == label; });
}

int MemoryManagementUnit::IndexOf(const std::string& label) const {
  std::lock_guard lock(mutex_);
  for (size_t i = 0; i < m.size(); i++)
    if (m[i]->Label == label) return static_cast<int>(i);
  return -1;
}

// The caller must hold mutex_.
MemoryManagementUnit::BlockPtr MemoryManagementUnit::GetLocked(const std::string& label) const {
  for (const BlockPtr& b : m)
    if (b->Label == label) return b;
  return nullptr;
}

MemoryManagementUnit::BlockPtr MemoryManagementUnit::Get(const std::string& label) const {
  std::lock_guard lock(mutex_);
  return GetLocked(label);
}

void MemoryManagementUnit::RegisterListener(MemoryListener listener) {
  std::lock_guard lock(mutex_);
  // Readers take no lock, so the published list is left untouched: a copy is changed and then
  // published. A listener with a known label keeps its place in the order, which matters because
  // an earlier one can stop the walk.
  auto next = std::make_unique<ListenerList>(*listeners_.load(std::memory_order_relaxed));
  auto it = std::find_if(next->begin(), next->end(), [&](const MemoryListener& l) { return l.Label == listener.Label; });
  if (it != next->end())
    *it = std::move(listener);
  else
    next->push_back(std::move(listener));
  listeners_.store(next.get(), std::memory_order_release);
  listenerLists_.push_back(std::move(next));
  RebuildListenerPages();
}

void MemoryManagementUnit::UnregisterListener(const std::string& label, const MemoryEventProcessor* target) {
  std::lock_guard lock(mutex_);
  auto next = std::make_unique<ListenerList>(*listeners_.load(std::memory_order_relaxed));
  const size_t before = next->size();
  std::erase_if(*next, [&](const MemoryListener& l) {
    // Passing the target keeps a former owner of the label from removing a listener that has since
    // replaced its own.
    return l.Label == label && (target == nullptr || l.Target.get() == target);
  });
  if (next->size() == before) return;
  listeners_.store(next.get(), std::memory_order_release);
  listenerLists_.push_back(std::move(next));
  RebuildListenerPages();
}

// Called with mutex_ held, after a new list is published.
void MemoryManagementUnit::RebuildListenerPages() {
  std::array<uint8_t, kPages> pages{};
  bool high = false;
  for (const MemoryListener& l : *listeners_.load(std::memory_order_relaxed)) {
    const uint8_t bits = l.Type == MemoryAction::ANY ? 3 : ListenerBit(l.Type);
    // Addresses outside 0 to 0xFFFF have no page to mark, so one flag stands for them.
    if (l.Start < 0 || l.End > 0xFFFF) high = true;
    const int from = std::max(l.Start, 0), to = std::min(l.End, 0xFFFF);
    // A range from 0xC0F0 to 0xC110 marks pages 0xC0 and 0xC1. One from 0x10000 up leaves from
    // above to and marks none.
    for (int p = from >> 8; from <= to && p <= to >> 8; p++) pages[p] |= bits;
  }
  std::lock_guard refresh(refreshMutex_);
  for (int p = 0; p < kPages; p++) listenerPages_[p].store(pages[p], std::memory_order_relaxed);
  highListeners_.store(high, std::memory_order_relaxed);
  // Runs after the masks are stored, since DirectView reads them: pages with a new listener lose
  // their pointers, and pages without one can get them back.
  for (int p = 0; p < kPages; p++) RefreshPageLocked(p);
  layout_.fetch_add(1, std::memory_order_release);
}

void MemoryManagementUnit::PageSetREAD(int page, const BlockPtr& block) { SetPages(pageRead_, page, page + 1, block); }
void MemoryManagementUnit::PageSetWRITE(int page, const BlockPtr& block) {
  SetPages(pageWrite_, page, page + 1, block);
}

// Sets pages start up to, not including, end. A null block empties them, leaving no direct
// pointers.
void MemoryManagementUnit::SetPages(std::array<std::atomic<MemoryBlock*>, kPages>& table, int start, int end,
                                    const BlockPtr& block) {
  // Comes before the lock and before any bare pointer is stored: attaching takes the block's
  // unitsMutex_, which FlagsChanged holds while it waits for refreshMutex_.
  Pin(block);
  const bool reads = &table == &pageRead_;
  auto& direct = reads ? directRead_ : directWrite_;
  const MemoryAction action = reads ? MemoryAction::READ : MemoryAction::WRITE;
  std::lock_guard lock(refreshMutex_);
  bool changed = false;
  for (int p = start; p < end; p++) {
    // Only this function stores the tables, under the lock.
    changed |= table[p & 0xFF].load(std::memory_order_relaxed) != block.get();
    // Page numbers wrap at 256, so page 0x100 means page 0.
    table[p & 0xFF].store(block.get(), std::memory_order_relaxed);
    if (reads)
      direct[p & 0xFF].store(DirectView(block.get(), p & 0xFF, action), std::memory_order_relaxed);
    else
      SetDirectWriteLocked(p & 0xFF, block.get());
  }
  // Soft switches set their banks again and again; only a change moves the layout on.
  if (changed) layout_.fetch_add(1, std::memory_order_release);
}

// SetBankREAD(0xD0, 0xE0, b) covers addresses 0xD000 to 0xDFFF.
void MemoryManagementUnit::SetBankREAD(int start, int end, const BlockPtr& target) {
  SetPages(pageRead_, start, end, target);
}

void MemoryManagementUnit::SetBankWRITE(int start, int end, const BlockPtr& target) {
  SetPages(pageWrite_, start, end, target);
}

// The block not chosen is left alone; either one may be null to empty the pages.
void MemoryManagementUnit::FillBanksREAD(bool condition, int start, int end, const BlockPtr& tbank,
                                         const BlockPtr& fbank) {
  SetBankREAD(start, end, condition ? tbank : fbank);
}

void MemoryManagementUnit::FillBanksWRITE(bool condition, int start, int end, const BlockPtr& tbank,
                                          const BlockPtr& fbank) {
  SetBankWRITE(start, end, condition ? tbank : fbank);
}

// An unknown label is ignored, here and in the other setters by label. Pages already set to the
// block go on using it, as the active flag touches neither tables nor pointers.
void MemoryManagementUnit::Enable(const std::string& label) {
  if (BlockPtr b = Get(label)) b->SetActive(true);
}

void MemoryManagementUnit::Disable(const std::string& label) {
  if (BlockPtr b = Get(label)) b->SetActive(false);
}

bool MemoryManagementUnit::IsEnabled(const std::string& label) const {
  BlockPtr b = Get(label);
  return b && b->Active();
}

// Tells whether the block is active and has its read flag, not whether a page holds it.
bool MemoryManagementUnit::IsReadable(const std::string& label) const {
  BlockPtr b = Get(label);
  return b && b->Active() && b->ReadOk();
}

bool MemoryManagementUnit::IsWritable(const std::string& label) const {
  BlockPtr b = Get(label);
  return b && b->Active() && b->WriteOk();
}

// Each flag that really changes refreshes the pages on its own, so between the two calls the block
// has the new read flag and the old write flag.
void MemoryManagementUnit::SetMode(const std::string& label, bool r, bool w) {
  if (BlockPtr b = Get(label)) {
    b->SetReadOk(r);
    b->SetWriteOk(w);
  }
}

void MemoryManagementUnit::SetReadMode(const std::string& label, bool flag) {
  if (BlockPtr b = Get(label)) b->SetReadOk(flag);
}

void MemoryManagementUnit::SetWriteMode(const std::string& label, bool flag) {
  if (BlockPtr b = Get(label)) b->SetWriteOk(flag);
}

void MemoryManagementUnit::EnableBlocks(const std::vector<std::string>& labels) {
  for (const auto& l : labels) Enable(l);
}
void MemoryManagementUnit::DisableBlocks(const std::vector<std::string>& labels) {
  for (const auto& l : labels) Disable(l);
}
void MemoryManagementUnit::EnableRead(const std::vector<std::string>& labels) {
  for (const auto& l : labels) SetReadMode(l, true);
}
void MemoryManagementUnit::DisableRead(const std::vector<std::string>& labels) {
  for (const auto& l : labels) SetReadMode(l, false);
}
void MemoryManagementUnit::EnableWrite(const std::vector<std::string>& labels) {
  for (const auto& l : labels) SetWriteMode(l, true);
}
void MemoryManagementUnit::DisableWrite(const std::vector<std::string>& labels) {
  for (const auto& l : labels) SetWriteMode(l, false);
}

std::vector<MemoryManagementUnit::BlockPtr> MemoryManagementUnit::GetActiveBlocks(MemoryAction context) const {
  std::vector<BlockPtr> out;
  // ANY names no single flag to test, so it gives an empty list.
  if (context != MemoryAction::READ && context != MemoryAction::WRITE) return out;
  std::lock_guard lock(mutex_);
  for (const BlockPtr& b : m) {
    if (!b->Active()) continue;
    const bool ok = context == MemoryAction::READ ? b->ReadOk() : b->WriteOk();
    if (ok) out.push_back(b);
  }
  return out;
}

void MemoryManagementUnit::BuildDefaultMap() {
  std::lock_guard lock(mutex_);
  std::map<std::string, std::string> states;
  for (const BlockPtr& b : m) {
    states[b->Label] = b->GetState();
    kfmt::Printf("Default: %s ~~> [%s]\n", b->Label, states[b->Label]);
  }
  // Replaces the whole map, so labels no longer registered drop out of it.
  DefaultMap = std::move(states);
}

std::map<std::string, std::string> MemoryManagementUnit::GetDefaultMap() const {
  std::lock_guard lock(mutex_);
  return DefaultMap;
}

// Labels without a block are skipped. An invalid state throws out of the loop, and the labels
// before it in map order keep their new states.
void MemoryManagementUnit::SetMap(const std::map<std::string, std::string>& states) {
  for (const auto& [label, state] : states)
    if (BlockPtr b = Get(label)) b->SetState(state);
}

void MemoryManagementUnit::Reset(bool skip) {
  // Without a reset function nothing happens.
  if (auto f = ResetFunc.Get()) (*f)(skip);
}

void MemoryManagementUnit::DumpMap() const {
  const std::string rule = "+" + std::string(30, '-') + "+\n";
  std::string out = rule + StrPrintf("|%-30s|\n", "MEMORY READ") + rule;
  // Padding does not cut, so a label over 29 characters pushes the right border out. A block with
  // both flags appears in both tables.
  for (const BlockPtr& b : GetActiveBlocks(MemoryAction::READ)) out += StrPrintf("|%-30s|\n", (" " + b->Label).c_str());
  out += rule + "\n";
  out += rule + StrPrintf("|%-30s|\n", " MEMORY WRITE") + rule;
  for (const BlockPtr& b : GetActiveBlocks(MemoryAction::WRITE))
    out += StrPrintf("|%-30s|\n", (" " + b->Label).c_str());
  out += rule;
  ConsoleWrite(out);
}

void MemoryManagementUnit::Log(const char* format, ...) const {
  va_list args;
  va_start(args, format);
  std::string text = StrVPrintf(format, args);
  va_end(args);
  ProcessLog("MemoryManagementUnit: " + text);
}

}  // namespace kestrodyn::memory
