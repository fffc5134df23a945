// Virtual path helpers and checks.
#include "files/path.h"

#include "disk/name_pattern.h"
#include "utils/text.h"

namespace kestrodyn::files {

std::vector<std::string> SplitPath(std::string_view path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t slash = path.find('/', start);
    parts.emplace_back(path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
    if (slash == std::string_view::npos) return parts;
    start = slash + 1;
  }
}

std::string GetPath(std::string_view path) {
  std::vector<std::string> parts = SplitPath(path);
  if (parts.size() > 1 && parts.front().empty()) parts.erase(parts.begin());
  std::string out;
  for (size_t i = 0; i + 1 < parts.size(); i++) {
    if (i > 0) out += '/';
    out += parts[i];
  }
  return out;
}

std::string GetFilename(std::string_view path) {
  const size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

bool NamesNoFile(std::string_view path) {
  return GetFilename(path).find_first_not_of('.') == std::string::npos;
}

std::string GetExt(std::string_view name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || name.find('/', dot) != std::string_view::npos) return "";
  return std::string(name.substr(dot + 1));
}

std::string NormalDir(std::string_view dir) { return utils::LowerASCII(utils::Trim(dir, '/')); }

Result<std::vector<std::string>> CheckedParts(std::string_view dir, std::string_view name) {
  static const Error kInvalid("Invalid path");
  if (dir.find('\0') != std::string_view::npos || name.find('\0') != std::string_view::npos) return kInvalid;
  if (name.starts_with('/')) return kInvalid;
  std::vector<std::string> out;
  for (std::string_view text : {dir, name}) {
    for (std::string& part : SplitPath(text)) {
      if (part == "..") return kInvalid;
      if (part.empty() || part == ".") continue;
      out.push_back(std::move(part));
    }
  }
  return out;
}

namespace {

bool MatchAlternatives(std::string_view p, std::string_view s, int depth) {
  const size_t open = p.find('(');
  const size_t close = open == std::string_view::npos ? open : p.find(')', open);
  if (close == std::string_view::npos || depth > 4) return disk::GlobMatch(p, s, true);
  const std::string_view head = p.substr(0, open), tail = p.substr(close + 1);
  std::string_view alts = p.substr(open + 1, close - open - 1);
  while (true) {
    const size_t bar = alts.find('|');
    const std::string_view alt = alts.substr(0, bar);
    if (MatchAlternatives(std::string(head).append(alt).append(tail), s, depth + 1)) return true;
    if (bar == std::string_view::npos) return false;
    alts.remove_prefix(bar + 1);
  }
}

}  // namespace

bool MatchPattern(std::string_view pattern, std::string_view name) {
  if (pattern.empty() || pattern == "*" || pattern == "*.*") return true;
  return MatchAlternatives(utils::LowerASCII(pattern), utils::LowerASCII(name), 0);
}

}  // namespace kestrodyn::files
