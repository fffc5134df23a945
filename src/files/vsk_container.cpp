// Product containers.
#include "files/vsk_container.h"

#include <random>

#include "disk/dsk_wrapper.h"
#include "files/dsk_file_provider.h"
#include "files/path.h"
#include "utils/text.h"

namespace kestrodyn::files {

namespace {

// Builds and reads containers on top of the zip provider, which does the archive work. One factory
// opens the bytes of an existing container and gives it an identity if it lacks one; the other
// makes a new container around a single file and writes it to the store as it grows. The startup
// name and the identity are read back as plain members on each call.
std::string NewIdentity() {
  static const char kHex[] = "0123456789abcdef";
  std::random_device rd;
  std::string out;
  for (int i = 0; i < 16; i++) {
    const unsigned byte = rd() & 0xFF;
    // High half first: byte 0xA3 adds "a", then "3".
    out += kHex[byte >> 4];
    out += kHex[byte & 15];
  }
  return out;
}

// Only a view: the string must outlive the call that uses it. A temporary passed within the same
// expression does.
std::span<const uint8_t> VskBytes(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

}  // namespace

VskContainer::VskContainer() = default;
VskContainer::~VskContainer() = default;

std::string VskContainer::GetStartup() {
  // Member lookup ignores case, so this also finds the "BOOT.INI" written below.
  Result<filerecord::FileRecord> ini = GetFileContent("", "boot.ini");
  if (!ini.Ok()) return "";
  const std::string text(ini->Content.begin(), ini->Content.end());
  for (std::string line : utils::SplitLines(text)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.starts_with("start=")) return line.substr(6);
  }
  return "";
}

std::string VskContainer::Identity() {
  Result<filerecord::FileRecord> id = GetFileContent("", kVskIdentityMember);
  return id.Ok() ? std::string(id->Content.begin(), id->Content.end()) : "";
}

Result<std::shared_ptr<VskContainer>> NewVskContainer(const filerecord::FileRecord& record, const std::string& path) {
  std::shared_ptr<VskContainer> c(new VskContainer());
  c->path_ = path;
  if (Error err = c->Load(record.Content)) return err;
  if (!c->Exists("", kVskIdentityMember))
    if (Error err = c->SetFileContent("", kVskIdentityMember, VskBytes(NewIdentity()))) return err;
  return c;
}

Result<std::shared_ptr<VskContainer>> NewVskContainerFromFile(FileStore& store, const filerecord::FileRecord& record,
                                                            const std::string& path) {
  std::shared_ptr<VskContainer> c(new VskContainer());
  c->path_ = path;
  // Loading no bytes cannot fail, and it gives the archive object that later rebuilds replace.
  c->Load({});
  std::string name = record.FileName;
  std::vector<uint8_t> content = record.Content;
  if (content.size() == 143360) {
    std::shared_ptr<disk::Nibbler> none = dummyNibbler();
    Result<std::shared_ptr<disk::DSKWrapper>> image = disk::NewDSKWrapperBin(none, content, name);
    if (image.Ok() && (*image)->Format.ID != disk::DF_NONE) {
      content = (*image)->Nibblize();
      const std::string ext = GetExt(name);
      // The extra 1 drops the dot: "game.dsk" with extension "dsk" keeps 8 - 3 - 1 = 4 characters
      // and becomes "game.nib".
      name = (ext.empty() ? name : name.substr(0, name.size() - ext.size() - 1)) + ".nib";
    }
  }
  c->SetSaver([&store, path](std::span<const uint8_t> bytes) {
    return store.WriteBytesViaProvider(GetPath(path), GetFilename(path), bytes);
  });
  // Built after the possible renaming, so that the start line names the member really stored.
  const std::string ini = "\n[Boot]\nstart=" + name + "\n";
  Error err = c->SetFileContent("", kVskIdentityMember, VskBytes(NewIdentity()));
  if (!err) err = c->SetFileContent("", "BOOT.INI", VskBytes(ini));
  if (!err) err = c->SetFileContent("", name, content);
  // The saver holds a reference to store, so it must not stay in the returned container. Later
  // changes remain in memory until a new saver is set.
  c->SetSaver(nullptr);
  if (err) return err;
  return c;
}

}  // namespace kestrodyn::files
