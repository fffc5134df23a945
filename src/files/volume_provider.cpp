// Routing of paths to volumes.
#include "files/volume_provider.h"

#include "files/path.h"

namespace kestrodyn::files {

// Turns a path and name into a route: the provider that owns it, plus the path and name as that
// provider knows them. The operations on a file or folder go through Find and then call the same
// method on the routed provider, while listing the root gathers the entries of the sources itself.
// Named volumes are tried first, then the built-in set's folders, then the root provider. The
// three members are set here and not changed by the methods below, so routing itself needs no
// lock.
VolumeProvider::VolumeProvider(std::vector<std::pair<std::string, std::shared_ptr<FileProvider>>> volumes,
                               std::shared_ptr<BuiltinFileProvider> builtin, std::shared_ptr<FileProvider> root)
    : volumes_(std::move(volumes)), builtin_(std::move(builtin)), root_(std::move(root)) {}

// Fills out only when it returns true. Volume names are compared exactly, case included, and the
// first match in list order wins.
bool VolumeProvider::Find(const std::string& path, const std::string& name, Route& out) const {
  Result<std::vector<std::string>> parts = CheckedParts(path, "");
  if (!parts.Ok()) return false;
  std::string volume, rest;
  std::string file = name;
  if (parts->empty()) {
    // "local" given as the name alone names the volume's root.
    if (name.empty() || name.find('/') != std::string::npos) return false;
    volume = name;
    file.clear();
  } else {
    // With path "disk0/games/a" the volume is "disk0" and rest becomes "games/a"; name stays apart
    // in file.
    volume = parts->front();
    for (size_t i = 1; i < parts->size(); i++) rest += (rest.empty() ? "" : "/") + (*parts)[i];
  }
  for (const auto& [n, p] : volumes_) {
    if (n == volume) {
      out = {p, rest, file};
      return true;
    }
  }
  if (builtin_ && builtin_->TopFolders().count(volume)) {
    // The built-in set spans several top folders, so unlike a named volume it needs the folder
    // name kept at the front of the path.
    out = {builtin_, rest.empty() ? volume : volume + "/" + rest, file};
    return true;
  }
  if (!root_) return false;
  // The root provider gets the full path and the name as given. The emptied file must not be used
  // here, since the name is then an ordinary entry of the root.
  std::string whole;
  for (const std::string& part : *parts) whole += (whole.empty() ? "" : "/") + part;
  out = {root_, whole, name};
  return true;
}

bool VolumeProvider::Exists(const std::string& path, const std::string& name) {
  // Find refuses the root itself, so it is answered here, even without a root provider.
  if (NormalDir(path).empty() && name.empty()) return true;
  Route r;
  return Find(path, name, r) && r.provider->Exists(r.path, r.name);
}

Result<filerecord::FileRecord> VolumeProvider::GetFileContent(const std::string& path, const std::string& name,
                                                              size_t maxBytes) {
  Route r;
  if (!Find(path, name, r) || r.name.empty()) return Error(kNotFound);
  Result<filerecord::FileRecord> rec = r.provider->GetFileContent(r.path, r.name, maxBytes);
  // The volume knows only its inner path; callers expect the path they asked for.
  if (rec.Ok()) rec->FilePath = path;
  return rec;
}

Error VolumeProvider::SetFileContent(const std::string& path, const std::string& name,
                                     std::span<const uint8_t> data) {
  Route r;
  if (!Find(path, name, r) || r.name.empty()) return Error(kNotFound);
  if (r.provider->IsReadOnly()) return Error(kAccessDenied);
  return r.provider->SetFileContent(r.path, r.name, data);
}

Result<DirListing> VolumeProvider::DirFromBase(const std::string& path, const std::string& pattern) {
  // The root belongs to no single provider, so its listing is put together from the sources. The
  // pattern goes only to the root provider: volumes and built-in folders are listed whatever it
  // is.
  if (NormalDir(path).empty()) {
    DirListing out;
    auto add = [&](const std::string& n) {
      out.Dirs.push_back({.Name = n, .Path = "", .Kind = FileDef::kFolder, .Description = "<dir>"});
    };
    for (const auto& [n, p] : volumes_) add(n);
    if (builtin_)
      for (const std::string& n : builtin_->TopFolders()) add(n);
    if (root_) {
      // A root provider that fails to list is left out, and the volumes are still shown.
      if (Result<DirListing> own = root_->DirFromBase("", pattern); own.Ok()) {
        out.Dirs.insert(out.Dirs.end(), own->Dirs.begin(), own->Dirs.end());
        out.Files.insert(out.Files.end(), own->Files.begin(), own->Files.end());
      }
    }
    return out;
  }
  Route r;
  if (!Find(path, "", r)) return Error(kNotFound);
  Result<DirListing> listing = r.provider->DirFromBase(r.path, pattern);
  if (listing.Ok()) {
    for (FileDef& d : listing->Dirs) d.Path = path;
    for (FileDef& d : listing->Files) d.Path = path;
  }
  return listing;
}

Error VolumeProvider::MkDir(const std::string& path, const std::string& name) {
  Route r;
  // Both empty means a named volume's own root, which can be neither made nor deleted.
  if (!Find(path, name, r) || (r.path.empty() && r.name.empty())) return Error(kNotFound);
  if (r.provider->IsReadOnly()) return Error(kAccessDenied);
  return r.provider->MkDir(r.path, r.name);
}

Error VolumeProvider::Delete(const std::string& path, const std::string& name) {
  Route r;
  if (!Find(path, name, r) || (r.path.empty() && r.name.empty())) return Error(kNotFound);
  if (r.provider->IsReadOnly()) return Error(kAccessDenied);
  return r.provider->Delete(r.path, r.name);
}

Error VolumeProvider::MetaDataUpdate(const std::string& path, const std::string& name,
                                     const std::map<std::string, std::string>& meta) {
  Route r;
  if (!Find(path, name, r)) return Error(kFailed);
  return r.provider->MetaDataUpdate(r.path, r.name, meta);
}

Error VolumeProvider::Lock(const std::string& path, const std::string& name) {
  Route r;
  if (!Find(path, name, r)) return Error(kFailed);
  return r.provider->Lock(r.path, r.name);
}

Error VolumeProvider::Unlock(const std::string& path, const std::string& name) {
  Route r;
  if (!Find(path, name, r)) return Error(kFailed);
  return r.provider->Unlock(r.path, r.name);
}

}  // namespace kestrodyn::files
