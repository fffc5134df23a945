// Ordering of folder listings.
#include "files/file_def.h"

#include <algorithm>

#include "files/file_provider.h"
#include "files/path.h"
#include "utils/text.h"

namespace kestrodyn::files {

// Sorts listings without regard to letter case and builds the records and entries that providers
// return, splitting a file name into stem and extension for an entry and joining them again for
// matching.
void ByName(std::vector<FileDef>& list) {
  // The stable sort keeps names that differ only in case in their incoming order.
  std::stable_sort(list.begin(), list.end(), [](const FileDef& a, const FileDef& b) {
    return utils::LowerASCII(a.Name) < utils::LowerASCII(b.Name);
  });
}

std::string FullName(const FileDef& d) { return d.Extension.empty() ? d.Name : d.Name + "." + d.Extension; }

filerecord::FileRecord NewFileRecord(const std::string& path, const std::string& name, std::vector<uint8_t> content) {
  filerecord::FileRecord r;
  r.FileName = name;
  r.FilePath = path;
  r.Content = std::move(content);
  // Counted from r.Content, since content has been moved from by now.
  r.ContentSize = static_cast<int64_t>(r.Content.size());
  return r;
}

FileDef NewFileEntry(const std::string& name, const std::string& path, int64_t size, const std::string& description) {
  const std::string ext = GetExt(name);
  // The extra 1 is the dot: "boot.apl" has 8 characters, less 3 and 1 leaves "boot". A name
  // without an extension is kept whole.
  return {.Name = ext.empty() ? name : name.substr(0, name.size() - ext.size() - 1),
          .Path = path,
          .Kind = FileDef::kFile,
          .Size = size,
          .Extension = ext,
          .Description = description};
}

}  // namespace kestrodyn::files
