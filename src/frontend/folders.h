// Host folders the front end writes into (saves, screenshots).
#pragma once

#include <string>

#include "base/error.h"

namespace kestrodyn::frontend {

// Creates the folder and its missing parents with permissions 0755; an existing folder is fine.
Error MakeFolders(const std::string& path);

}  // namespace kestrodyn::frontend
