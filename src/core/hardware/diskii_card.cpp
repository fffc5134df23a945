// The Disk II controller: its boot ROM, its sixteen registers over the two drives, the drive lights, and the
// write-back of a changed disk before an insert or eject.
#include "core/hardware/diskii_card.h"

#include "assets/assets.h"
#include "base/console.h"
#include "core/memory/memory_map.h"
#include "core/settings/settings.h"
#include "files/file_store.h"
#include "utils/text.h"

namespace kestrodyn::hardware {

namespace {

// The card's own boot ROM: the built-in Disk II image, which the profiles
// also name.
std::vector<uint64_t> BootROM() {
  // Without the built-in image the ROM is empty and the card is still built. Otherwise each item
  // of the image is widened to one 64-bit word.
  auto image = assets::Find("data/diskii_aw.rom");
  if (!image) return {};
  return std::vector<uint64_t>(image->begin(), image->end());
}

// Returns the setting itself, not a copy, as WriteBack both reads the name and replaces it.
SharedValue<std::string>& BootVolume(int slot, int drive) {
  return drive == 0 ? settings::PureBootVolume[slot] : settings::PureBootVolume2[slot];
}

}  // namespace

Result<std::string> WriteBackTarget(const std::string& name) {
  // The slashes are trimmed for the test only. "/local/a/b.dsk" stays in its folder, while
  // "/games/foo.dsk" moves to "/local/mydisks/foo.dsk" before its extension is changed.
  std::string target = utils::Trim(name, '/').starts_with("local/") ? name : "/local/mydisks/" + files::GetFilename(name);
  const std::string file = files::GetFilename(target);
  if (file.empty()) return Error("no file name to write the disk back to");
  // Only the file name's own extension is replaced, never a folder's.
  if (!target.ends_with(".nib")) {
    const size_t dot = file.rfind('.');
    // Cuts at the dot inside the file name: "/local/my.d/a.dsk" has 17 characters, so 17 - 5 + 1
    // keeps 13, "/local/my.d/a". A name without a dot is left as it is.
    if (dot != std::string::npos) target = target.substr(0, target.size() - file.size() + dot) + ".nib";
  }
  return target;
}

std::shared_ptr<IOCardDiskII> NewIOCardDiskII(memory::MemoryMap* mm, int index, std::function<void(bool)> acb) {
  return std::make_shared<IOCardDiskII>(mm, index, std::move(acb));
}

IOCardDiskII::IOCardDiskII(memory::MemoryMap* mm, int index, std::function<void(bool)> acb)
    : IOCard(kName),
      disk0(std::make_shared<DiskIIDrive>(mm, index, 0, acb)),
      disk1(std::make_shared<DiskIIDrive>(mm, index, 1, acb)) {
  SetMemory(mm, index);
  SetROM(BootROM());
}

void IOCardDiskII::Init(int slot) {
  IOCard::Init(slot);
  Log("Initialising drives...");
  // The first drive is selected after each Init, including the one made by SwapDisks.
  current.store(0, std::memory_order_relaxed);
}

void IOCardDiskII::SetLED(int drive, uint64_t v) {
  if (drive == 0)
    mm->IntSetLED0(index, v);
  else
    mm->IntSetLED1(index, v);
}

// The drive is picked before the switch, so a select register takes effect from the next access.
// Only registers 0xC to 0xE change `value`; the others leave it as the caller passed it.
void IOCardDiskII::HandleIO(int reg, uint64_t& value, IOType eventType) {
  DiskIIDrive& drive = Selected();
  switch (reg & 0xF) {
    case 0x0: case 0x1: case 0x2: case 0x3: case 0x4: case 0x5: case 0x6: case 0x7:
      drive.Step(reg & 0xF);
      break;
    case 0x8:
      MotorOff();
      break;
    case 0x9:
      SetLED(Current(), 1);
      drive.SetOn(true);
      // The user's speed control is locked while the motor runs; MotorOff releases it.
      settings::SetUserCanChangeSpeed(false);
      break;
    case 0xA:
      current.store(0, std::memory_order_relaxed);
      // Selecting a drive only puts out the other one's light. Its own is lit by the motor-on
      // register.
      SetLED(1, 0);
      break;
    case 0xB:
      current.store(1, std::memory_order_relaxed);
      SetLED(0, 0);
      break;
    case 0xC:
      // Stores the latch if the drive is in write mode, and does nothing otherwise, so the same
      // register serves reading and writing.
      drive.Write();
      value = drive.ReadLatch();
      break;
    case 0xD:
      // A read access must not load the latch, or it would replace the byte waiting to be written.
      if (eventType != IOTypeRead) drive.SetLatchValue(static_cast<uint8_t>(value));
      value = drive.ReadLatch();
      break;
    case 0xE:
      drive.SetReadMode();
      // Write protection is reported in bit 7.
      value = drive.IsWriteProtected() ? 0x80 : 0;
      break;
    case 0xF:
      drive.SetWrite();
      break;
  }
}

// Stopping the motor is also a moment of saving. The result of the write-back can be ignored here:
// a failure is logged and the disk stays marked as changed, so a later write-back tries again.
void IOCardDiskII::MotorOff() {
  const int selected = Current();
  SetLED(selected, 0);
  (void)WriteBack(selected);
  Selected().SetOn(false);
  settings::SetUserCanChangeSpeed(true);
}

Error IOCardDiskII::WriteBack(int driveIndex) {
  DiskIIDrive& drive = Drive(driveIndex);
  std::shared_ptr<disk::DSKWrapper> image = drive.GetDisk();
  if (!image) return {};
  // Tracks written since the worker's last pass count too.
  drive.UpdateDisk();
  // An empty drive and an unchanged disk both count as success, so inserts and ejects go ahead
  // without touching a file.
  if (!image->IsChanged()) return {};
  SharedValue<std::string>& volume = BootVolume(index, driveIndex);
  const std::string name = volume.Get();
  Result<std::string> target = WriteBackTarget(name);
  // A name that gives no target goes the same way as a failed write: marked, logged and returned.
  Error err = target.Err();
  if (!err) {
    const std::vector<uint8_t> nibbles = image->GetNibbles();
    // Cleared before the write, so a track marked meanwhile is kept for the
    // next write-back.
    image->NibblesChanged.store(false, std::memory_order_relaxed);
    err = files::WriteBytesViaProvider(files::GetPath(*target), files::GetFilename(*target), nibbles);
  }
  if (err) {
    image->NibblesChanged.store(true, std::memory_order_relaxed);
    ProcessLog(">>> Failed to flush disk to " + (target.Ok() ? *target : name) + ": " + err.Text());
    return err;
  }
  // The setting now names the file just written. A ".nib" target under /local maps to itself, so
  // later write-backs go to the same file.
  volume.Set(*target);
  ProcessLog(">>> Flushed disk to " + *target);
  return {};
}

bool IOCardDiskII::InsertHelper(int drive, const std::string& filename, bool wp, Error* writeBackError) {
  if (drive != 0 && drive != 1) return false;
  if (Error err = WriteBack(drive)) {
    if (writeBackError) *writeBackError = std::move(err);
    return false;
  }
  Log("Insert volume [%s] into disk %d", filename, drive);
  // InsertDisk returns an error that is true on failure, hence the negation.
  return !Drive(drive).InsertDisk(filename, wp);
}

bool IOCardDiskII::InsertHelperBin(int drive, std::vector<uint8_t> data, const std::string& filename, bool wp,
                                   Error* writeBackError) {
  if (drive != 0 && drive != 1) return false;
  if (Error err = WriteBack(drive)) {
    if (writeBackError) *writeBackError = std::move(err);
    return false;
  }
  Log("Insert volume into disk %d", drive);
  return !Drive(drive).InsertDiskBin(std::move(data), filename, wp);
}

Error IOCardDiskII::EjectHelper(int drive) {
  // A drive number other than 0 or 1 is no error here: nothing is done and success is returned.
  if (drive != 0 && drive != 1) return {};
  Log("Eject disk %d", drive);
  // The changes exist nowhere else: the disk stays until they are written.
  if (Error err = WriteBack(drive)) return err;
  Drive(drive).Eject();
  return {};
}

// Exchanges images, names and nibble memory. All names and images are read first, because
// InsertDiskWrapper resets the drive and sets its name to "Empty"; for the same reason each name
// is set after its insert.
void IOCardDiskII::SwapDisks() {
  std::shared_ptr<disk::DSKWrapper> image0 = disk0->GetDisk();
  std::shared_ptr<disk::DSKWrapper> image1 = disk1->GetDisk();
  const std::string name0 = disk0->VolumeName();
  const std::string name1 = disk1->VolumeName();
  Init(Slot);
  disk1->InsertDiskWrapper(image0);
  disk1->SetVolumeName(name0);
  disk0->InsertDiskWrapper(image1);
  disk0->SetVolumeName(name1);
  // The nibbles live in each drive's memory block, not in the image, so they are exchanged as
  // well. The first drive's words are copied out before they are overwritten.
  const std::vector<uint64_t> nibbles0 = disk0->ReadNibbleWords();
  disk0->WriteNibbleWords(disk1->ReadNibbleWords());
  disk1->WriteNibbleWords(nibbles0);
  // Each image must point at the drive that now holds its nibbles, or it would read the other
  // disk's data.
  if (image0) image0->Nibbles = disk1;
  if (image1) image1->Nibbles = disk0;
  Log("Disks in A/B are now swapped");
}

std::vector<std::string> IOCardDiskII::GetVolumes() const { return {disk0->VolumeName(), disk1->VolumeName()}; }

bool IOCardDiskII::HasDisk(int drive) const {
  if (drive == 0) return disk0->HasDisk();
  if (drive == 1) return disk1->HasDisk();
  return false;
}

void IOCardDiskII::SetWriteProtect(int drive, bool b) {
  // Even numbers mean the first drive and positive odd ones the second, so 3 acts on the second.
  // For a negative odd number the remainder is -1 and nothing happens.
  if (drive % 2 == 0)
    disk0->SetWriteProtect(b);
  else if (drive % 2 == 1)
    disk1->SetWriteProtect(b);
}

std::shared_ptr<disk::DSKWrapper> IOCardDiskII::GetDisk(int drive) const {
  if (drive == 0) return disk0->GetDisk();
  if (drive == 1) return disk1->GetDisk();
  return nullptr;
}

}  // namespace kestrodyn::hardware
