// The file layer's provider operations, overlays, disk volumes and hooks.
#include "files/file_layer.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string_view>

#include "core/settings/settings.h"
#include "disk/dsk_wrapper.h"
#include "files/builtin_file_provider.h"
#include "files/disk_image_files.h"
#include "files/path.h"
#include "files/project_file_provider.h"
#include "files/volume_provider.h"
#include "files/vsk_container.h"
#include "files/zip_file_provider.h"
#include "fmt/kfmt.h"
#include "log/klog.h"
#include "utils/text.h"

namespace kestrodyn::files {

namespace {

// Routes file operations on a folder and a name to the provider that should serve them. Reads and
// writes normalise the path, check it, ask Cover for a mounted overlay, and otherwise work through
// ActiveProviders, which picks a provider set from the mode flags. MountArchive builds on the read
// path and gives the archive a saver that returns through the write path. mu_ guards the sets,
// overlays and hooks just long enough to copy or change them, so providers and callbacks run
// without it; completion listings have their own lock and cache.
std::string HomeFolder(const std::string& given) {
  if (!given.empty()) return given;
  // An unset HOME gives a null pointer, which must be tested before it becomes a string. Unset and
  // empty both end as ".", making the user folder "./Kestrodyn".
  const char* home = std::getenv("HOME");
  return home && *home ? home : ".";
}

// Lights the first drive while it lives.
struct Light {
  FileLayer& layer;
  // The destructor turns the light off on every way out of the scope, early error returns
  // included. Both calls run the registered callbacks, so no lock on mu_ may be held here.
  explicit Light(FileLayer& l) : layer(l) { layer.SetLED0(true); }
  ~Light() { layer.SetLED0(false); }
};

// The local volume's name, under which the user knows its files.
constexpr std::string_view kLocalVolume = "/local";

// A host failure names the host path of the file; the user is shown its path in the local volume instead.
Error WithUserPaths(const Error& err, const std::string& hostRoot) {
  std::string text = err.Text();
  // With the root "/home/u/Kestrodyn", "open /home/u/Kestrodyn/a.txt: denied" becomes "open
  // /local/a.txt: denied". Every occurrence is replaced, since a message may name two paths.
  for (size_t at = text.find(hostRoot); at != std::string::npos; at = text.find(hostRoot, at)) {
    const size_t end = at + hostRoot.size();
    // The match must end at the end of the text, a "/" or a ":". Otherwise a sibling such as
    // "/home/u/Kestrodyn2" would turn into "/local2".
    if (end < text.size() && text[end] != '/' && text[end] != ':') {
      at = end;
      continue;
    }
    text.replace(at, hostRoot.size(), kLocalVolume);
    // The search resumes behind the inserted name; a host root that is itself "/local" would
    // otherwise match again forever.
    at += kLocalVolume.size();
  }
  return Error(text);
}

}  // namespace

// Members are initialised in the order the class declares them, so userFolder_ must stay declared
// ahead of local_, which is built from it.
FileLayer::FileLayer(Options options)
    : dskp0(std::make_shared<DSKFileProvider>("Disk 0")),
      dskp1(std::make_shared<DSKFileProvider>("Disk 1")),
      clock_(options.clock ? options.clock : &SystemClock()),
      userFolder_(HomeFolder(options.home) + "/Kestrodyn"),
      local_(std::make_shared<LocalFileProvider>(userFolder_)),
      builtin_(std::make_shared<BuiltinFileProvider>()) {
  // One volume root is shared by three sets, and SetProject reuses the same disk providers, so an
  // image put into a drive shows up whichever set is active.
  auto volumes = std::make_shared<VolumeProvider>(
      std::vector<std::pair<std::string, std::shared_ptr<FileProvider>>>{
          {"local", local_}, {"disk0", dskp0}, {"disk1", dskp1}},
      builtin_);
  sets_[SetKind::User] = {volumes};
  sets_[SetKind::System] = {volumes};
  sets_[SetKind::EBOOT] = {volumes};
  // The entry must exist even while empty: ActiveProviders looks sets up with at(), which throws
  // for a missing key.
  sets_[SetKind::Project] = {};
  InstallDiskImageFiles();
}

FileLayer::~FileLayer() = default;

void FileLayer::SetProviders(SetKind kind, std::vector<std::shared_ptr<FileProvider>> providers) {
  std::lock_guard lock(mu_);
  sets_[kind] = std::move(providers);
}

std::vector<std::shared_ptr<FileProvider>> FileLayer::ActiveProviders() const {
  SetKind kind = SetKind::User;
  if (EBOOT.load(std::memory_order_relaxed)) {
    kind = SetKind::EBOOT;
  } else if (System.load(std::memory_order_relaxed)) {
    kind = SetKind::System;
  } else if (Project.load(std::memory_order_relaxed)) {
    kind = SetKind::Project;
  }
  std::lock_guard lock(mu_);
  // Returns a copy, whose shared pointers keep the providers alive for the caller even if
  // SetProviders or SetProject replaces the set meanwhile.
  return sets_.at(kind);
}

std::string FileLayer::SetProject(const std::string& name) {
  if (name.empty()) {
    // Only the flag changes; the old project's set stays in the map, unselected, until the next
    // project replaces it.
    Project.store(false, std::memory_order_relaxed);
    return {};
  }
  auto project = std::make_shared<VolumeProvider>(
      std::vector<std::pair<std::string, std::shared_ptr<FileProvider>>>{
          {"userdata", local_}, {"disk0", dskp0}, {"disk1", dskp1}},
      builtin_, std::make_shared<ProjectFileProvider>(name));
  {
    std::lock_guard lock(mu_);
    sets_[SetKind::Project] = {std::move(project)};
  }
  // Raised after the set is in place. The other way round, a caller could pick the Project set
  // while it is still empty or holds the previous project.
  Project.store(true, std::memory_order_relaxed);
  return kProjectFilesNotServed;
}

void FileLayer::Mount(const std::string& path, std::shared_ptr<FileProvider> provider) {
  std::lock_guard lock(mu_);
  overlays_[NormalDir(path)] = std::move(provider);
}

void FileLayer::Unmount(const std::string& path) {
  std::lock_guard lock(mu_);
  overlays_.erase(NormalDir(path));
}

// Finds an overlay mounted at exactly this path; Cover is the lookup that also accepts folders
// beneath it.
std::shared_ptr<FileProvider> FileLayer::Overlay(const std::string& path) const {
  std::lock_guard lock(mu_);
  auto it = overlays_.find(NormalDir(path));
  return it == overlays_.end() ? nullptr : it->second;
}

// Picks the deepest overlay at or above the folder, which must already be normalised like the
// keys. With "local/a.zip" and "local/a.zip/b.zip" mounted, "local/a.zip/b.zip/c" yields the
// second with the inner path "c". With no match the overlay is null and the path is the whole
// folder.
FileLayer::Target FileLayer::Cover(const std::string& dir) const {
  std::lock_guard lock(mu_);
  Target best{nullptr, dir};
  size_t bestLen = 0;
  for (const auto& [key, provider] : overlays_) {
    // An overlay keyed by the empty root path is never chosen, and a key shorter than the best so
    // far cannot win.
    if (key.empty() || key.size() < bestLen) continue;
    if (dir == key) {
      best = {provider, ""};
      bestLen = key.size();
    } else if (dir.size() > key.size() && dir.starts_with(key) && dir[key.size()] == '/') {
      best = {provider, dir.substr(key.size() + 1)};
      bestLen = key.size();
    }
  }
  return best;
}

void FileLayer::Log(std::string_view code, const std::string& text) {
  if (settings::DONTLOG.load(std::memory_order_relaxed)) return;
  // The hook is copied under the lock and called after it is released. mu_ is not recursive, so a
  // hook that called back into the layer would otherwise deadlock.
  LogHook hook;
  {
    std::lock_guard lock(mu_);
    hook = logHook_;
  }
  if (hook) hook(code, text);
}

void FileLayer::SetLogHook(LogHook hook) {
  std::lock_guard lock(mu_);
  logHook_ = std::move(hook);
}

void FileLayer::SetBlinkenCallbacks(int slot, BlinkenCallback led0, BlinkenCallback led1) {
  // Slots run from 0 to 9; any other number is ignored without an error.
  if (slot < 0 || slot >= kSlots) return;
  std::lock_guard lock(mu_);
  blinken0_[static_cast<size_t>(slot)] = std::move(led0);
  blinken1_[static_cast<size_t>(slot)] = std::move(led1);
}

void FileLayer::SetLED0(bool on) {
  std::array<BlinkenCallback, kSlots> calls;
  {
    std::lock_guard lock(mu_);
    // Copied for the same reason as the log hook: a callback may replace the callbacks while the
    // loop runs.
    calls = blinken0_;
  }
  for (const BlinkenCallback& c : calls)
    if (c) c(on);
}

Result<filerecord::FileRecord> FileLayer::ReadBytesViaProvider(const std::string& path, const std::string& file,
                                                               size_t maxBytes) {
  const std::string dir = NormalDir(path), name = utils::LowerASCII(file);
  if (Result<std::vector<std::string>> parts = CheckedParts(dir, name); !parts.Ok()) return parts.Err();
  // Stands as the answer when the active set has no providers.
  Result<filerecord::FileRecord> out = Error(kNotFound);
  if (Target t = Cover(dir); t.overlay) {
    out = t.overlay->GetFileContent(t.path, name, maxBytes);
  } else {
    // Keeps the first failure that says more than "not found". If one provider denies access and
    // the next lacks the file, the caller hears of the denial.
    Error first;
    for (const std::shared_ptr<FileProvider>& p : ActiveProviders()) {
      out = p->GetFileContent(dir, name, maxBytes);
      if (out.Ok()) break;
      if (!first && out.Err().Text() != kNotFound) first = out.Err();
    }
    if (!out.Ok() && first) out = first;
  }
  if (!out.Ok()) {
    // The log keeps the host path; only the returned error is rewritten for the user.
    klog::Printf("Read %s/%s failed: %s", dir, name, out.Err().Text());
    return WithUserPaths(out.Err(), local_->Root().string());
  }
  // The record is labelled with the caller's full folder, not the path within an overlay, and its
  // read position starts at the beginning.
  out->FilePath = dir;
  out->FileName = name;
  out->PositionRead = 0;
  Log("UFR", dir + "/" + name);
  return out;
}

Error FileLayer::WriteBytesViaProvider(const std::string& path, const std::string& file,
                                       std::span<const uint8_t> bytes) {
  Light light(*this);
  const std::string dir = NormalDir(path), name = utils::LowerASCII(file);
  if (Result<std::vector<std::string>> parts = CheckedParts(dir, name); !parts.Ok()) return parts.Err();
  // Remains the result when the active set holds no writable provider.
  Error err(kAccessDenied);
  if (Target t = Cover(dir); t.overlay) {
    err = t.overlay->SetFileContent(t.path, name, bytes);
  } else {
    for (const std::shared_ptr<FileProvider>& p : ActiveProviders()) {
      if (p->IsReadOnly()) continue;
      // Only the first writable provider is tried, and its failure is final. Reads go on to the
      // next provider, but a write that did so could land in a different place.
      err = p->SetFileContent(dir, name, bytes);
      break;
    }
  }
  if (err) {
    klog::Printf("Write %s/%s failed: %s", dir, name, err.Text());
    return WithUserPaths(err, local_->Root().string());
  }
  klog::Printf("Wrote %s/%s", dir, name);
  Log("UFW", dir + "/" + name);
  return {};
}

Result<std::shared_ptr<ZipFileProvider>> FileLayer::MountArchive(const std::string& path) {
  const std::string dir(utils::Trim(path, '/'));
  Result<filerecord::FileRecord> rec = ReadBytesViaProvider(GetPath(dir), GetFilename(dir), kMaxArchiveBytes + 1);
  if (!rec.Ok()) return rec.Err();
  Result<std::shared_ptr<ZipFileProvider>> zip = Error(kNotFound);
  // The path keeps the caller's case here, so the extension is lowered before the comparison:
  // "GAME.VSK" is a container too.
  if (utils::LowerASCII(GetExt(dir)) == "vsk") {
    Result<std::shared_ptr<VskContainer>> v = NewVskContainer(*rec, dir);
    zip = v.Ok() ? Result<std::shared_ptr<ZipFileProvider>>(*v) : Result<std::shared_ptr<ZipFileProvider>>(v.Err());
  } else {
    zip = NewZipProvider(*rec, dir);
  }
  if (!zip.Ok()) return zip.Err();
  // The layer owns its overlays, so it outlives their saver.
  (*zip)->SetSaver([this, dir](std::span<const uint8_t> bytes) {
    return WriteBytesViaProvider(GetPath(dir), GetFilename(dir), bytes);
  });
  // Mounted only once the saver is set, so no change made through the overlay can miss being
  // written back.
  Mount(dir, *zip);
  return zip;
}

void FileLayer::Automount(const std::string& dir) {
  const std::string ext = GetExt(dir);
  // A folder already covered is left alone; mounting again would reread the archive and replace
  // its overlay on every lookup. The extension needs no lowering because the caller passes a
  // normalised folder.
  if ((ext != "zip" && ext != "vsk") || Cover(dir).overlay) return;
  if (MountArchive(dir).Ok()) kfmt::Printf("*** AUTOMOUNT: %s\n", dir);
}

bool FileLayer::ExistsViaProvider(const std::string& path, const std::string& file) {
  const std::string dir = NormalDir(path), name = utils::LowerASCII(file);
  if (!CheckedParts(dir, name).Ok()) return false;
  if (dir.empty() && name.empty()) return true;
  // Has to come before Cover, so that an archive mounted just now answers this very lookup. A
  // failed mount is not reported; the lookup carries on with the providers.
  Automount(dir);
  if (Target t = Cover(dir); t.overlay) return t.overlay->Exists(t.path, name);
  for (const std::shared_ptr<FileProvider>& p : ActiveProviders())
    if (p->Exists(dir, name)) return true;
  return false;
}

Error FileLayer::MkdirViaProvider(const std::string& path) {
  const std::string full = NormalDir(path);
  // The last component is what gets created: "local/games/new" splits into "local/games" and
  // "new". The overlay lookup therefore concerns the parent.
  const std::string dir = GetPath(full), name = GetFilename(full);
  if (Result<std::vector<std::string>> parts = CheckedParts(dir, name); !parts.Ok()) return parts.Err();
  if (Target t = Cover(dir); t.overlay) return t.overlay->MkDir(t.path, name);
  for (const std::shared_ptr<FileProvider>& p : ActiveProviders())
    if (!p->IsReadOnly()) return p->MkDir(dir, name);
  return Error(kAccessDenied);
}

Error FileLayer::DeleteViaProvider(const std::string& path) {
  const std::string full = NormalDir(path);
  const std::string dir = GetPath(full), name = GetFilename(full);
  if (Result<std::vector<std::string>> parts = CheckedParts(dir, name); !parts.Ok()) return parts.Err();
  for (const std::shared_ptr<FileProvider>& p : ActiveProviders())
    if (!p->IsReadOnly()) return p->Delete(dir, name);
  // Reached when no active provider is writable.
  return Error(kAccessDenied);
}

std::pair<DirListing, bool> FileLayer::List(const std::string& dir, const std::string& pattern) {
  if (!CheckedParts(dir).Ok()) return {{}, false};
  std::vector<std::shared_ptr<FileProvider>> providers;
  std::string inner = dir;
  if (Target t = Cover(dir); t.overlay) {
    providers = {t.overlay};
    inner = t.path;
  } else {
    providers = ActiveProviders();
  }
  DirListing out;
  // Becomes true once one provider can read the folder, which tells an empty folder from an
  // unreadable one. Providers that fail are skipped.
  bool ok = false;
  std::set<std::string> dirs, files;
  for (const std::shared_ptr<FileProvider>& p : providers) {
    Result<DirListing> l = p->DirFromBase(inner, pattern);
    if (!l.Ok()) continue;
    ok = true;
    // The first provider to offer a name wins. Folders are compared by Name but files by FullName,
    // so "a.txt" and "a.dat" both stay.
    for (FileDef& d : l->Dirs)
      if (dirs.insert(d.Name).second) out.Dirs.push_back(std::move(d));
    for (FileDef& f : l->Files)
      if (files.insert(FullName(f)).second) out.Files.push_back(std::move(f));
  }
  std::sort(out.Dirs.begin(), out.Dirs.end(), [](const FileDef& a, const FileDef& b) { return a.Name < b.Name; });
  std::sort(out.Files.begin(), out.Files.end(),
            [](const FileDef& a, const FileDef& b) { return FullName(a) < FullName(b); });
  return {std::move(out), ok};
}

DirListing FileLayer::ReadDirViaProvider(const std::string& path, const std::string& pattern) {
  const std::string dir = NormalDir(path);
  // The readable flag is dropped here, so a folder that no provider can read looks like an empty
  // one.
  DirListing out = List(dir, utils::LowerASCII(pattern)).first;
  if (!dir.empty() && (out.Dirs.empty() || out.Dirs.front().Name != ".."))
    out.Dirs.push_back({.Name = "..", .Path = dir, .Kind = FileDef::kFolder, .Size = 0, .Description = "<dir>"});
  return out;
}

Error FileLayer::MetaUpdateViaProvider(const std::string& path, const std::string& file,
                                       const std::map<std::string, std::string>& meta) {
  const std::string dir = NormalDir(path), name = utils::LowerASCII(file);
  if (Result<std::vector<std::string>> parts = CheckedParts(dir, name); !parts.Ok()) return parts.Err();
  // The first provider that accepts the change ends the search; the errors of the others are
  // folded into kFailed.
  for (const std::shared_ptr<FileProvider>& p : ActiveProviders())
    if (!p->MetaDataUpdate(dir, name, meta)) return {};
  return Error(kFailed);
}

Error FileLayer::LockViaProvider(const std::string& path, const std::string& file) {
  const std::string dir = NormalDir(path), name = utils::LowerASCII(file);
  // A refused path reports kFailed, as do all other lock failures, rather than the path check's
  // own error.
  if (!CheckedParts(dir, name).Ok()) return Error(kFailed);
  if (Target t = Cover(dir); t.overlay) return t.overlay->Lock(t.path, name) ? Error(kFailed) : Error();
  for (const std::shared_ptr<FileProvider>& p : ActiveProviders())
    if (!p->Lock(dir, name)) return {};
  return Error(kFailed);
}

Error FileLayer::UnlockViaProvider(const std::string& path, const std::string& file) {
  Light light(*this);
  const std::string dir = NormalDir(path), name = utils::LowerASCII(file);
  if (!CheckedParts(dir, name).Ok()) return Error(kFailed);
  if (Target t = Cover(dir); t.overlay) return t.overlay->Unlock(t.path, name) ? Error(kFailed) : Error();
  // Nothing here records which provider took the lock, so they are asked in turn until one
  // releases it.
  for (const std::shared_ptr<FileProvider>& p : ActiveProviders())
    if (!p->Unlock(dir, name)) return {};
  return Error(kFailed);
}

Error FileLayer::CopyFileViaProviders(const std::string& source, const std::string& destination) {
  // The whole file passes through memory. Each side finds its own overlay or provider, so a copy
  // can cross between an archive and a volume.
  Result<filerecord::FileRecord> rec = ReadBytesViaProvider(GetPath(source), GetFilename(source));
  if (!rec.Ok()) return rec.Err();
  return WriteBytesViaProvider(GetPath(destination), GetFilename(destination), rec->Content);
}

Completions FileLayer::GetCompletions(const std::string& path) {
  // "/local/Ga" splits into the base "/local/" and the prefix "ga"; without a slash the whole text
  // is the prefix.
  const size_t slash = path.rfind('/');
  const std::string base = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string prefix = utils::LowerASCII(slash == std::string::npos ? path : path.substr(slash + 1));
  kfmt::Printf("Base: [%s], Prefix: [%s]\n", base, prefix);
  // The prefix is not part of the key, so typing further letters of a name reuses the folder's
  // listing.
  const std::string key = utils::LowerASCII(base);
  const int64_t now = clock_->NowNanos();
  DirListing listing;
  bool ok = false, cached = false;
  {
    std::lock_guard lock(cacheMu_);
    auto it = completionCache_.find(key);
    // An entry serves for less than 60 seconds; at exactly 60 it is listed afresh.
    if (it != completionCache_.end() && now - it->second.at < kCompletionCacheNanos) {
      listing = it->second.listing;
      ok = it->second.ok;
      cached = true;
    }
  }
  if (!cached) {
    // Listing runs without cacheMu_, so a slow provider does not hold up other completions. Two
    // callers may list the same folder at once, and the later one's result stays.
    auto [fresh, readable] = List(NormalDir(key), "*.*");
    std::lock_guard lock(cacheMu_);
    // Unreadable folders are cached too, which spares asking the providers again at each
    // keystroke.
    completionCache_[key] = {now, fresh, readable};
    listing = std::move(fresh);
    ok = readable;
  }
  Completions out;
  if (!ok) return out;
  auto full = [&](const std::string& name) {
    std::string p = base + "/" + name;
    // Joining "/local/" and "games" gives "/local//games", reduced here to "/local/games". With an
    // empty base the result still gains a leading "/".
    for (size_t at; (at = p.find("//")) != std::string::npos;) p.erase(at, 1);
    return p;
  };
  for (const FileDef& d : listing.Dirs)
    if (utils::LowerASCII(d.Name).starts_with(prefix)) out.Dirs.push_back(full(d.Name));
  for (const FileDef& f : listing.Files)
    if (utils::LowerASCII(FullName(f)).starts_with(prefix)) out.Files.push_back(full(FullName(f)));
  std::sort(out.Dirs.begin(), out.Dirs.end());
  std::sort(out.Files.begin(), out.Files.end());
  return out;
}

Result<std::string> FileLayer::MountDSKImage(const std::string& path, const std::string& file, int drive) {
  if (drive != 0 && drive != 1) return Error("Bad disk number");
  Result<filerecord::FileRecord> rec = ReadBytesViaProvider(path, file);
  if (!rec.Ok()) return rec.Err();
  // Mounted to read its files: no nibble store.
  Result<std::shared_ptr<disk::DSKWrapper>> image =
      disk::NewDSKWrapperBin(nullptr, std::move(rec->Content), rec->FileName);
  if (!image.Ok()) return image.Err();
  (drive == 0 ? dskp0 : dskp1)->SetPack(*image);
  return std::string(drive == 0 ? "/disk0/" : "/disk1/");
}

namespace {

// A function-local static is built on first use, so the layer can be requested while other globals
// are still being initialised.
std::mutex& LayerMu() {
  static std::mutex mu;
  return mu;
}
// Hands out a reference to the shared pointer itself, so the caller must hold LayerMu for as long
// as it uses it.
std::shared_ptr<FileLayer>& TheLayer() {
  static std::shared_ptr<FileLayer> layer;
  return layer;
}

}  // namespace

std::shared_ptr<FileLayer> Layer() {
  std::lock_guard lock(LayerMu());
  // Creation happens under the lock, so two first callers get the same layer. The constructor must
  // not call Layer, which would deadlock.
  if (!TheLayer()) TheLayer() = std::make_shared<FileLayer>(FileLayer::Options{});
  return TheLayer();
}

void SetLayer(std::shared_ptr<FileLayer> layer) {
  std::lock_guard lock(LayerMu());
  // Callers that hold the previous layer keep it alive. Installing a null pointer makes the next
  // Layer call build a default one.
  TheLayer() = std::move(layer);
}

}  // namespace kestrodyn::files
