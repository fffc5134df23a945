// A Disk II drive at work: the head stepping by its magnets, the latch reading and writing nibbles, dirty tracks
// carried back to the image by a worker, and disks inserted and ejected.
#include "core/hardware/diskii_drive.h"

#include <algorithm>
#include <chrono>

#include "base/console.h"
#include "core/memory/memory_map.h"
#include "files/file_provider.h"
#include "files/file_store.h"
#include "fmt/kfmt.h"
#include "log/klog.h"
#include "utils/files.h"

namespace kestrodyn::hardware {

namespace {

// Head moves in half tracks: row = half track mod 4, column = magnets.
constexpr int driveHeadStepDelta[4][16] = {
    {0, 0, +1, +1, 0, 0, +1, +1, -1, -1, 0, 0, -1, -1, 0, 0},
    {0, -1, 0, -1, +1, 0, +1, 0, 0, -1, 0, -1, +1, 0, +1, 0},
    {0, 0, -1, -1, 0, 0, -1, -1, +1, +1, 0, 0, +1, +1, 0, 0},
    {0, +1, 0, +1, -1, 0, -1, 0, 0, +1, 0, +1, -1, 0, -1, 0},
};

// Step falls back to this start when a head position would lie past the end of the nibble image.
constexpr int kLastTrackStart = (disk::kTracks - 1) * disk::kNibblesPerTrack;
// Eight nibbles are packed into each 64-bit word.
constexpr int kNibbleWords = disk::kNibbleImageSize / 8;
// One bit a track, with track 0 lowest. UpdateDisk uses it to drop bits that stand for no track.
constexpr uint64_t kAllTracks = (uint64_t{1} << disk::kTracks) - 1;

// Taken from the steady clock, so it never runs backwards; it gives a distance in time, not a time
// of day.
int64_t Now() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

DiskIIDrive::DiskIIDrive(memory::MemoryMap* mm, int slot, int drive, std::function<void(bool)> activation)
    : mm_(mm),
      baseaddr_(memory::MemoryMap::MEMBASE(slot) + (drive == 0 ? kDrive0Block : kDrive1Block)),
      mcb_(mm, true),
      activationCallback_(std::move(activation)) {
  // The block must be added before its data can be addressed. dirtyWord_ then points straight at
  // the word of dirty marks, which allows atomic operations on it.
  mcb_.Add(mm->BlockRead(baseaddr_, kBlockWords), baseaddr_);
  dirtyWord_ = &mcb_.Data[0][kDirtyTracks];
  // Started last, as the worker may use the memory block and the dirty word at once.
  worker_ = std::jthread([this](std::stop_token stop) { UpdateWorker(stop); });
}

// The worker is the last member: it stops and is joined before anything it
// touches goes.
DiskIIDrive::~DiskIIDrive() = default;

// Replaces the whole word, bit t for track t, so marks not in `flags` are lost. SetDirty changes a
// single bit and leaves the others.
void DiskIIDrive::SetDirtyTracks(const std::array<bool, disk::kTracks>& flags) {
  uint64_t bits = 0;
  for (int t = 0; t < disk::kTracks; t++)
    if (flags[t]) bits |= uint64_t{1} << t;
  Put(kDirtyTracks, static_cast<int64_t>(bits));
}

std::array<bool, disk::kTracks> DiskIIDrive::GetDirtyTracks() const {
  const uint64_t bits = mcb_.Read(kDirtyTracks);
  std::array<bool, disk::kTracks> flags{};
  for (int t = 0; t < disk::kTracks; t++) flags[t] = (bits >> t & 1) != 0;
  return flags;
}

void DiskIIDrive::SetDirty(int track, bool flag) {
  if (track < 0 || track >= disk::kTracks) return;
  const uint64_t bit = uint64_t{1} << track;
  // Marking and an update pass's taking of the marks are single atomic steps,
  // so no mark is lost between them.
  const uint64_t old = flag ? dirtyWord_->fetch_or(bit) : dirtyWord_->fetch_and(~bit);
  // The atomic call returns the word as it was, so the new value is worked out again for the log.
  // With track 0 marked, marking track 3 turns 0b0001 into 0b1001; marking it a second time
  // changes nothing and isn't logged.
  const uint64_t now = flag ? old | bit : old & ~bit;
  if (now != old) mm_->LogMCBWrite(baseaddr_ + kDirtyTracks, now, old);
}

bool DiskIIDrive::GetDirty(int track) const {
  if (track < 0 || track >= disk::kTracks) return false;
  return (mcb_.Read(kDirtyTracks) >> track & 1) != 0;
}

uint8_t DiskIIDrive::GetNibble(int offset) {
  if (offset < 0 || offset >= disk::kNibbleImageSize) return 0;
  // The lowest byte of a word comes first: offset 13 is in word 1, shifted by 40 bits. An offset
  // outside the image reads as 0.
  return static_cast<uint8_t>(mcb_.Read(kNibbles + offset / 8) >> (8 * (offset % 8)));
}

void DiskIIDrive::SetNibble(int offset, uint8_t value) {
  if (offset < 0 || offset >= disk::kNibbleImageSize) return;
  const int word = kNibbles + offset / 8;
  const int shift = 8 * (offset % 8);
  // Reads a word of eight nibbles, replaces one and writes the word back. These are separate
  // steps, so two threads writing into the same word could undo each other's nibble.
  const uint64_t old = mcb_.Read(word);
  mcb_.Write(word, (old & ~(uint64_t{0xFF} << shift)) | uint64_t{value} << shift);
}

// Each pair of registers serves one magnet, the odd one switching it on and the even one off.
// Register 3 at half track 0 sets magnet 1, so magnets are 0b0010 and row 0, column 2 of the table
// gives +1: the head moves to half track 1.
void DiskIIDrive::Step(int reg) {
  const int phase = (reg >> 1) & 3;
  int magnets = GetMagnets() & ~(1 << phase);
  if (reg & 1) magnets |= 1 << phase;
  // The magnets are recorded even while the drive is off, but only a running drive moves its head.
  SetMagnets(magnets);
  if (!GetDriveOn()) return;
  const int halfTrack = GetHalfTrack();
  const int delta = driveHeadStepDelta[halfTrack & 3][magnets & 0xF];
  if (delta == 0) return;
  // The head stops at both ends. A step against the stop returns early and keeps the position
  // within the track.
  const int next = std::clamp(halfTrack + delta, 0, kMaxHalfTrack);
  if (next == halfTrack) return;
  klog::Printf("TRACK = %d", next / 2);
  SetHalfTrack(next);
  // Half tracks 2n and 2n + 1 share the data of track n, so half track 1 still reads track 0.
  const int start = (next / 2) * disk::kNibblesPerTrack;
  SetTrackStartOffset(start >= disk::kNibbleImageSize ? kLastTrackStart : start);
  SetNibbleOffset(0);
}

// The spin count runs from 0 to 15 and advances on each call, whatever the drive's state. On count
// 0 the read returns before the position moves, so no nibble is skipped.
uint8_t DiskIIDrive::ReadLatch() {
  const int spin = (GetSpinCount() + 1) & 15;
  SetSpinCount(spin);
  // In write mode bit 7 tells that the latch is ready for the next byte; it is clear once in
  // sixteen calls.
  if (GetWriteMode()) return spin > 0 ? 0x80 : 0x7F;
  // One read in sixteen finds the nibble not yet complete.
  if (spin == 0) return 0x7F;
  if (image_.load(std::memory_order_acquire) == nullptr) return 0xFF;
  const int offset = GetNibbleOffset();
  const uint8_t nibble = GetNibble(GetTrackStartOffset() + offset);
  // The position advances only while the motor runs and wraps to 0 at the track's end, so a track
  // reads as a ring.
  if (GetDriveOn()) SetNibbleOffset(offset + 1 >= disk::kNibblesPerTrack ? 0 : offset + 1);
  return nibble;
}

void DiskIIDrive::Write() {
  if (!GetWriteMode()) return;
  int offset = GetNibbleOffset();
  const disk::DSKWrapper* image = image_.load(std::memory_order_acquire);
  // Without a disk, or with a protected one, nothing is stored, no track is marked and the
  // position stays where it is.
  if (image != nullptr && !image->WriteProtected.load(std::memory_order_relaxed)) {
    const int start = GetTrackStartOffset();
    // The nibble is stored here, in order; the worker only notes the track.
    SetDirty(start / disk::kNibblesPerTrack, true);
    SetNibble(start + offset, GetLatch());
    offset++;
    TriggerDiskUpdate();
  }
  if (offset >= disk::kNibblesPerTrack) offset = 0;
  SetNibbleOffset(offset);
}

// Outside write mode the value given is ignored and the latch is filled with 0xFF.
void DiskIIDrive::SetLatchValue(uint8_t v) { SetLatch(GetWriteMode() ? v : 0xFF); }

void DiskIIDrive::SetOn(bool on) {
  // The callback hears only real changes, and it runs before the new state is stored.
  if (on != GetDriveOn() && activationCallback_) activationCallback_(on);
  SetDriveOn(on);
}

void DiskIIDrive::TriggerDiskUpdate() {
  lastWriteTime_.store(Now(), std::memory_order_relaxed);
  // Only the first request since the worker last woke needs to wake it.
  if (updateRequested_.exchange(true, std::memory_order_acq_rel)) return;
  {
    // Taking the lock for a moment closes a gap: the worker may have found the flag false and not
    // yet be asleep. Without the lock the notification could fall in between and be lost.
    std::lock_guard lock(wakeMutex_);
  }
  wake_.notify_one();
}

void DiskIIDrive::UpdateWorker(std::stop_token stop) {
  // An exception leaving the thread's function would end the whole program, so it is caught and
  // logged here. The worker then ends.
  try {
    while (true) {
      {
        std::unique_lock lock(wakeMutex_);
        // On a stop request the wait returns the state of the flag, so a request still pending
        // gets its pass before the thread leaves.
        if (!wake_.wait(lock, stop, [this] { return updateRequested_.load(std::memory_order_acquire); })) return;
      }
      // Cleared before the pass, so that a write arriving during UpdateDisk asks for another one.
      updateRequested_.store(false, std::memory_order_release);
      UpdateDisk();
    }
  } catch (const std::exception& e) {
    ProcessLog(std::string("disk update worker: ") + e.what());
  } catch (...) {
    ProcessLog("disk update worker failed");
  }
}

void DiskIIDrive::UpdateDisk() {
  // The worker and the card's write-back both call this, and the lock keeps their passes apart.
  std::lock_guard pass(passMutex_);
  SetDiskUpdatePending(true);
  // Takes and clears all marks in one step; a mark set afterwards is left for the next pass. With
  // no disk in the drive the marks taken are dropped.
  const uint64_t marks = dirtyWord_->exchange(0) & kAllTracks;
  if (marks != 0) mm_->LogMCBWrite(baseaddr_ + kDirtyTracks, 0, marks);
  if (std::shared_ptr<disk::DSKWrapper> image = GetDisk()) {
    for (int t = 0; t < disk::kTracks; t++) {
      if ((marks >> t & 1) == 0) continue;
      kfmt::Printf("Called to update track %d\n", t);
      // Only the image's changed flag is set. The nibbles are already in the drive's memory, where
      // Write put them.
      image->NibblesChanged.store(true, std::memory_order_relaxed);
    }
  }
  SetDiskUpdatePending(false);
}

// Common path of the inserts that start from bytes. It passes on a shared pointer to this drive,
// so the drive must already be owned by one.
Error DiskIIDrive::Wrap(std::vector<uint8_t> data, const std::string& filename, bool wp) {
  Result<std::shared_ptr<disk::DSKWrapper>> image = disk::NewDSKWrapperBin(shared_from_this(), std::move(data), filename);
  if (!image.Ok()) {
    klog::Printf("Disk insert FAILED: %s", image.Err().Text());
    return image.Err();
  }
  (*image)->WriteProtected.store(wp, std::memory_order_relaxed);
  // The image becomes visible to Write only now, after its protection has been set.
  SetImage(*image);
  ClearTrackState();
  klog::Printf("Disk insert OK");
  return {};
}

Error DiskIIDrive::InsertDisk(const std::string& filename, bool wp) {
  static constexpr std::string_view kLocal = "local:";
  std::string name = filename;
  // A host file the user chose (a dropped file, a boot option), read where it lies.
  const bool host = name.starts_with(kLocal);
  // Removes every "local:" in the name, not just the leading one.
  if (host)
    for (size_t at; (at = name.find(kLocal)) != std::string::npos;) name.erase(at, kLocal.size());
  // A file's size is checked before a byte is read: a huge file costs nothing.
  Result<std::vector<uint8_t>> bytes = Error(files::kNotFound);
  if (host) {
    bytes = utils::ReadBinaryFile(name, disk::kMaxImageBytes);
  } else if (Result<filerecord::FileRecord> rec =
                 files::ReadBytesViaProvider(files::GetPath(name), files::GetFilename(name), disk::kMaxImageBytes)) {
    bytes = std::move(rec->Content);
  } else {
    bytes = rec.Err();
  }
  // A file over the size limit is reported with the same text whether it came from the host or
  // from the file layer.
  if (!bytes.Ok() && bytes.Err().Text() == utils::kFileTooLarge) bytes = Error("Incorrect disk bytes");
  if (!bytes.Ok()) {
    klog::Printf("Disk insert FAILED: %s", bytes.Err().Text());
    return bytes.Err();
  }
  if (Error err = Wrap(std::move(*bytes), name, wp)) return err;
  // Set only after the image was accepted, so a failed insert keeps the former name.
  SetVolumeName(files::GetFilename(name));
  return {};
}

// Leaves the volume name alone, unlike InsertDisk; `filename` only goes to the wrapper.
Error DiskIIDrive::InsertDiskBin(std::vector<uint8_t> data, const std::string& filename, bool wp) {
  return Wrap(std::move(data), filename, wp);
}

void DiskIIDrive::InsertDiskWrapper(std::shared_ptr<disk::DSKWrapper> image) {
  SetImage(std::move(image));
  ClearTrackState();
  klog::Printf("Disk insert OK");
  // The reset also sets the volume name to "Empty", so a caller who wants a name must set it after
  // this.
  Reset();
}

void DiskIIDrive::Reset() {
  // Switches the drive off directly rather than through SetOn, so the activation callback isn't
  // called. The image stays in the drive.
  SetDriveOn(false);
  SetMagnets(0);
  ClearTrackState();
  SetDiskUpdatePending(false);
  SetNibbleOffset(0);
  SetTrackStartOffset(0);
  SetVolumeName("Empty");
}

void DiskIIDrive::Eject() {
  SetImage(nullptr);
  SetVolumeName("Empty");
}

// ReadLatch and Write use the plain pointer image_ without the lock. The image taken out is
// therefore held in retired_ until the next change, so a pointer loaded just before the exchange
// doesn't lose its object at once.
void DiskIIDrive::SetImage(std::shared_ptr<disk::DSKWrapper> image) {
  std::lock_guard lock(diskMutex_);
  image_.store(image.get(), std::memory_order_release);
  retired_ = std::move(disk_);
  disk_ = std::move(image);
}

// The returned copy shares ownership, so the image lives on for the caller even if the disk is
// ejected meanwhile.
std::shared_ptr<disk::DSKWrapper> DiskIIDrive::GetDisk() const {
  std::lock_guard lock(diskMutex_);
  return disk_;
}

// True for two formats only: a disk of another kind gives false although GetDisk returns it.
bool DiskIIDrive::HasDisk() const {
  std::shared_ptr<disk::DSKWrapper> image = GetDisk();
  return image && (image->Format.ID == disk::DF_DOS_SECTORS_16 || image->Format.ID == disk::DF_PRODOS);
}

void DiskIIDrive::SetWriteProtect(bool b) {
  if (std::shared_ptr<disk::DSKWrapper> image = GetDisk()) image->WriteProtected.store(b, std::memory_order_relaxed);
}

std::vector<uint64_t> DiskIIDrive::ReadNibbleWords() const { return mcb_.ReadSlice(kNibbles, kNibbles + kNibbleWords); }

// Stops at the end of the nibble area; a shorter list leaves the remaining words unchanged. No
// track is marked dirty by this.
void DiskIIDrive::WriteNibbleWords(const std::vector<uint64_t>& words) {
  for (size_t i = 0; i < words.size() && i < kNibbleWords; i++) mcb_.Write(kNibbles + static_cast<int64_t>(i), words[i]);
}

}  // namespace kestrodyn::hardware
