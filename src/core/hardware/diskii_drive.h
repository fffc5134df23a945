// DiskIIDrive: one 5.25-inch drive, its mechanical state and whole nibble image kept in slot memory so that save
// states, sharing and recordings carry them.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/error.h"
#include "base/shared_value.h"
#include "core/memory/memory_control_block.h"
#include "disk/dsk_wrapper.h"
#include "disk/nibbler.h"

namespace kestrodyn::memory {
class MemoryMap;
}

namespace kestrodyn::hardware {

// One 5.25-inch drive of the Disk II card. Its mechanical state and the whole
// nibble image of its disk live in a block of slot memory, so save states,
// sharing and recordings carry them; the drive is also the nibble store of the
// image inserted into it.
class DiskIIDrive : public disk::Nibbler, public std::enable_shared_from_this<DiskIIDrive> {
 public:
  static constexpr int kBlockWords = 0x71CA;
  static constexpr int kDrive0Block = 0xAAEE4;
  static constexpr int kDrive1Block = 0xB20AE;
  static constexpr int kMaxHalfTrack = 70;

  // Drive `drive` (0 or 1) of slot `slot`. The block's words are taken over
  // as they are.
  DiskIIDrive(memory::MemoryMap* mm, int slot, int drive, std::function<void(bool)> activation);
  ~DiskIIDrive() override;
  DiskIIDrive(const DiskIIDrive&) = delete;
  DiskIIDrive& operator=(const DiskIIDrive&) = delete;

  // State words.
  void SetHalfTrack(int v) { Put(kHalfTrack, v); }
  int GetHalfTrack() const { return Get(kHalfTrack); }
  void SetTrackStartOffset(int v) { Put(kTrackStart, v); }
  int GetTrackStartOffset() const { return Get(kTrackStart); }
  void SetNibbleOffset(int v) { Put(kNibbleOffset, v); }
  int GetNibbleOffset() const { return Get(kNibbleOffset); }
  void SetWriteMode(bool v) { Put(kWriteMode, v); }
  bool GetWriteMode() const { return Get(kWriteMode) != 0; }
  void SetDriveOn(bool v) { Put(kDriveOn, v); }
  bool GetDriveOn() const { return Get(kDriveOn) != 0; }
  void SetMagnets(int v) { Put(kMagnets, v); }
  int GetMagnets() const { return Get(kMagnets); }
  void SetLatch(uint64_t v) { Put(kLatch, static_cast<int>(v & 0xFF)); }
  uint8_t GetLatch() const { return static_cast<uint8_t>(Get(kLatch)); }
  void SetSpinCount(int v) { Put(kSpinCount, v); }
  int GetSpinCount() const { return Get(kSpinCount); }
  void SetDirtyTracks(const std::array<bool, disk::kTracks>& flags);
  std::array<bool, disk::kTracks> GetDirtyTracks() const;
  void SetDirty(int track, bool flag);
  bool GetDirty(int track) const;
  void ClearTrackState() { Put(kDirtyTracks, 0); }
  void SetDiskUpdatePending(bool v) { Put(kUpdatePending, v); }
  bool GetDiskUpdatePending() const { return Get(kUpdatePending) != 0; }

  // The nibble store: eight nibbles to a word.
  uint8_t GetNibble(int offset) override;
  void SetNibble(int offset, uint8_t value) override;

  // Mechanics, driven by the card's registers on the processor's task.
  void Step(int reg);
  uint8_t ReadLatch();
  void Write();
  void SetLatchValue(uint8_t v);
  void SetReadMode() { SetWriteMode(false); }
  void SetWrite() { SetWriteMode(true); }
  void SetOn(bool on);
  bool IsOn() const { return GetDriveOn(); }

  // Disks. The inserts return why a disk could not be inserted; the drive is
  // then left as it was.
  Error InsertDisk(const std::string& filename, bool wp);
  Error InsertDiskBin(std::vector<uint8_t> data, const std::string& filename, bool wp);
  void InsertDiskWrapper(std::shared_ptr<disk::DSKWrapper> image);
  void Reset();
  void Eject();
  // Wakes the drive's update worker, which turns the written tracks into the
  // image's changed flag.
  void TriggerDiskUpdate();
  // One update pass; also run directly by the card before it looks at the
  // changed flag, so that no written track is missed.
  void UpdateDisk();

  std::shared_ptr<disk::DSKWrapper> GetDisk() const;
  bool HasDisk() const;
  void SetWriteProtect(bool b);
  // Lock-free, for the card's register reads.
  bool IsWriteProtected() const {
    const disk::DSKWrapper* image = image_.load(std::memory_order_acquire);
    return image != nullptr && image->WriteProtected.load(std::memory_order_relaxed);
  }
  std::string VolumeName() const { return volumeName_.Get(); }
  void SetVolumeName(std::string name) { volumeName_.Set(std::move(name)); }
  int64_t LastWriteTime() const { return lastWriteTime_.load(std::memory_order_relaxed); }

  // The words of the nibble area, for the card's swap.
  std::vector<uint64_t> ReadNibbleWords() const;
  void WriteNibbleWords(const std::vector<uint64_t>& words);

 private:
  enum Word : int {
    kHalfTrack = 0,
    kTrackStart,
    kNibbleOffset,
    kWriteMode,
    kDriveOn,
    kMagnets,
    kLatch,
    kSpinCount,
    kDirtyTracks,
    kUpdatePending,
    kNibbles,
  };

  int Get(int word) const { return static_cast<int>(mcb_.Read(word)); }
  void Put(int word, int64_t v) { mcb_.Write(word, static_cast<uint64_t>(v)); }
  void SetImage(std::shared_ptr<disk::DSKWrapper> image);
  Error Wrap(std::vector<uint8_t> data, const std::string& filename, bool wp);
  void UpdateWorker(std::stop_token stop);

  memory::MemoryMap* mm_;
  const int64_t baseaddr_;
  memory::MemoryControlBlock mcb_;
  memory::WordCell* dirtyWord_;
  std::function<void(bool)> activationCallback_;
  SharedValue<std::string> volumeName_{"Empty"};
  std::atomic<int64_t> lastWriteTime_{0};

  // The image: owned under the mutex, reached lock-free from the processor's
  // task. The image replaced last stays alive, so an access in flight on
  // another task can finish with it.
  mutable std::mutex diskMutex_;
  std::shared_ptr<disk::DSKWrapper> disk_;
  std::shared_ptr<disk::DSKWrapper> retired_;
  std::atomic<disk::DSKWrapper*> image_{nullptr};

  std::mutex passMutex_;
  std::mutex wakeMutex_;
  std::condition_variable_any wake_;
  std::atomic<bool> updateRequested_{false};
  std::jthread worker_;
};

}  // namespace kestrodyn::hardware
