// Host-file helpers: the user folder under $HOME, and text files that Logo
// and the shell write there.
#pragma once

#include <string>
#include <vector>

#include "base/error.h"

namespace kestrodyn::files {

// Whether the host path exists (the check is logged).
bool Exists(const std::string& hostpath);
// $HOME + "/" + name.
std::string GetUserDirectory(const std::string& name);
// $HOME/name/parts..., joined by "/"; parts that would climb out ("..", ".",
// empty, or holding a NUL) are dropped, so the path stays inside $HOME/name.
std::string GetUserPath(const std::string& name, const std::vector<std::string>& parts);
// Creates or replaces the file with text, or (append) adds text to the end
// of an existing one. Refused with "Invalid path" unless the path, links
// followed, lies inside the user folder $HOME/Kestrodyn.
Error WriteString(const std::string& hostpath, const std::string& text, bool append);
// Reads the cache object at path inside $HOME/Kestrodyn/FILECACHE (a BSON
// file record) and writes its content to the path's base name less a
// trailing ".obj" in the current folder; "Extract failed" when it cannot.
Error ExtractFromCache(const std::string& path);

}  // namespace kestrodyn::files
