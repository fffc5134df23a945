// File-name patterns of the disk catalogs: "*" stands for any run of
// characters, with `anyOne` "?" for one character, and every other character
// for itself, ignoring case.
#pragma once

#include <string_view>

namespace kestrodyn::disk {

// The pattern covers the whole name.
bool GlobMatch(std::string_view pattern, std::string_view name, bool anyOne);
// The pattern, with "?" for one character, occurs anywhere in the name.
bool GlobContains(std::string_view pattern, std::string_view name);

}  // namespace kestrodyn::disk
