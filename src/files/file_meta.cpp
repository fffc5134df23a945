// The file-type table and its queries.
#include "files/file_meta.h"

#include <algorithm>
#include <functional>

#include "utils/text.h"

namespace kestrodyn::files {

namespace {

// Answers questions about file types from one fixed table. Code, Launched and Disk fill in the
// fields that similar rows share, and Table builds the rows once for the process. GetInfo looks up
// a single extension, and the preferred extension and the yes/no queries rest on it. The category
// lists go through Select, which filters and sorts copies, while the pattern and disk lists keep
// the table's own order.
FileMeta Code(const char* ext, const char* description, const char* dialect, const char* saveExt) {
  return {.Ext = ext, .Description = description, .Dialect = dialect, .System = "apple2", .SaveExt = saveExt,
          .Plain = true};
}

FileMeta Launched(const char* ext, const char* description, const char* command, bool plain) {
  return {.Ext = ext,
          .Description = description,
          .Dialect = "fp",
          .Launcher = std::string("@") + command + "{\"%f\"}\r\n",
          .System = "apple2",
          .SaveExt = ext,
          .Plain = plain};
}

// Disk rows are both Binary and Bootable, and the second flag is what keeps them out of GetTypeBin
// and GetTypeAll.
FileMeta Disk(const char* ext, const char* description, bool browsable) {
  return {.Ext = ext, .Description = description, .Bootable = true, .System = "apple2", .Binary = true,
          .Browsable = browsable};
}

const std::vector<FileMeta>& Table() {
  // Extensions must be lower case, or GetInfo cannot find them, and unique, since it stops at the
  // first match. Moving a row also changes the output of GetPatternAll and GetExtensionsDisk.
  static const std::vector<FileMeta> rows = {
      Code("a", "Applesoft BASIC", "fp", "apl"),
      Code("apl", "Applesoft BASIC", "fp", "apl"),
      Code("i", "Integer BASIC", "int", "int"),
      Code("int", "Integer BASIC", "int", "int"),
      Code("l", "Logo", "logo", "lgo"),
      Code("lgo", "Logo", "logo", "lgo"),
      Code("z", "Shell script", "shell", "bat"),
      Code("bat", "Shell script", "shell", "bat"),
      {.Ext = "s", .Description = "Binary data", .Binary = true},
      {.Ext = "bin", .Description = "Binary data", .Binary = true},
      {.Ext = "d", .Description = "Data", .Plain = true},
      {.Ext = "dat", .Description = "Data", .Plain = true},
      {.Ext = "t", .Description = "Text", .Plain = true},
      {.Ext = "txt", .Description = "Text", .Plain = true},
      Disk("dsk", "Disk image", true),
      Disk("do", "Disk image (DOS order)", true),
      Disk("po", "Disk image (ProDOS order)", true),
      Disk("nib", "Nibble disk image", false),
      {.Ext = "png", .Description = "PNG image", .Binary = true, .Visual = true},
      {.Ext = "jpg", .Description = "JPEG image", .Binary = true, .Visual = true},
      {.Ext = "wav", .Description = "WAV audio", .Binary = true, .Audio = true},
      Launched("asm", "6502 Assembly", "asm.build", true),
      Launched("frz", "Frozen state", "system.thaw", false),
      Launched("rec", "Recording", "video.play", false),
      {.Ext = "zip", .Description = "Compressed file system", .Browsable = true},
      {.Ext = "vsk", .Description = "Product container", .Browsable = true},
      {.Ext = "pre", .Description = "Presentation file", .Plain = true},
  };
  return rows;
}

std::vector<FileMeta> Select(const std::function<bool(const FileMeta&)>& keep) {
  std::vector<FileMeta> out;
  for (const FileMeta& m : Table())
    if (keep(m)) out.push_back(m);
  // Longer extensions come first and equal lengths go alphabetically, so "apl" precedes "lgo" and
  // both precede "a".
  std::sort(out.begin(), out.end(), [](const FileMeta& a, const FileMeta& b) {
    return a.Ext.size() != b.Ext.size() ? a.Ext.size() > b.Ext.size() : a.Ext < b.Ext;
  });
  return out;
}

}  // namespace

std::pair<FileMeta, bool> GetInfo(const std::string& ext) {
  const std::string lower = utils::LowerASCII(ext);
  for (const FileMeta& m : Table())
    if (m.Ext == lower) return {m, true};
  // An unknown or empty extension gives a default FileMeta, with false to tell it from a real row.
  return {FileMeta{}, false};
}

std::vector<FileMeta> GetTypeBin() {
  // Pictures, sound and disk images carry Binary as well, so they have to be excluded by their own
  // flags.
  return Select([](const FileMeta& m) { return m.Binary && !m.Audio && !m.Visual && !m.Bootable; });
}

std::vector<FileMeta> GetTypeAll() {
  return Select([](const FileMeta& m) { return !m.Audio && !m.Visual && !m.Bootable; });
}

std::vector<FileMeta> GetTypeCode() {
  // Launched rows count as code too, because they are given the "fp" dialect.
  return Select([](const FileMeta& m) { return !m.Dialect.empty(); });
}

// Builds one pattern that starts "*.(a|apl|i|int" and ends "|vsk|pre)".
std::string GetPatternAll() {
  std::string out = "*.(";
  for (size_t i = 0; i < Table().size(); i++) {
    if (i > 0) out += '|';
    out += Table()[i].Ext;
  }
  return out + ")";
}

std::vector<std::string> GetExtensionsDisk() {
  std::vector<std::string> out;
  for (const FileMeta& m : Table())
    if (m.Bootable) out.push_back(m.Ext);
  return out;
}

std::string GetPreferredExt(const std::string& ext) {
  auto [m, found] = GetInfo(ext);
  // "a" becomes "apl". An extension that is unknown or has no SaveExt comes back exactly as given,
  // case included: "PNG" stays "PNG".
  return found && !m.SaveExt.empty() ? m.SaveExt : ext;
}

// For an unknown extension these three report the default value of the FileMeta field, with no
// sign that the lookup failed.
bool IsPlain(const std::string& ext) { return GetInfo(ext).first.Plain; }
bool IsBinary(const std::string& ext) { return GetInfo(ext).first.Binary; }
bool IsBootable(const std::string& ext) { return GetInfo(ext).first.Bootable; }

}  // namespace kestrodyn::files
