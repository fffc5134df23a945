// The file-type table: what each extension holds, which language runs it,
// how it is launched and saved.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace kestrodyn::files {

struct FileMeta {
  std::string Ext{};  // without the "."
  std::string Description{};
  std::string Dialect{};   // short name of the language that runs it; "" for data
  std::string Launcher{};  // a command line with "%f" for the file's path
  bool Bootable = false;
  std::string System{};
  std::string SaveExt{};  // the extension a program of this type is saved under
  bool Plain = false;
  bool Binary = false;
  bool Audio = false;
  bool Visual = false;
  bool Browsable = false;
};

// The row of an extension (any case); an empty row and false without one.
std::pair<FileMeta, bool> GetInfo(const std::string& ext);
// Sorted longer extensions first, equal lengths in byte order.
// GetTypeBin: Binary and not Audio, Visual or Bootable.
std::vector<FileMeta> GetTypeBin();
// Every row that is not Audio, Visual or Bootable.
std::vector<FileMeta> GetTypeAll();
// The rows with a Dialect.
std::vector<FileMeta> GetTypeCode();
// "*.(" + every extension joined with "|" + ")".
std::string GetPatternAll();
// The extensions of the Bootable rows (the disk images).
std::vector<std::string> GetExtensionsDisk();
// The SaveExt of the row; the extension itself when it has none.
std::string GetPreferredExt(const std::string& ext);
bool IsPlain(const std::string& ext);
bool IsBinary(const std::string& ext);
bool IsBootable(const std::string& ext);

}  // namespace kestrodyn::files
