// Opening the entry chosen in the catalog by its kind and file type: folders, archives and disk images are listed
// next, disks and containers boot the slot, programs start in their language, binaries run with BRUN and other
// files open in a reader.
#include <algorithm>

#include "core/editor/boot_strap.h"
#include "core/editor/file_catalog.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/hardware/apple2helpers/cpu.h"
#include "core/hardware/apple2helpers/osd.h"
#include "core/interfaces/interpretable.h"
#include "core/memory/key_codes.h"
#include "core/memory/memory_map.h"
#include "core/settings/settings.h"
#include "core/types/layer_record_mapped.h"
#include "disk/dsk_wrapper.h"
#include "files/file_layer.h"
#include "files/file_meta.h"
#include "files/path.h"
#include "files/vsk_container.h"
#include "files/zip_file_provider.h"
#include "fmt/kfmt.h"
#include "utils/text.h"

namespace kestrodyn::editor {

namespace {

// The listed folder as the start of an absolute path: "local/progs/" gives "local/progs/", "/disk0/" "disk0/".
std::string Base(const std::string& path) {
  const std::string base(utils::Trim(path, '/'));
  return base.empty() ? base : base + "/";
}

}  // namespace

FileCatalog::Next FileCatalog::Open() {
  const files::FileDef d = recs[static_cast<size_t>(selected)];
  const std::string ext = d.Extension.empty() ? files::GetExt(d.Name) : d.Extension;
  const auto [row, known] = files::GetInfo(ext);
  kfmt::Printf("rr.Extension = [%s]\n", ext);
  const bool file = d.Kind == files::FileDef::kFile;
  if (file && d.Extension == "vsk") return OpenContainer(d);
  if (file && d.Extension == "zip") return OpenZip(d);
  // A folder is entered whatever its name: only files are opened by their suffix.
  if (d.Kind == files::FileDef::kFolder) {
    selected = -1;
    if (d.Name == "..") {
      GoUp();
    } else if (!IsDiskPath(path) || MountCurrent(false)) {
      path += d.Name + "/";
    }
    return Next::List;
  }
  if (inList(d.Extension, settings.DiskExtensions)) return OpenDisk(d);
  if (!row.Binary && row.Dialect.empty()) return OpenReader(d);
  if (row.Binary && !row.Visual && !row.Audio) return OpenBinary(d);
  if (!row.Dialect.empty()) return OpenProgram(d, row.Dialect, row.Launcher);
  selected = -1;
  return Next::List;
}

bool FileCatalog::MountCurrent(bool forReader) {
  const std::string image = path;
  Result<std::string> mounted = files::Layer()->MountDSKImage(files::GetPath(path), files::GetFilename(path), 0);
  path = mounted.Ok() ? *mounted : "";
  Int->SetDiskImage(forReader ? image : files::GetPath(path) + "/" + files::GetFilename(path));
  if (!mounted.Ok()) {
    apple2helpers::Beep(*Int);
    path = image;
    selected = -1;
    return false;
  }
  if (!forReader) Int->SetWorkDir(path);
  return true;
}

bool FileCatalog::Launchable(const std::string& text, const std::string& refused) {
  const bool ok = std::none_of(text.begin(), text.end(), [&refused](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 32 || u == 127 || c == '"' || refused.find(c) != std::string::npos;
  });
  if (ok) return true;
  apple2helpers::BeepError(*Int);
  InfoPopup(*edit, "Launch", "\r\nThis name cannot be typed as a command.");
  selected = -1;
  return false;
}

FileCatalog::Next FileCatalog::OpenDisk(const files::FileDef& d) {
  if (settings.BootstrapDisk) {
    // Booted only once drive 1 holds the chosen image: a refused image or a changed disk kept in the drive
    // leaves the listing as it was.
    if (!InsertDisk(*edit, 0)) {
      selected = -1;
      return Next::List;
    }
    Reboot(*edit);
    EndScreen();
    return Next::Close;
  }
  selected = -1;
  const std::string full = files::GetPath(path) + "/" + d.Name + "." + d.Extension;
  auto rec = files::Layer()->ReadBytesViaProvider(files::GetPath(full), files::GetFilename(full),
                                                  disk::kMaxImageBytes + 1);
  if (rec.Ok()) {
    Int->SetDiskImage(full);
    auto image = disk::NewDSKWrapperBin(nullptr, std::move(rec->Content), full);
    if (image.Ok() && (*image)->Format.ID != disk::DF_NONE) {
      path = full;
      return Next::List;
    }
  }
  apple2helpers::Clearscreen(*Int);
  apple2helpers::PutStr(*Int, "VOLUME IS INVALID");
  apple2helpers::BeepError(*Int);
  return Next::List;
}

FileCatalog::Next FileCatalog::OpenZip(const files::FileDef& d) {
  selected = -1;
  const std::string key = std::string(utils::Trim(path, '/')) + "/" + d.Name + ".zip";
  // Mounted with its changes written back, so a file pasted into it is kept.
  if (auto zip = files::Layer()->MountArchive(key); !zip.Ok()) {
    InfoPopup(*edit, "Zip", "\r\n" + zip.Err().Text());
    return Next::List;
  }
  // Entered like a folder: its members, its subfolders and the way up all follow from the trailing "/".
  path = key + "/";
  return Next::List;
}

FileCatalog::Next FileCatalog::OpenContainer(const files::FileDef& d) {
  const std::string key = std::string(utils::Trim(path, '/')) + "/" + d.Name + ".vsk";
  auto mounted = files::Layer()->MountArchive(key);
  if (!mounted.Ok()) {
    selected = -1;
    InfoPopup(*edit, "Container", "\r\n" + mounted.Err().Text());
    return Next::List;
  }
  path = key + "/";
  // A ".vsk" name is always mounted as a product container.
  auto& container = static_cast<files::VskContainer&>(**mounted);
  if (Error err = bootStrap(key, container, *Int)) InfoPopup(*edit, "Container", "\r\n" + err.Text());
  EndScreen();
  selected = 0;
  return Next::Close;
}

FileCatalog::Next FileCatalog::OpenBinary(const files::FileDef& d) {
  // A comma would start the command's own options.
  if (!Launchable(d.Name, ",")) return Next::List;
  if (IsDiskPath(path) && !MountCurrent(false)) return Next::List;
  Int->SetWorkDir(path);
  Int->GetMemoryMap().IntSetZeroPageState(Slot(), 1);
  Int->PutStr("\x04" "BRUN " + utils::UpperASCII(d.Name) + "\r\n");
  EndScreen();
  return Next::Close;
}

std::string FileCatalog::LaunchCommand(const std::string& path, const files::FileDef& d, const std::string& language,
                                       const std::string& launcher) {
  const std::string base = Base(path);
  if (language == "logo") return "load /" + base + d.Name + "\r\n";
  // Applesoft and Integer BASIC; a shell file is run the same way, by the shell's own RUN.
  std::string file = "/" + base + d.Name + "." + d.Extension;
  if (language == "fp" && file.ends_with(".")) file.pop_back();
  if (launcher.empty() || language == "shell") return "run \"/" + base + d.Name + "\"\r\n";
  std::string command = launcher;
  for (size_t at = 0; (at = command.find("%f", at)) != std::string::npos; at += file.size()) command.replace(at, 2, file);
  return command;
}

FileCatalog::Next FileCatalog::OpenProgram(const files::FileDef& d, const std::string& language,
                                            const std::string& launcher) {
  if (!Launchable(Base(path) + d.Name + "." + d.Extension, "")) return Next::List;
  if (IsDiskPath(path) && !MountCurrent(false)) return Next::List;
  const int slot = Slot();
  settings::SlotZPEmu[slot] = true;
  settings::PBState[slot] = false;
  apple2helpers::TrashCPU(*Int);
  (void)apple2helpers::GetCPU(*Int);
  apple2helpers::SelectHUD(*Int, "TEXT");
  apple2helpers::MODE40(*Int);
  const std::string command = LaunchCommand(path, d, language, launcher);
  (void)Int->Halt();
  (void)Int->Bootstrap(language, true);
  Int->GetMemoryMap().IntSetSlotInterrupt(slot, false);
  Int->ParseImm(command);
  // As after a typed RUN: the prompt comes below what the program writes.
  Int->SetNeedsPrompt(true);
  EndScreen();
  kfmt::Printf("EXITING CAT\n");
  return Next::Close;
}

FileCatalog::Next FileCatalog::OpenReader(const files::FileDef& d) {
  if (IsDiskPath(path) && !MountCurrent(true)) return Next::List;
  auto rec = files::Layer()->ReadBytesViaProvider(files::GetPath(path), files::FullName(d), kMaxReaderBytes);
  const std::string text =
      rec.Ok() ? utils::Unescape(std::string_view(reinterpret_cast<const char*>(rec->Content.data()), rec->Content.size()))
               : "";
  apple2helpers::TextSaveScreen(*Int);
  apple2helpers::TEXTMAX(*Int);
  {
    auto reader = NewCoreEdit(*Int, "Reader: " + files::FullName(d), text, false, false);
    reader->CursorScrollWindow = true;
    reader->SetEventHandler(this);
    reader->BarFG = 15;
    reader->BarBG = 4;
    reader->RegisterCommand(memory::key::CtrlShift('Q'), "Quit", true, [this](CoreEdit& e) { Exit(e); });
    reader->Run();
  }
  // The reader's own saved screen, so that the catalog's comes back next.
  if (auto moni = apple2helpers::GETHUD(*Int, "MONI"); moni && moni->Control) moni->Control->RestoreState();
  EndScreen();
  return Next::Close;
}

}  // namespace kestrodyn::editor
