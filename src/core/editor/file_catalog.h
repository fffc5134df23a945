// The file catalog: a full-screen browser of the file layer on a slot's monitor text layer, listing volumes,
// folders, archives and the files inside disk images, opening an entry by its type, and the disk picker's keys
// that insert, eject, save, swap and protect the slot's disks.
//
//   FileCatalog cat(ent, FileCatalog::LauncherSettings());
//   auto [index, err] = cat.Do(0);     // until the user leaves (-1) or opens an entry (its index)
//
// Every screen is a read-only CoreEdit with the catalog as its listener; a stick held up or down repeats from a
// task of its own, which takes the editor's lock and is joined before the editor goes.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/error.h"
#include "core/editor/core_edit.h"
#include "filerecord/file_record.h"
#include "files/file_def.h"

namespace kestrodyn::interfaces {
class Interpretable;
}
namespace kestrodyn::files {
class VskContainer;
}

namespace kestrodyn::editor {

struct FileCatalogSettings {
  bool BootstrapDisk = false;
  std::string Pattern{};
  std::string Title{};
  std::string Path{};
  std::vector<std::string> DiskExtensions{};
  std::vector<std::string> HidePaths{};
};

class FileCatalog final : public CoreEditListener {
 public:
  // Files shown in the reader are read up to this size (ours).
  static constexpr size_t kMaxReaderBytes = 16u << 20;

  // The settings of the catalog that Ctrl+Shift with the grave accent opens.
  static FileCatalogSettings LauncherSettings();

  FileCatalog(interfaces::Interpretable& ent, FileCatalogSettings settings);
  ~FileCatalog() override;
  FileCatalog(const FileCatalog&) = delete;
  FileCatalog& operator=(const FileCatalog&) = delete;

  // The index of the entry opened or the line chosen, 0 after a product container, -1 when the user left.
  std::pair<int64_t, Error> Do(int64_t lastIndex);

  // Listener.
  void OnEditorBegin(CoreEdit& edit) override;
  void OnEditorChange(CoreEdit&) override {}
  void OnEditorExit(CoreEdit& edit) override;
  bool OnEditorKeypress(CoreEdit& edit, int32_t key) override;
  void OnEditorMove(CoreEdit&) override {}
  void OnMouseClick(CoreEdit& edit, bool left, bool right) override;
  void OnMouseMove(CoreEdit& edit, int64_t column, int64_t row) override;

  // Hooks (file_catalog.cpp).
  void Exit(CoreEdit& edit);
  void Copy(CoreEdit& edit);
  void Paste(CoreEdit& edit);
  void Delete(CoreEdit& edit);
  // The disk picker (disk_picker.cpp).
  void SetupDiskPicker();
  void SetupBrowser();
  void Disk1(CoreEdit& edit);
  void Disk2(CoreEdit& edit);
  void EjectDisk1(CoreEdit& edit);
  void EjectDisk2(CoreEdit& edit);
  void SaveDisk1(CoreEdit& edit);
  void SaveDisk2(CoreEdit& edit);
  void ToggleWP1(CoreEdit& edit);
  void ToggleWP2(CoreEdit& edit);
  void Swap(CoreEdit& edit);
  void GetVolumes(CoreEdit& edit);
  void BrowseDisk(CoreEdit& edit);
  void Reboot(CoreEdit& edit);
  void RebootVeskmode(CoreEdit& edit);
  void CreateRareradu(CoreEdit& edit);

  void InfoPopup(CoreEdit& edit, const std::string& title, const std::string& text);
  bool YesNoPopup(CoreEdit& edit, const std::string& title, const std::string& text);
  std::pair<int32_t, bool> GetRepeatKey();
  void StartScreen();
  void EndScreen();

  // Blanks appended, then cut to n bytes at a character boundary and padded again.
  static std::string Pad(const std::string& text, size_t n);
  static bool inList(const std::string& text, const std::vector<std::string>& list);
  // The line typed to start a program of the listed folder in its language.
  static std::string LaunchCommand(const std::string& path, const files::FileDef& d, const std::string& language,
                                   const std::string& launcher);

  std::unique_ptr<CoreEdit> edit;
  // "" for the root; a folder, and an archive once entered, end with "/"; a listed disk image ends with its name.
  std::string path;
  std::string title;
  std::string filter;
  std::vector<files::FileDef> recs;
  std::vector<files::FileDef> frecs;
  interfaces::Interpretable* Int;
  int64_t selected = -1;
  FileCatalogSettings settings;
  std::optional<std::map<std::string, filerecord::FileRecord>> CopyList;
  std::string DelTarget;
  int32_t RepeatKey = 0;
  std::chrono::nanoseconds RepeatInterval = std::chrono::milliseconds(100);
  std::chrono::nanoseconds RepeatStart = std::chrono::seconds(1);
  int64_t KeyDown = 0;     // clock nanoseconds
  int64_t LastRepeat = 0;  // clock nanoseconds

 private:
  enum class Next { List, Close };

  int Slot() const;
  const files::FileDef* EntryAt(const CoreEdit& e) const;
  std::string FullName(const files::FileDef& d) const;
  bool IsDiskPath(const std::string& p) const;
  void GoUp();
  // The next entry whose line starts with the lower-case letter, after the cursor and then from the top.
  void JumpToLetter(CoreEdit& e, char32_t letter);
  // One listing pass: the entries of path as the text of an editor.
  std::string Listing();
  std::string ListingLine(const files::FileDef& d) const;
  void StartRepeat(CoreEdit& e);
  void StopRepeat();
  // The answer to a question box; none when a restart cut the wait.
  std::optional<bool> Ask(CoreEdit& e, const std::string& title, const std::string& text);

  // Opening an entry (catalog_open.cpp).
  Next Open();
  // Mounts the image being listed as /disk0/; false (beep, path kept) when it cannot be.
  bool MountCurrent(bool forReader);
  Next OpenDisk(const files::FileDef& d);
  Next OpenZip(const files::FileDef& d);
  Next OpenContainer(const files::FileDef& d);
  Next OpenBinary(const files::FileDef& d);
  Next OpenProgram(const files::FileDef& d, const std::string& language, const std::string& launcher);
  Next OpenReader(const files::FileDef& d);
  // A name that would end the typed command early is not launched.
  bool Launchable(const std::string& text, const std::string& refused);

  // The drives (disk_picker.cpp).
  bool InsertDisk(CoreEdit& e, int drive);
  bool EjectDisk(CoreEdit& e, int drive);
  void SaveDisk(CoreEdit& e, int drive);
  void ToggleWP(CoreEdit& e, int drive);
  Error SaveNibbles(int drive, const std::string& name);

  std::jthread repeat_;
  bool screenTaken_ = false;
};

// The saved-disk name of a boot path: its last part, the extension made ".nib".
std::string SavedDiskName(const std::string& bootPath);

}  // namespace kestrodyn::editor
