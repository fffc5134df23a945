// Creating a folder with its parents.
#include "frontend/folders.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace kestrodyn::frontend {

// Makes each prefix of the path in turn, parents first: "a/b" tries "a", then "a/b".
Error MakeFolders(const std::string& path) {
  if (path.empty()) return Error("no folder");
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i < path.size() && path[i] != '/') continue;
    const std::string part = path.substr(0, i);
    if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return Error(part + ": " + std::strerror(errno));
  }
  // mkdir also gives EEXIST for a plain file of that name, so this stat is what tells a folder
  // from one.
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return Error(path + ": not a folder");
  return {};
}

}  // namespace kestrodyn::frontend
