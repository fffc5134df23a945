// Base folders, path checks and folder tests of the file commands.
#include "core/dialect/plus/dos_paths.h"

#include "core/dialect/core_function.h"
#include "core/dialect/plus/support.h"
#include "core/interfaces/interpretable.h"
#include "files/file_layer.h"
#include "files/file_meta.h"
#include "files/path.h"
#include "utils/text.h"

namespace kestrodyn::plus {

// Prepares and tests the path names that file commands use, and gives the working folder as a
// value where a command stands in an expression.
std::string BaseDir(interfaces::Interpretable& ent) {
  const std::string dir = ent.GetWorkDir();
  const size_t first = dir.find_first_not_of('/');
  // An empty path or one made only of slashes ends here, so both positions used below exist.
  if (first == std::string::npos) return {};
  // For "/a/b/" the first other character is at 1 and the last at 3, so 3 characters are kept:
  // "a/b".
  return dir.substr(first, dir.find_last_not_of('/') - first + 1);
}

bool PathOK(std::string_view full) { return files::CheckedParts(files::GetPath(full), files::GetFilename(full)).Ok(); }

bool IsFolder(files::FileLayer& layer, const std::string& full) {
  const std::string name = utils::LowerASCII(files::GetFilename(full));
  if (name.empty()) return true;
  // Decided by the extension alone, before the parent is listed, so such a name counts as a folder
  // even if no such file exists.
  if (files::GetInfo(files::GetExt(name)).first.Browsable) return true;
  for (const files::FileDef& d : layer.ReadDirViaProvider(files::GetPath(full), "*").Dirs)
    if (utils::LowerASCII(d.Name) == name) return true;
  return false;
}

bool GaveWorkDir(dialect::CoreFunction& fn, interfaces::Interpretable& ent) {
  if (!fn.Query) return false;
  PushString(fn, ent.GetWorkDir());
  return true;
}

}  // namespace kestrodyn::plus
