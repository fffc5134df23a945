#include "core/memory/memory_map.h"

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
  if (Track[slot].exchange(on, std::memory_order_relaxed) == on) return;
  // While no slot is tracked the write paths skip the clock; start the gaps
  // between captured writes from the moment capture begins.
  if (on && trackedSlots_.fetch_add(1, std::memory_order_relaxed) == 0) LastLog.store(Now(), std::memory_order_relaxed);
  if (!on) trackedSlots_.fetch_sub(1, std::memory_order_relaxed);
  UpdateWatched();
}

void MemoryMap::UpdateWatched() {
  std::lock_guard lock(watchMutex_);
  const bool anyTracked = trackedSlots_.load(std::memory_order_relaxed) > 0;
  for (int s = 0; s < kSlots; s++) watched_[s].store(anyTracked || CallBack[s].IsSet(), std::memory_order_relaxed);
}

void MemoryMap::LogDirectWrite(int64_t g, uint64_t newValue, uint64_t oldValue) {
  if (newValue != oldValue) LogMCBWriteSlow(g, newValue, oldValue);
  LogMCBWriteSlow(g, newValue, oldValue);
}

void MemoryMap::LogMCBWriteSlow(int64_t g, uint64_t newValue, uint64_t oldValue) {
  const int off = static_cast<int>(g & 0xFFFFF);
  if (off == cell::ActiveState || off == cell::LayerState) return;
  const int64_t now = Now();
  const int slot = static_cast<int>(g >> 20);
  // The audio logger takes the sound of a recording; its cells stay out of it.
  const bool audioRecorded = (MemCapMode[slot].load(std::memory_order_relaxed) & kModeRecord) && IsAudioCell(off) &&
                             CustomAudioLogger[slot].IsSet();
  if (Track[slot].load(std::memory_order_relaxed) && !audioRecorded)
    Capture(slot, g, std::span(&newValue, 1), std::span(&oldValue, 1), now);
  if (auto hook = CallBack[slot].Get()) (*hook)(slot, g, newValue);
  LastLog.store(now, std::memory_order_relaxed);
}

void MemoryMap::LogMCBWriteBlock(int64_t g, const std::vector<uint64_t>& values, const std::vector<uint64_t>& old) {
  const int slot = static_cast<int>(CheckIndex(g) >> 20);
  if (!watched_[slot].load(std::memory_order_relaxed)) return;
  const int64_t now = Now();
  if (Track[slot].load(std::memory_order_relaxed)) Capture(slot, g, values, old, now);
  LastLog.store(now, std::memory_order_relaxed);
}

void MemoryMap::Capture(int slot, int64_t g, std::span<const uint64_t> values, std::span<const uint64_t> old,
                        int64_t now) {
  const std::chrono::nanoseconds delta(now - LastLog.load(std::memory_order_relaxed));
  const int mode = MemCapMode[slot].load(std::memory_order_relaxed);
  std::vector<uint64_t> words(values.begin(), values.end());
  if (mode & kModeRecord) {
    words.insert(words.end(), old.begin(), old.end());
    DoRecordLog(MemoryChange{0, slot, g, std::move(words), delta, {}});
  } else if (mode & kModeRemote) {
    DoRemoteLog(MemoryChange{0, slot, g, std::move(words), delta, {}});
  } else if (mode & kModeCustom) {
    DoCustomLog(MemoryChange{0, slot, g, std::move(words), delta,
                             std::chrono::steady_clock::time_point(std::chrono::nanoseconds(now))});
  }
}

void MemoryMap::SetRecordLogger(int slot, ChangeLogger logger, AudioLogger audioLogger) {
  CheckSlot(slot);
  const bool on = static_cast<bool>(logger);
  CustomLogger[slot].Set(std::move(logger));
  CustomAudioLogger[slot].Set(std::move(audioLogger));
  MemCapMode[slot].store(on ? kModeRecord : 0, std::memory_order_relaxed);
  SetTrack(slot, on);
}

void MemoryMap::SetCustomLogger(int slot, ChangeLogger logger) {
  CheckSlot(slot);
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

void MemoryMap::DoRecordLog(const MemoryChange& change) {
  MemoryChange copy = change;
  copy.Sequence = sno.fetch_add(1, std::memory_order_relaxed) + 1;
  if (auto logger = CustomLogger[CheckSlot(change.Index)].Get()) (*logger)(copy);
}

void MemoryMap::DoCustomLog(const MemoryChange& change) {
  MemoryChange copy = change;
  copy.Sequence = sno.fetch_add(1, std::memory_order_relaxed) + 1;
  if (IsUnsharedPage(copy.Global)) return;
  if (auto logger = CustomLogger[CheckSlot(change.Index)].Get()) (*logger)(copy);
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
  loggerTasks_.Start([logger, count, rate, packed, words] { (*logger)(count, rate, packed, words); });
}

}  // namespace kestrodyn::memory
