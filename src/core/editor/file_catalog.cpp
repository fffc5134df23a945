// The file catalog: its listing passes, the keys and mouse of its listing editors, the stick's key repeat, copy,
// paste and delete, and its message boxes.
#include "core/editor/file_catalog.h"

#include <algorithm>

#include "base/clock.h"
#include "base/thread_name.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/hardware/apple2helpers/osd.h"
#include "core/interfaces/interpretable.h"
#include "core/memory/key_codes.h"
#include "core/memory/memory_map.h"
#include "core/types/layer_record_mapped.h"
#include "disk/dsk_wrapper.h"
#include "files/dsk_file_provider.h"
#include "files/file_layer.h"
#include "files/file_meta.h"
#include "files/path.h"
#include "fmt/kfmt.h"
#include "utils/text.h"
#include "utils/utf8.h"

namespace kestrodyn::editor {

namespace {

// Shows a folder or a disk image as lines of text in an editor and turns keys, mouse and stick
// into actions on the entry under the cursor. Do drives it: each pass calls Listing, builds an
// editor on the text, starts the repeat task, runs the editor and stops the task. Line n of the
// text stands for recs[n], and all lookups rest on that match. Handlers do not redraw the list
// themselves; they set Changed and call Done, and Do makes a new pass. The repeat task works on
// the same editor and takes its lock first.
constexpr std::chrono::milliseconds kRepeatPoll{5};
constexpr std::chrono::seconds kPopupWait{1};

// A name or description from a folder, an archive or a disk is shown, never acted on: a line break would shift
// the listing against its entries and an attribute code would colour it.
std::string Shown(std::string_view text) {
  std::u32string runes = utils::DecodeUTF8(text);
  for (char32_t& c : runes)
    if (c < 32 || c == 127 || (c >= 0xE000 && c <= 0xEFFF)) c = '?';
  return utils::EncodeUTF8(runes);
}

std::string Without(std::string text, char c) {
  text.erase(std::remove(text.begin(), text.end(), c), text.end());
  return text;
}

void SortByName(std::vector<files::FileDef>& list) {
  std::vector<std::pair<std::string, files::FileDef>> keyed;
  keyed.reserve(list.size());
  // The lower-case key is made once per entry, not at each comparison. Moving d in the same call
  // is fine: the entry is moved only inside emplace_back, after the key has been built from its
  // name.
  for (auto& d : list) keyed.emplace_back(utils::LowerASCII(d.Name), std::move(d));
  // Stable, so names that differ only in case keep the order in which they were delivered.
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  list.clear();
  for (auto& [key, d] : keyed) list.push_back(std::move(d));
}

}  // namespace

FileCatalogSettings FileCatalog::LauncherSettings() {
  return {.BootstrapDisk = true,
          .Pattern = files::GetPatternAll(),
          .Title = "RareRadu File Manager",
          .Path = "",
          .DiskExtensions = files::GetExtensionsDisk(),
          .HidePaths = {"FILECACHE", "system"}};
}

// Members are initialised in the order the class declares them, so settings must be declared after
// path, title and filter: it moves out of s, which they read. The interpreter is held by pointer
// and has to outlive the catalog.
FileCatalog::FileCatalog(interfaces::Interpretable& ent, FileCatalogSettings s)
    : path(s.Path), title(s.Title), filter(s.Pattern), Int(&ent), settings(std::move(s)) {}

// Joins the repeat task before any member is destroyed, since the task uses them.
FileCatalog::~FileCatalog() { StopRepeat(); }

int FileCatalog::Slot() const { return static_cast<int>(Int->GetMemIndex()); }

// Counts bytes, not characters, and never cuts inside a character. With n = 4, "abcé" is 5 bytes
// long, so the cut falls after "abc" and one space fills up. The result is exactly n bytes.
std::string FileCatalog::Pad(const std::string& text, size_t n) {
  size_t cut = 0;
  for (size_t pos = 0; pos < text.size();) {
    (void)utils::DecodeRune(text, pos);
    if (pos > n) break;
    cut = pos;
  }
  std::string out = text.substr(0, cut);
  out.resize(n, ' ');
  return out;
}

// Ignores ASCII case on both sides but compares whole strings, so hidden names and disk extensions
// match in any spelling of case.
bool FileCatalog::inList(const std::string& text, const std::vector<std::string>& list) {
  const std::string lower = utils::LowerASCII(text);
  return std::any_of(list.begin(), list.end(), [&](const std::string& s) { return utils::LowerASCII(s) == lower; });
}

bool FileCatalog::IsDiskPath(const std::string& p) const { return inList(files::GetExt(p), settings.DiskExtensions); }

std::string FileCatalog::FullName(const files::FileDef& d) const {
  return std::string(utils::Trim(path, '/')) + "/" + files::FullName(d);
}

// The listing ends with a blank line and a count line that have no entry; null covers those. The
// pointer reaches into recs and is invalid after the next Listing, so callers that go on for
// longer copy the entry.
const files::FileDef* FileCatalog::EntryAt(const CoreEdit& e) const {
  if (e.Line < 0 || e.Line >= static_cast<int64_t>(recs.size())) return nullptr;
  return &recs[static_cast<size_t>(e.Line)];
}

// Drops the last two parts that SplitPath gives. The slash added to an image path gives it the
// same ending as a folder path. With nothing left the result is "/", which Escape takes as the
// top.
void FileCatalog::GoUp() {
  if (IsDiskPath(path)) path += "/";
  const std::vector<std::string> parts = files::SplitPath(path);
  std::string up;
  for (size_t i = 0; i + 2 < parts.size(); i++) up += (i ? "/" : "") + parts[i];
  path = up + "/";
}

void FileCatalog::StartScreen() {
  apple2helpers::MonitorPanel(*Int, true);
  // Noted before the screen is saved, so that EndScreen also puts the panel back if a later step
  // here throws.
  screenTaken_ = true;
  apple2helpers::TextSaveScreen(*Int);
  apple2helpers::TEXTMAX(*Int);
}

void FileCatalog::EndScreen() {
  // Makes a second call harmless: Do calls this on one way out and its guard calls it again.
  if (!screenTaken_) return;
  screenTaken_ = false;
  // The monitor layer's own screen comes back, even when a hook has switched the text output away from it.
  if (auto moni = apple2helpers::GETHUD(*Int, "MONI"); moni && moni->Control) moni->Control->RestoreState();
  apple2helpers::MonitorPanel(*Int, false);
}

// Builds fixed columns of 16 + 1 + 4 + 8 bytes, then the description. The entry must stay on a
// single line, or the lines below would no longer match recs.
std::string FileCatalog::ListingLine(const files::FileDef& d) const {
  // Taken out first, because Shown would turn the bell code into a visible '?'.
  std::string description = Without(d.Description, '\a');
  const std::string ext = d.Kind == files::FileDef::kFolder ? "/" : d.Extension;
  // The name column cuts names above 16 bytes, so the full name takes the place of the
  // description.
  if (d.Name.size() > 16) description = d.Name;
  std::string line = Pad(Shown(utils::FlattenAccent(d.Name)), 16) + " " + Pad(Shown(ext) + " ", 4) +
                     Pad(std::to_string(d.Size), 8);
  // The colour codes go in after the outside text has passed through Shown, which replaces such
  // codes.
  utils::AppendUTF8(line, kCodeBackground + 4);
  utils::AppendUTF8(line, kCodeForeground + 13);
  return line + Shown(utils::FlattenAccent(description)) + "\r\n";
}

std::string FileCatalog::Listing() {
  std::vector<files::FileDef> dirs, fileList;
  const std::shared_ptr<files::FileLayer> layer = files::Layer();
  // An image that cannot be read, recognised or listed gives no error here: the listing then holds
  // just the ".." entry, which still offers a way back.
  if (IsDiskPath(path)) {
    auto rec = layer->ReadBytesViaProvider(files::GetPath(path), files::GetFilename(path), disk::kMaxImageBytes + 1);
    if (rec.Ok()) {
      auto image = disk::NewDSKWrapperBin(nullptr, std::move(rec->Content), path);
      if (image.Ok() && (*image)->Format.ID != disk::DF_NONE) {
        files::DSKFileProvider provider("");
        provider.SetPack(*image);
        if (auto listing = provider.DirFromBase("", ""); listing.Ok()) {
          dirs = std::move(listing->Dirs);
          fileList = std::move(listing->Files);
        }
      }
    }
    dirs.push_back({.Name = "..",
                    .Path = std::string(utils::Trim(files::GetPath(path), '/')),
                    .Kind = files::FileDef::kFolder,
                    .Description = "<dir>"});
  } else {
    files::DirListing listing = layer->ReadDirViaProvider(path, filter);
    dirs = std::move(listing.Dirs);
    fileList = std::move(listing.Files);
  }
  SortByName(dirs);
  SortByName(fileList);
  frecs = fileList;
  recs = std::move(dirs);
  // Folders come first, then files, each group sorted by itself. The text below is built from recs
  // in this order, after the hiding, so line numbers and indexes agree.
  recs.insert(recs.end(), fileList.begin(), fileList.end());
  if (!settings.HidePaths.empty()) {
    std::erase_if(recs, [this](const files::FileDef& d) {
      // One slash is stripped from either end for the comparison, so "/system/" matches "system".
      // The entry itself keeps its name.
      std::string name = d.Name;
      if (name.ends_with("/")) name.pop_back();
      if (name.starts_with("/")) name.erase(0, 1);
      return inList(name, settings.HidePaths);
    });
  }
  std::string text;
  for (const files::FileDef& d : recs) text += ListingLine(d);
  // The count covers what is left after the hiding and includes folders and the ".." of an image.
  return text + " \r\n" + std::to_string(recs.size()) + " file(s)";
}

std::pair<int64_t, Error> FileCatalog::Do(int64_t lastIndex) {
  Int->SetBuffer(runestring::RuneString{});
  // Searches again after each replacement, so longer runs collapse too: "a///b" becomes "a//b",
  // then "a/b".
  for (size_t at; (at = path.find("//")) != std::string::npos;) path.replace(at, 2, "/");
  selected = -1;
  // Every way out gives the screen back and stops the key repeat, a failure included.
  struct Guard {
    FileCatalog& c;
    ~Guard() {
      try {
        c.StopRepeat();
        c.EndScreen();
      } catch (...) {
        // The layer the screen would come back to is missing: nothing is left to restore.
      }
    }
  } guard{*this};
  StartScreen();
  for (bool first = true;; first = false) {
    if (path.starts_with("/")) path.erase(0, 1);
    const std::string text = Listing();
    // Each pass has a new editor, so handler, colours, subtitle and commands must all be set
    // again. The repeat task holds a plain pointer to it and therefore runs only between
    // StartRepeat and StopRepeat.
    edit = NewCoreEdit(*Int, title, text, false, true);
    edit->SetEventHandler(this);
    edit->SetColours(15, 4, 4, 15, 15, 14);
    if (CopyList && !CopyList->empty()) {
      edit->SubTitle = std::to_string(CopyList->size()) + " files to copy";
    } else if (!DelTarget.empty()) {
      edit->SubTitle = "Ctrl+D again to delete";
    }
    SetupDiskPicker();
    // Only the first pass goes back to the caller's old position; later passes show other
    // listings, where that index would mean another entry.
    if (first && lastIndex > 0 && lastIndex < static_cast<int64_t>(recs.size())) edit->GotoLine(lastIndex);
    StartRepeat(*edit);
    edit->Run();
    StopRepeat();
    if (edit->Changed) {
      edit->Changed = false;
      continue;
    }
    // Escape at the top leaves -1, and Return on the blank or the count line leaves an index past
    // recs. Both go to the caller without opening anything.
    if (selected < 0 || selected >= static_cast<int64_t>(recs.size())) {
      EndScreen();
      return {selected, {}};
    }
    if (Open() == Next::Close) return {selected, {}};
  }
}

void FileCatalog::OnEditorBegin(CoreEdit&) { apple2helpers::PutStr(*Int, "\a"); }

void FileCatalog::OnEditorExit(CoreEdit&) {
  // The repeat task waits on the lock Run holds here: it only learns to stop, and is joined once Run returns.
  repeat_.request_stop();
  apple2helpers::Clearscreen(*Int);
}

// Returns true for the keys it has dealt with. Letters move the cursor here and still return
// false, like the keys it does not know. The repeat task calls this as well, with the two repeat
// keys only.
bool FileCatalog::OnEditorKeypress(CoreEdit& e, int32_t key) {
  switch (key) {
    case memory::key::Return:
    case memory::key::PadButtonSecond:
      selected = e.Line;
      e.Done();
      return true;
    case memory::key::Escape:
    case memory::key::PadButtonFirst:
      // Do strips a leading slash and GoUp can produce a lone one, so the top of the tree appears
      // in both forms.
      if (path.empty() || path == "/") {
        selected = -1;
      } else {
        GoUp();
        e.Changed = true;
      }
      e.Done();
      return true;
    case memory::key::Space:
    case memory::key::PadButtonThird:
      if (edit) Disk1(*edit);
      return true;
    case memory::key::Catalog:
      e.Done();
      return true;
    case memory::key::PadStickUp:
    case memory::key::PadStickDown:
      RepeatKey = key == memory::key::PadStickUp ? memory::key::PadRepeatUp : memory::key::PadRepeatDown;
      // Both times start at the push, and the call below makes the first step at once. The
      // recursion is one level deep, as the repeat keys have cases of their own.
      KeyDown = LastRepeat = apple2helpers::GetClock().NowNanos();
      return OnEditorKeypress(e, RepeatKey);
    case memory::key::PadStickCentred:
    case memory::key::PadStickCentredToo:
      RepeatKey = 0;
      return false;
    case memory::key::PadRepeatUp:
      e.CursorUp();
      return true;
    case memory::key::PadRepeatDown:
      e.CursorDown();
      return true;
    default:
      break;
  }
  if (key >= 'a' && key <= 'z') JumpToLetter(e, static_cast<char32_t>(key));
  if (key >= 'A' && key <= 'Z') JumpToLetter(e, static_cast<char32_t>(key + 32));
  return false;
}

void FileCatalog::JumpToLetter(CoreEdit& e, char32_t letter) {
  const int64_t from = e.Line;
  e.FindNextStart(0, letter);
  if (e.Line != from) return;
  // None below the cursor: the search goes on from the top of the list.
  const char32_t upper = letter - 32;
  for (int64_t l = 0; l < from; l++) {
    const HRec h = e.ProcessHighlight(l, e.Content[static_cast<size_t>(l)]);
    if (!h.Data.Runes.empty() && (h.Data.Runes[0] == letter || h.Data.Runes[0] == upper)) {
      e.GotoLine(l);
      return;
    }
  }
}

void FileCatalog::OnMouseMove(CoreEdit& e, int64_t column, int64_t row) {
  kfmt::Printf("Mouse at (%d, %d)\n", column, row);
  if (row > 0 && row < 46) {
    const int64_t line = e.Voffset + row - 1;
    if (line < static_cast<int64_t>(e.Content.size())) {
      e.GotoLine(line);
      e.Display();
    }
  }
  e.MouseMoved = true;
}

void FileCatalog::OnMouseClick(CoreEdit& e, bool left, bool) {
  if (!left || e.MY == 0 || e.MY >= 46) return;
  const int64_t line = e.Voffset + static_cast<int64_t>(e.MY) - 1;
  if (line >= static_cast<int64_t>(e.Content.size())) return;
  e.GotoLine(line);
  // The click only queues a Return, so opening by mouse takes the same path as opening by key,
  // with the cursor already on the clicked line.
  Int->GetMemoryMap().KeyBufferAdd(Slot(), memory::key::Return);
}

std::pair<int32_t, bool> FileCatalog::GetRepeatKey() {
  const int64_t now = apple2helpers::GetClock().NowNanos();
  // A step is due once the stick has been held for RepeatStart and RepeatInterval has passed since
  // the last step. The clock counts nanoseconds and count() drops the unit, so both durations must
  // be in nanoseconds.
  if (RepeatKey == 0 || now - KeyDown < RepeatStart.count() || now - LastRepeat < RepeatInterval.count())
    return {0, false};
  LastRepeat = now;
  return {RepeatKey, true};
}

// The editor must stay alive until StopRepeat has returned, as the task uses it through a plain
// pointer.
void FileCatalog::StartRepeat(CoreEdit& e) {
  StopRepeat();
  repeat_ = std::jthread([this, target = &e](std::stop_token stop) {
    NameThisThread("catalog-repeat");
    // An exception that left the thread's function would end the whole program.
    try {
      Clock& clock = apple2helpers::GetClock();
      while (!stop.stop_requested()) {
        // The interval is slept in slices of kRepeatPoll, so a stop request is noticed soon and
        // the join does not take a full interval.
        const int64_t until = clock.NowNanos() + RepeatInterval.count();
        while (!stop.stop_requested() && clock.NowNanos() < until) clock.Sleep(kRepeatPoll);
        auto lock = target->Lock();
        // Asked again because the stop may have come while the task waited for the lock; without
        // this it would still move and redraw an editor that is closing.
        if (stop.stop_requested()) break;
        if (auto [key, due] = GetRepeatKey(); due) {
          OnEditorKeypress(*target, key);
          target->Display();
        }
      }
    } catch (...) {
      // A screen that went away under the task: the editor's own loop reports it.
    }
  });
}

// May be called at any time, even with no task started. The caller must not hold the editor's
// lock: the task may be waiting for it, and the join would never return.
void FileCatalog::StopRepeat() {
  repeat_.request_stop();
  if (repeat_.joinable()) repeat_.join();
}

void FileCatalog::Exit(CoreEdit& e) { e.Done(); }

void FileCatalog::Copy(CoreEdit& e) {
  if (!CopyList) CopyList.emplace();
  const files::FileDef* d = EntryAt(e);
  if (!d) return;
  if (d->Kind == files::FileDef::kFolder) {
    InfoPopup(e, "Copy", "\r\nCan't copy directory - yet");
    return;
  }
  // Copied because the code below changes path and goes on using the entry.
  const files::FileDef entry = *d;
  const std::shared_ptr<files::FileLayer> layer = files::Layer();
  // A file inside an image is read through a mount. The path switches to the mounted one, so the
  // read below and the next listing both use it.
  if (IsDiskPath(path)) {
    Result<std::string> mounted = layer->MountDSKImage(files::GetPath(path), files::GetFilename(path), 0);
    if (!mounted.Ok()) {
      InfoPopup(e, "Mount Image", "\r\nFailed.");
      return;
    }
    path = *mounted;
  }
  const std::string dir(utils::Trim(path, '/'));
  const std::string name = files::FullName(entry);
  Result<filerecord::FileRecord> rec = layer->ReadBytesViaProvider(dir, name, kMaxReaderBytes);
  if (!rec.Ok()) {
    InfoPopup(e, "Copy", "\r\nFailed to add file\r\n" + path + "/" + name + "\r\n" + rec.Err().Text());
    return;
  }
  // Paste writes under the record's own name and refuses an empty one, so a missing name is filled
  // in here. Records are stored by full path: copying the same file twice replaces the first copy.
  if (rec->FileName.empty()) {
    rec->FileName = name;
    rec->FilePath = dir;
  }
  (*CopyList)[FullName(entry)] = std::move(*rec);
  e.Changed = true;
  e.Done();
  InfoPopup(e, "Copy", "\r\nAdded file");
}

// Stops at the first failure. Files written before it stay, and the list is kept, so another try
// writes all of them again. The list is emptied only when everything went through.
void FileCatalog::Paste(CoreEdit& e) {
  if (!CopyList || CopyList->empty()) return;
  const std::shared_ptr<files::FileLayer> layer = files::Layer();
  for (const auto& [key, rec] : *CopyList) {
    kfmt::Printf("Copy %d bytes to %s/%s\n", rec.Content.size(), path, rec.FileName);
    // A name from an archive or a disk goes into the listed folder itself, never below or beside it.
    Error err = rec.FileName.empty() || rec.FileName.find('/') != std::string::npos
                    ? Error(files::kAccessDenied)
                    : layer->WriteBytesViaProvider(path, rec.FileName, rec.Content);
    if (err) {
      InfoPopup(e, "Paste", "\r\nFailed: " + rec.FileName);
      return;
    }
  }
  e.Changed = true;
  e.Done();
  CopyList.emplace();
  InfoPopup(e, "Paste", "\r\nOK");
}

// Takes two presses on the same entry. The first stores its full path in DelTarget, the second
// finds it there and deletes. A press on another entry arms that one instead; merely moving the
// cursor disarms nothing.
void FileCatalog::Delete(CoreEdit& e) {
  const files::FileDef* d = EntryAt(e);
  if (!d || d->Kind == files::FileDef::kFolder) return;
  const std::string target = FullName(*d);
  const std::string armed = DelTarget;
  DelTarget = target;
  if (armed != target) {
    // Shown at once, as the next listing would.
    if (!CopyList || CopyList->empty()) e.SubTitle = "Ctrl+D again to delete";
    return;
  }
  if (files::Layer()->DeleteViaProvider(target)) {
    InfoPopup(e, "Delete", "\r\nFailed.");
    return;
  }
  // Forgotten after success, so a later file of the same name needs two presses again. After a
  // failure it stays armed, and one press tries again.
  DelTarget.clear();
  e.Changed = true;
  e.Done();
  InfoPopup(e, "Delete", "\r\nOK.");
}

namespace {

// The catalog's box: the title and text in its top left cell, control codes of either only ever as CR and LF.
void DrawPopup(interfaces::Interpretable& ent, const std::string& title, const std::string& text) {
  // The window has fixed bounds, so the box lands in the same place whatever window was in use
  // before.
  apple2helpers::TextAddWindow(ent, "std", 0, 0, 79, 47);
  apple2helpers::SetFGColor(ent, 4);
  apple2helpers::SetBGColor(ent, 15);
  apple2helpers::TextDrawBox(ent, 5, 20, 70, 8, title, true, true);
  for (char32_t c : utils::DecodeUTF8(text)) apple2helpers::Put(ent, c);
  apple2helpers::TextUseWindow(ent, "std");
}

}  // namespace

// Waits for kPopupWait instead of a key, so the calling hook is held up for that second and no key
// is consumed.
void FileCatalog::InfoPopup(CoreEdit&, const std::string& title, const std::string& text) {
  DrawPopup(*Int, title, text);
  apple2helpers::GetClock().Sleep(kPopupWait);
}

std::optional<bool> FileCatalog::Ask(CoreEdit& e, const std::string& title, const std::string& text) {
  DrawPopup(*Int, "", title + "\r\n" + text);
  for (;;) {
    const int64_t key = e.GetCRTKey();
    // A restart is reported apart from both answers, so that a caller such as EjectDisk can back
    // out instead of taking it for a no.
    if (key < 0) return std::nullopt;
    if (key == 'y' || key == 'Y') return true;
    if (key == 'n' || key == 'N') return false;
  }
}

// Here a restart counts as no; callers that must tell the two apart use Ask.
bool FileCatalog::YesNoPopup(CoreEdit& e, const std::string& title, const std::string& text) {
  return Ask(e, title, text).value_or(false);
}

}  // namespace kestrodyn::editor
