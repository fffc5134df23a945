// One entry of a folder listing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kestrodyn::files {

struct FileDef {
  static constexpr int kFile = 1;
  static constexpr int kFolder = 2;

  std::string Name{};  // a file's name without its extension
  std::string Path{};  // the folder that lists it
  int Kind = kFile;
  int64_t Size = 0;
  std::string Extension{};    // without the "."
  std::string Description{};  // the providing volume's text for it

  friend bool operator==(const FileDef&, const FileDef&) = default;
};

// Folders and files of one listing.
struct DirListing {
  std::vector<FileDef> Dirs;
  std::vector<FileDef> Files;
};

// Orders a list by lower-cased Name.
void ByName(std::vector<FileDef>& list);

// The name with its extension, if any.
std::string FullName(const FileDef& d);

}  // namespace kestrodyn::files
