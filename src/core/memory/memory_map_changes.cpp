// The change log of the memory map: capture modes, loggers, tracking, remote and incoming changes.
#include "core/memory/memory_map.h"

#include "core/memory/change_ring.h"

namespace kestrodyn::memory {

namespace {

constexpr int kModeRecord = 1;
constexpr int kModeRemote = 2;
constexpr int kModeCustom = 4;

bool IsAudioCell(int off) {
  return off == cell::AudioTrigger || off == cell::AudioFormat || off == cell::AudioSampleCount ||
         (off >= cell::AudioSamples && off <= cell::SpeakerTone);
}

// Pages whose changes a shared slot's viewers never need: zero page, stack,
// two pages the interpreter keeps to itself, and the I/O page.
bool IsUnsharedPage(int64_t global) {
  const int64_t page = (global & 0xFFFFF) >> 8;
  return page == 0x00 || page == 0x01 || page == 0x9A || page == 0x9B || page == 0xC0;
}

}  // namespace

int64_t MemoryMap::Now() const {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void MemoryMap::SetTrack(int slot, bool on) {
  Track[slot].store(on, std::memory_order_relaxed);
  UpdateWatched();
}

void MemoryMap::UpdateWatched() {
  std::lock_guard lock(watchMutex_);
  bool timed = false;
  for (int s = 0; s < kSlots; s++)
    timed |= Track[s].load(std::memory_order_relaxed) && captureRing_[s].load(std::memory_order_relaxed) == nullptr;
  // While nothing captures with times the write paths skip the clock; start the gaps between captured
  // writes from the moment such capture begins.
  if (timed && !timed_.load(std::memory_order_relaxed)) LastLog.store(Now(), std::memory_order_relaxed);
  timed_.store(timed, std::memory_order_relaxed);
  for (int s = 0; s < kSlots; s++) {
    const bool tracked = Track[s].load(std::memory_order_relaxed), hooked = CallBack[s].IsSet();
    const bool watched = timed || tracked || hooked;
    // A running processor writes plain pages directly while its slot is not watched, and looks again at attention.
    if (watched_[s].exchange(watched, std::memory_order_relaxed) != watched) RaiseAttentionOf(s);
    writesTold_[s].store(watched || anyPagesWatched_.load(std::memory_order_acquire) != 0, std::memory_order_release);
    ChangeRing* ring = captureRing_[s].load(std::memory_order_relaxed);
    fastRing_[s].store(tracked && !timed && !hooked ? ring : nullptr, std::memory_order_release);
  }
}

void MemoryMap::SetCaptureRing(int slot, ChangeRing* ring) {
  captureRing_[slot].store(ring, std::memory_order_release);
  if (ring == nullptr) fastRing_[slot].store(nullptr, std::memory_order_release);
}

// Cells whose writes never go into a ring: the slot's own state, and the sound of a recording with its own
// audio logger. All lie in the global area past the first one, so most writes cost one compare.
inline bool MemoryMap::KeptOut(int64_t g) const {
  const int off = static_cast<int>(g & 0xFFFFF);
  if (off < cell::ActiveState) [[likely]]
    return false;
  return off == cell::ActiveState || off == cell::LayerState ||
         (soundApart_[g >> 20].load(std::memory_order_relaxed) && IsAudioCell(off));
}

// A write of a slot whose changes go into a ring while nothing else listens: straight into the ring.
inline bool MemoryMap::RingCapture(int64_t g, uint64_t newValue, uint64_t oldValue, int reports) {
  ChangeRing* ring = fastRing_[g >> 20].load(std::memory_order_acquire);
  if (ring == nullptr) return false;
  if (!KeptOut(g)) ring->Capture(g, newValue, oldValue, reports);
  return true;
}

void MemoryMap::LogDirectWrite(int64_t g, uint64_t newValue, uint64_t oldValue) {
  // The bank's own write reports a change, and the machine path reports again.
  const int reports = newValue != oldValue ? 2 : 1;
  if (!RingCapture(g, newValue, oldValue, reports)) LogWord(g, newValue, oldValue, reports);
}

void MemoryMap::LogMCBWriteSlow(int64_t g, uint64_t newValue, uint64_t oldValue) {
  const auto slot = static_cast<size_t>(g >> 20);
  if (newValue != oldValue && pagesWatched_[slot].load(std::memory_order_relaxed) != 0) WatchedWordsWritten(g, 1);
  if (!watched_[slot].load(std::memory_order_relaxed)) return;
  if (!RingCapture(g, newValue, oldValue, 1)) LogWord(g, newValue, oldValue, 1);
}

void MemoryMap::LogWord(int64_t g, uint64_t newValue, uint64_t oldValue, int reports) {
  const int off = static_cast<int>(g & 0xFFFFF);
  if (off == cell::ActiveState || off == cell::LayerState) return;
  const int slot = static_cast<int>(g >> 20);
  const bool tracked = Track[slot].load(std::memory_order_relaxed);
  const bool timed = timed_.load(std::memory_order_relaxed);
  ChangeRing* ring = tracked ? captureRing_[slot].load(std::memory_order_acquire) : nullptr;
  if (ring != nullptr) {
    // A share's or a recording's capture: queued once (the reports carry the same word), without a clock
    // read, and numbered in bulk by whoever empties the ring (UseSequenceNumbers).
    if (!KeptOut(g)) ring->Capture(g, newValue, oldValue, reports);
    if (CallBack[slot].IsSet()) [[unlikely]]
      if (auto hook = CallBack[slot].Get())
        for (int r = 0; r < reports; r++) (*hook)(slot, g, newValue);
    if (timed) [[unlikely]]
      LastLog.store(Now(), std::memory_order_relaxed);
    return;
  }
  for (int r = 0; r < reports; r++) {
    const int64_t now = tracked || timed ? Now() : 0;
    if (tracked) Capture(slot, g, std::span(&newValue, 1), now);
    if (CallBack[slot].IsSet())
      if (auto hook = CallBack[slot].Get()) (*hook)(slot, g, newValue);
    if (timed) LastLog.store(now, std::memory_order_relaxed);
  }
}

void MemoryMap::LogMCBWriteBlock(int64_t g, const std::vector<uint64_t>& values, const std::vector<uint64_t>& old) {
  const int slot = static_cast<int>(CheckIndex(g) >> 20);
  if (!watched_[slot].load(std::memory_order_relaxed)) return;
  const bool tracked = Track[slot].load(std::memory_order_relaxed);
  const bool timed = timed_.load(std::memory_order_relaxed);
  if (ChangeRing* ring = tracked ? captureRing_[slot].load(std::memory_order_acquire) : nullptr) {
    // Only a recording keeps the old values.
    const bool record = MemCapMode[slot].load(std::memory_order_relaxed) & kModeRecord;
    ring->CaptureBlock(g, values, record ? std::span<const uint64_t>(old) : std::span<const uint64_t>());
    if (timed) LastLog.store(Now(), std::memory_order_relaxed);
    return;
  }
  if (!tracked && !timed) return;
  const int64_t now = Now();
  if (tracked) Capture(slot, g, values, now);
  if (timed) LastLog.store(now, std::memory_order_relaxed);
}

// The modes that capture without a ring.
void MemoryMap::Capture(int slot, int64_t g, std::span<const uint64_t> values, int64_t now) {
  const std::chrono::nanoseconds delta(now - LastLog.load(std::memory_order_relaxed));
  const int mode = MemCapMode[slot].load(std::memory_order_relaxed);
  if (mode & kModeRemote) {
    DoRemoteLog(MemoryChange{0, slot, g, {values.begin(), values.end()}, delta, {}});
  } else if (mode & kModeCustom) {
    Deliver(MemoryChange{0, slot, g, {values.begin(), values.end()}, delta,
                         std::chrono::steady_clock::time_point(std::chrono::nanoseconds(now))},
            true);
  }
}

void MemoryMap::SetRecordLogger(int slot, ChangeLogger logger, AudioLogger audioLogger) {
  CheckSlot(slot);
  SetCaptureRing(slot, nullptr);  // first, so no write reaches the ring after this
  const bool on = static_cast<bool>(logger);
  soundApart_[slot].store(on && audioLogger, std::memory_order_relaxed);
  CustomLogger[slot].Set(std::move(logger));
  CustomAudioLogger[slot].Set(std::move(audioLogger));
  MemCapMode[slot].store(on ? kModeRecord : 0, std::memory_order_relaxed);
  if (on) SetCaptureRing(slot, &RecordRing(slot));
  SetTrack(slot, on);
}

void MemoryMap::SetCustomLogger(int slot, ChangeLogger logger) {
  CheckSlot(slot);
  SetCaptureRing(slot, nullptr);
  soundApart_[slot].store(false, std::memory_order_relaxed);
  const bool on = static_cast<bool>(logger);
  CustomLogger[slot].Set(std::move(logger));
  MemCapMode[slot].store(on ? kModeCustom : 0, std::memory_order_relaxed);
  SetTrack(slot, on);
}

void MemoryMap::EnableLogTracking(int slot, LoggerFunc callback) {
  slot = ReduceSlot(slot);
  TrackCallback[slot].Set(std::move(callback));
  SetTrack(slot, true);
}

void MemoryMap::DisableLogTracking(int slot) {
  slot = ReduceSlot(slot);
  SetTrack(slot, false);
  TrackCallback[slot].Clear();
}

bool MemoryMap::IsSlotShared(int slot) const {
  CheckSlot(slot);
  return Track[slot].load(std::memory_order_relaxed) && (MemCapMode[slot].load(std::memory_order_relaxed) & kModeCustom);
}

void MemoryMap::UseSequenceNumbers(uint64_t n) {
  if (n != 0) sno.fetch_add(n, std::memory_order_relaxed);
}

void MemoryMap::DoRecordLog(const MemoryChange& change) { Deliver(change, false); }

void MemoryMap::DoCustomLog(const MemoryChange& change) { Deliver(change, true); }

void MemoryMap::Deliver(MemoryChange change, bool pageTest) {
  change.Sequence = sno.fetch_add(1, std::memory_order_relaxed) + 1;
  if (pageTest && IsUnsharedPage(change.Global)) return;
  if (auto logger = CustomLogger[CheckSlot(change.Index)].Get()) (*logger)(change);
}

void MemoryMap::DoRemoteLog(const MemoryChange& change) {
  const int slot = CheckSlot(change.Index);
  std::unique_lock lock(logmutex[slot]);
  RemoteLog[slot].push_back(change);
}

std::vector<MemoryChange> MemoryMap::GetRemoteLoggedChanges(int slot) {
  CheckSlot(slot);
  std::unique_lock lock(logmutex[slot]);
  std::vector<MemoryChange> out;
  out.swap(RemoteLog[slot]);
  return out;
}

void MemoryMap::CheckRecordLog(int slot) {
  CheckSlot(slot);
  std::unique_lock lock(logmutex[slot]);
  if (RecordLog[slot].empty()) return;
  if (Now() - LastLog.load(std::memory_order_relaxed) <= 5'000'000) return;
  if (auto callback = TrackCallback[slot].Get()) (*callback)(slot, RecordLog[slot]);
  RecordLog[slot].clear();
}

void MemoryMap::AddIncoming(int slot, int offset, uint64_t value) {
  CheckSlot(slot);
  std::lock_guard lock(IncMutex[slot]);
  IncomingLog[slot].push_back(MemoryChange{0, slot, offset, {value}, {}, {}});
  incomingCount_[slot].store(IncomingLog[slot].size(), std::memory_order_release);
}

std::vector<MemoryChange> MemoryMap::GetIncoming(int slot) {
  CheckSlot(slot);
  std::vector<MemoryChange> out;
  if (incomingCount_[slot].load(std::memory_order_acquire) == 0) return out;
  std::lock_guard lock(IncMutex[slot]);
  out.swap(IncomingLog[slot]);
  incomingCount_[slot].store(0, std::memory_order_release);
  return out;
}

void MemoryMap::ApplyIncoming(int slot) {
  for (const MemoryChange& c : GetIncoming(slot))
    if (!c.Value.empty()) {
      Store(Data[CheckIndex(MEMBASE(slot) + c.Global)], c.Value[0]);
      NoteCells(slot, c.Global, 1);
    }
}

void MemoryMap::RecordSendAudioPacked(int slot, int count, const std::vector<uint64_t>& words, int rate, bool packed) {
  CheckSlot(slot);
  const int mode = MemCapMode[slot].load(std::memory_order_relaxed);
  if (!Track[slot].load(std::memory_order_relaxed) || (mode != kModeRecord && mode != kModeCustom)) return;
  auto logger = CustomAudioLogger[slot].Get();
  if (!logger) return;
  loggerTasks_.Start("slot" + std::to_string(slot) + "-reclog", [logger, count, rate, packed, words] { (*logger)(count, rate, packed, words); });
}

}  // namespace kestrodyn::memory
