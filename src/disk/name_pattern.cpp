// Whole-name and anywhere-in-name patterns of the disk catalogs.
#include "disk/name_pattern.h"

#include <string>

#include "utils/text.h"

namespace kestrodyn::disk {

bool GlobMatch(std::string_view pattern, std::string_view name, bool anyOne) {
  // Greedy with one backtrack point: linear in practice, never exponential.
  size_t p = 0, n = 0;
  size_t star = std::string_view::npos, mark = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = n;
    } else if (p < pattern.size() &&
               ((anyOne && pattern[p] == '?') || utils::LowerASCII(pattern[p]) == utils::LowerASCII(name[n]))) {
      p++;
      n++;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') p++;
  return p == pattern.size();
}

bool GlobContains(std::string_view pattern, std::string_view name) {
  return GlobMatch("*" + std::string(pattern) + "*", name, true);
}

}  // namespace kestrodyn::disk
