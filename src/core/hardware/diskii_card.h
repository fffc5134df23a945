// IOCardDiskII: the Disk II controller card with its two drives, the registers disk software drives, the lights
// and the inserts, ejects and write-backs of disks.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/error.h"
#include "core/hardware/diskii_drive.h"
#include "core/hardware/io_card.h"
#include "disk/dsk_wrapper.h"

namespace kestrodyn::memory {
class MemoryMap;
}

namespace kestrodyn::hardware {

// The Disk II controller card with its two drives: the sixteen registers
// that disk software drives, the drive lights, and the write-back of a
// changed disk as a ".nib" file.
class IOCardDiskII : public IOCard {
 public:
  static constexpr const char* kName = "IOCardDiskII";

  IOCardDiskII(memory::MemoryMap* mm, int index, std::function<void(bool)> acb);

  void Init(int slot) override;
  void HandleIO(int reg, uint64_t& value, IOType eventType) override;

  // The inserts write a changed disk back first and tell whether the new disk
  // went in. A failed write-back keeps the old disk in the drive, refuses the
  // insert and is stored in `writeBackError` when given.
  bool InsertHelper(int drive, const std::string& filename, bool wp, Error* writeBackError = nullptr);
  bool InsertHelperBin(int drive, std::vector<uint8_t> data, const std::string& filename, bool wp,
                       Error* writeBackError = nullptr);
  // Writes a changed disk back, then empties the drive. A failed write-back
  // keeps the disk in the drive and is the error returned.
  Error EjectHelper(int drive);
  void SwapDisks();

  std::vector<std::string> GetVolumes() const;
  bool HasDisk(int drive) const;
  void SetWriteProtect(int drive, bool b);
  std::shared_ptr<disk::DSKWrapper> GetDisk(int drive) const;

  DiskIIDrive& Drive(int n) { return n == 0 ? *disk0 : *disk1; }
  int Current() const { return current.load(std::memory_order_relaxed); }

 private:
  // Writes the drive's disk back when it changed. The changes stay marked
  // when the write fails.
  Error WriteBack(int drive);
  DiskIIDrive& Selected() { return Current() == 0 ? *disk0 : *disk1; }
  void SetLED(int drive, uint64_t v);
  void MotorOff();

  std::atomic<int> current{0};
  std::shared_ptr<DiskIIDrive> disk0;
  std::shared_ptr<DiskIIDrive> disk1;
};

std::shared_ptr<IOCardDiskII> NewIOCardDiskII(memory::MemoryMap* mm, int index, std::function<void(bool)> acb);

// Where a disk named `name` is written back: its own place under /local, else
// /local/mydisks, with the file name's extension made ".nib". Fails for a
// name without a file name.
Result<std::string> WriteBackTarget(const std::string& name);

}  // namespace kestrodyn::hardware
