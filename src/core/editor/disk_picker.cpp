// The disk picker: the catalog's hooks that insert, eject, save, swap and protect the slot's two disks, list an
// image, restart the slot and make a product container from a file.
#include <functional>

#include "core/editor/boot_strap.h"
#include "core/editor/file_catalog.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/hardware/apple2helpers/osd.h"
#include "core/hardware/diskii_functions.h"
#include "core/hardware/hardware_host.h"
#include "core/interfaces/interpretable.h"
#include "core/memory/key_codes.h"
#include "core/memory/memory_map.h"
#include "core/settings/settings.h"
#include "files/file_layer.h"
#include "files/path.h"
#include "files/vsk_container.h"
#include "fmt/kfmt.h"
#include "utils/text.h"

namespace kestrodyn::editor {

namespace {

// Binds the catalog's keys to operations on the slot's two drives and keeps three things in step:
// the disk in the drive, the boot path in the global settings and the write-protect flag there. An
// operation first changes the drive, then records the path, then shows both paths through
// GetVolumes. A changed disk goes through SaveNibbles or is given up before another takes its
// place. Hooks that alter what is listed set Changed and call Done, which makes the catalog's main
// loop build a new listing.
constexpr char kMyDisks[] = "/local/mydisks";

// Hands out a reference into the global settings, so a Set through it changes the slot's boot path
// itself. Drive 0 is the first disk; any other number means the second.
SharedValue<std::string>& BootVolume(int slot, int drive) {
  return drive == 0 ? settings::PureBootVolume[slot] : settings::PureBootVolume2[slot];
}
std::atomic<bool>& BootProtect(int slot, int drive) {
  return drive == 0 ? settings::PureBootVolumeWP[slot] : settings::PureBootVolumeWP2[slot];
}
bool Protected(int slot, int drive) { return BootProtect(slot, drive).load(std::memory_order_relaxed); }

// Null when the interpreter is not a hardware host. Callers test for it and then treat the drive
// as having no disk.
hardware::HardwareHost* Host(interfaces::Interpretable* ent) { return dynamic_cast<hardware::HardwareHost*>(ent); }

}  // namespace

// Keeps the file name and drops the folder. A name that already ends in ".nib" stays as it is,
// since what gets saved is the nibble data; the test is case-sensitive. An empty name stays empty
// and is refused by SaveNibbles.
std::string SavedDiskName(const std::string& bootPath) {
  const std::string name = files::GetFilename(bootPath);
  if (name.empty() || name.ends_with(".nib")) return name;
  return WithExtension(name, "nib");
}

// Has to run again for each editor the catalog creates, as the commands are registered on the
// current edit. The lambdas hold this, so the catalog must outlive that editor.
void FileCatalog::SetupDiskPicker() {
  struct Row {
    int32_t key;
    const char* label;
    bool shown;
    void (FileCatalog::*op)(CoreEdit&);
  };
  // Two labels occur twice, "Quit" and "Vesk", with one row of each pair not shown. The two "Vesk"
  // keys do different things: one creates a container, the other restarts the slot.
  static constexpr Row kRows[] = {
      {memory::key::Catalog, "Quit", false, &FileCatalog::Exit},
      {memory::key::CtrlShift('A'), "Drv 1", true, &FileCatalog::Disk1},
      {memory::key::CtrlShift('B'), "Drv 2", true, &FileCatalog::Disk2},
      {memory::key::CtrlShift('C'), "Copy", true, &FileCatalog::Copy},
      {memory::key::CtrlShift('D'), "Del", true, &FileCatalog::Delete},
      {memory::key::CtrlShift('E'), "Ej. 1", true, &FileCatalog::EjectDisk1},
      {memory::key::CtrlShift('F'), "Ej. 2", true, &FileCatalog::EjectDisk2},
      {memory::key::CtrlShift('G'), "WP. 1", true, &FileCatalog::ToggleWP1},
      {memory::key::CtrlShift('H'), "WP. 2", true, &FileCatalog::ToggleWP2},
      {memory::key::CtrlShift('O'), "Vesk", false, &FileCatalog::CreateRareradu},
      {memory::key::CtrlShift('Q'), "Quit", true, &FileCatalog::Exit},
      {memory::key::CtrlShift('R'), "Vesk", true, &FileCatalog::RebootVeskmode},
      {memory::key::CtrlShift('S'), "Save 1", true, &FileCatalog::SaveDisk1},
      {memory::key::CtrlShift('T'), "Save 2", true, &FileCatalog::SaveDisk2},
      {memory::key::CtrlShift('V'), "Paste", true, &FileCatalog::Paste},
      {memory::key::CtrlShift('X'), "Reboot", true, &FileCatalog::Reboot},
      {memory::key::CtrlShift('Z'), "Swap", true, &FileCatalog::Swap},
      {memory::key::CtrlShiftReturn, "Browse", true, &FileCatalog::BrowseDisk},
  };
  for (const Row& r : kRows)
    edit->RegisterCommand(r.key, r.label, r.shown, [this, op = r.op](CoreEdit& e) { (this->*op)(e); });
}

// Needs edit to exist already. The new path and filter take effect with the next listing, not in
// the one on screen.
void FileCatalog::SetupBrowser() {
  path = Int->GetWorkDir();
  filter = "*.*";
  edit->RegisterCommand(memory::key::CtrlShift('Q'), "Quit", true, [this](CoreEdit& e) { Exit(e); });
}

// Reads the paths from the settings, not from the drives, so a caller must update the settings
// first. It holds the caller up for as long as InfoPopup waits.
void FileCatalog::GetVolumes(CoreEdit& e) {
  const std::string a = settings::PureBootVolume[Slot()].Get(), b = settings::PureBootVolume2[Slot()].Get();
  InfoPopup(e, "Disk Status",
            "\r\n===========\r\nDrive A: " + (a.empty() ? "Empty" : a) + "\r\nDrive B: " + (b.empty() ? "Empty" : b) +
                "\r\n");
}

// Leaves NibblesChanged alone: the callers clear it, and only after this has returned without an
// error, so a failed write keeps the disk marked as changed.
Error FileCatalog::SaveNibbles(int drive, const std::string& name) {
  if (name.empty()) return Error("the disk has no name to be saved under");
  hardware::HardwareHost* host = Host(Int);
  // The shared pointer keeps the disk alive through the write, even if the drive lets go of it
  // meanwhile.
  std::shared_ptr<disk::DSKWrapper> d = host ? hardware::GetDisk(*host, drive) : nullptr;
  if (!d) return Error("no disk in the drive");
  const std::shared_ptr<files::FileLayer> layer = files::Layer();
  // Already there, or about to fail the write, which says why.
  (void)layer->MkdirViaProvider(kMyDisks);
  return layer->WriteBytesViaProvider(kMyDisks, name, d->GetNibbles());
}

// False means the eject was not completed: the question was cut short by a restart, the save
// failed or the drive's write-back did. The boot path is then left as it was, and InsertDisk gives
// up as well.
bool FileCatalog::EjectDisk(CoreEdit& e, int drive) {
  hardware::HardwareHost* host = Host(Int);
  SharedValue<std::string>& volume = BootVolume(Slot(), drive);
  if (std::shared_ptr<disk::DSKWrapper> d = host ? hardware::GetDisk(*host, drive) : nullptr;
      d && d->NibblesChanged.load(std::memory_order_relaxed)) {
    const std::string v = volume.Get();
    bool save = v.starts_with("local/mydisks");
    if (!save) {
      const std::optional<bool> answer =
          Ask(e, "DISK STATE CHANGED", "Save content of disk to local environment? (Y/N)");
      // No answer is not the same as N: N goes on and drops the changes, while a restart during
      // the question leaves the disk in the drive with its changes.
      if (!answer) return false;
      save = *answer;
    }
    if (save) {
      if (Error err = SaveNibbles(drive, SavedDiskName(v))) {
        InfoPopup(e, "Save failed", "\r\n" + err.Text());
        return false;
      }
    }
    // Saved, or given up: the drive's own write-back at the eject must not write them again.
    d->NibblesChanged.store(false, std::memory_order_relaxed);
  }
  if (host) {
    Error writeBack;
    (void)hardware::DiskInsert(*host, drive, "", Protected(Slot(), drive), &writeBack);
    if (writeBack) {
      InfoPopup(e, "Save failed", "\r\n" + writeBack.Text());
      return false;
    }
  }
  volume.Set("");
  GetVolumes(e);
  return true;
}

// True only if the drive holds a disk afterwards. The old disk is ejected first, so a refusal
// there leaves it in place and the new image untouched.
bool FileCatalog::InsertDisk(CoreEdit& e, int drive) {
  const files::FileDef* d = EntryAt(e);
  if (!d) return false;
  // The pointer reaches into recs, which a new listing replaces; the copy does not depend on it.
  const files::FileDef entry = *d;
  SharedValue<std::string>& volume = BootVolume(Slot(), drive);
  if (!volume.Get().empty() && !EjectDisk(e, drive)) return false;
  // Tested after the eject: choosing a folder row with a disk in the drive takes that disk out and
  // puts nothing in.
  if (entry.Kind == files::FileDef::kFolder) return false;
  hardware::HardwareHost* host = Host(Int);
  if (!host) return false;
  const std::string p = FullName(entry);
  Error writeBack;
  (void)hardware::DiskInsert(*host, drive, p, Protected(Slot(), drive), &writeBack);
  if (writeBack) {
    InfoPopup(e, "Save failed", "\r\n" + writeBack.Text());
    return false;
  }
  // A refused image leaves the drive empty: no boot path then.
  const bool inserted = hardware::GetDisk(*host, drive) != nullptr;
  volume.Set(inserted ? p : "");
  GetVolumes(e);
  return inserted;
}

// Saves the disk under its own name and then inserts the saved copy, so that drive and boot path
// both refer to that file from then on. A disk that came from "games/foo.dsk" ends up as
// "/local/mydisks/foo.nib".
void FileCatalog::SaveDisk(CoreEdit& e, int drive) {
  hardware::HardwareHost* host = Host(Int);
  std::shared_ptr<disk::DSKWrapper> d = host ? hardware::GetDisk(*host, drive) : nullptr;
  if (!d) return;
  SharedValue<std::string>& volume = BootVolume(Slot(), drive);
  const std::string name = SavedDiskName(volume.Get());
  if (Error err = SaveNibbles(drive, name)) {
    InfoPopup(e, "Save failed", "\r\n" + err.Text());
    return;
  }
  // Cleared before the insert below, which replaces the disk: its contents have just been written
  // and need no second write-back.
  d->NibblesChanged.store(false, std::memory_order_relaxed);
  const std::string saved = std::string(kMyDisks) + "/" + name;
  Error writeBack;
  (void)hardware::DiskInsert(*host, drive, saved, Protected(Slot(), drive), &writeBack);
  if (writeBack) {
    InfoPopup(e, "Save failed", "\r\n" + writeBack.Text());
    return;
  }
  volume.Set(hardware::GetDisk(*host, drive) ? saved : "");
  GetVolumes(e);
}

// The flag in the settings is what later inserts pass on through Protected, so it is changed even
// without a hardware host. A disk already in the drive is told directly.
void FileCatalog::ToggleWP(CoreEdit& e, int drive) {
  std::atomic<bool>& wp = BootProtect(Slot(), drive);
  const bool on = !wp.load(std::memory_order_relaxed);
  wp.store(on, std::memory_order_relaxed);
  if (hardware::HardwareHost* host = Host(Int)) hardware::SetWriteProtect(*host, drive, on);
  InfoPopup(e, drive == 0 ? "Drive 0 WriteProtect Toggle" : "Drive 1 WriteProtect Toggle",
            on ? "\r\nEnabled" : "\r\nOff");
}

// These wrappers give the drive operations the signature the key table needs. The results can be
// dropped because the operations show their own messages.
void FileCatalog::Disk1(CoreEdit& e) { (void)InsertDisk(e, 0); }
void FileCatalog::Disk2(CoreEdit& e) { (void)InsertDisk(e, 1); }
void FileCatalog::EjectDisk1(CoreEdit& e) { (void)EjectDisk(e, 0); }
void FileCatalog::EjectDisk2(CoreEdit& e) { (void)EjectDisk(e, 1); }
void FileCatalog::SaveDisk1(CoreEdit& e) { SaveDisk(e, 0); }
void FileCatalog::SaveDisk2(CoreEdit& e) { SaveDisk(e, 1); }
void FileCatalog::ToggleWP1(CoreEdit& e) { ToggleWP(e, 0); }
void FileCatalog::ToggleWP2(CoreEdit& e) { ToggleWP(e, 1); }

void FileCatalog::Swap(CoreEdit& e) {
  if (hardware::HardwareHost* host = Host(Int)) hardware::DiskSwap(*host);
  SharedValue<std::string>& a = BootVolume(Slot(), 0);
  SharedValue<std::string>& b = BootVolume(Slot(), 1);
  // Get hands back a string kept here by value, so the first path is still at hand once a has been
  // overwritten.
  const std::string first = a.Get();
  a.Set(b.Get());
  b.Set(first);
  GetVolumes(e);
}

// Makes the image itself the catalog's path: "local/disks/" with the entry foo.dsk becomes
// "local/disks/foo.dsk". Listing recognises the extension and shows the files inside the image.
void FileCatalog::BrowseDisk(CoreEdit& e) {
  const files::FileDef* d = EntryAt(e);
  if (!d || d->Kind == files::FileDef::kFolder) return;
  if (!inList(d->Extension, settings.DiskExtensions)) {
    InfoPopup(e, "Disk Browse", "\r\nNot a disk!");
    return;
  }
  std::string base = path;
  while (base.ends_with("/")) base.pop_back();
  path = base + "/" + d->Name + "." + d->Extension;
  e.Changed = true;
  e.Done();
}

void FileCatalog::Reboot(CoreEdit& e) {
  // While an image is being browsed, path names that image, and it becomes the boot disk of the
  // first drive. In front of "::" the name settings means the namespace, although the class has a
  // member called settings too.
  if (IsDiskPath(path)) settings::PureBootVolume[Slot()].Set(path);
  apple2helpers::MonitorPanel(*Int, false);
  Int->GetMemoryMap().IntSetSlotRestart(Slot(), true);
  e.Done();
}

void FileCatalog::RebootVeskmode(CoreEdit& e) {
  const int slot = Slot();
  apple2helpers::MonitorPanel(*Int, false);
  settings::Offline = false;
  settings::PureBootVolume[slot].Set("");
  settings::PureBootVolume2[slot].Set("");
  // Worked out after the volumes were reset; done earlier, it would still count the old boot path.
  settings::PBState[slot] =
      !settings::PureBootVolume[slot].Get().empty() || !settings::PureBootRestoreState[slot].Get().empty();
  Int->GetMemoryMap().IntSetSlotRestart(slot, true);
  Int->SetChild(nullptr);
  apple2helpers::MODE40(*Int);
  Int->Parse("run \"/system/autoexec\"");
  e.Done();
}

// Folders and files that are already zip or vsk are passed over without a message. The new file
// lies beside its source with the extension replaced, so foo.dsk and foo.nib in one folder share
// the target foo.vsk.
void FileCatalog::CreateRareradu(CoreEdit& e) {
  const files::FileDef* d = EntryAt(e);
  if (!d || d->Kind == files::FileDef::kFolder || d->Extension == "zip" || d->Extension == "vsk") return;
  const files::FileDef entry = *d;
  const std::string dir(utils::Trim(path, '/'));
  const std::string target = dir + "/" + entry.Name + ".vsk";
  const std::shared_ptr<files::FileLayer> layer = files::Layer();
  // The read is capped at kMaxReaderBytes; a failure is reported and nothing is created.
  Result<filerecord::FileRecord> rec = layer->ReadBytesViaProvider(dir, files::FullName(entry), kMaxReaderBytes);
  if (!rec.Ok()) {
    InfoPopup(e, "Failed to create RARERADU (read)\n\n", "Error: " + rec.Err().Text());
    return;
  }
  auto container = files::NewVskContainerFromFile(*layer, *rec, target);
  if (!container.Ok()) {
    InfoPopup(e, "Failed to create RARERADU\n\n", "Error: " + container.Err().Text());
    return;
  }
  InfoPopup(e, "CREATED RARERADU\n\n", entry.Name + ".vsk");
  kfmt::Printf("%s\n", (*container)->ArchivePath());
}

}  // namespace kestrodyn::editor
