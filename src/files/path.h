// Splitting "/"-separated virtual paths, and the checks that keep a path from
// a program, a disk or an archive inside the root it is meant for.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace kestrodyn::files {

// The "/"-separated parts, empty ones kept: "/a/" gives "", "a" and "".
std::vector<std::string> SplitPath(std::string_view path);
// The folder part: all parts but the last, a leading empty part dropped
// first ("/a/b/c" and "a/b/c" give "a/b"; "/x" and "x" give "").
std::string GetPath(std::string_view path);
// The last "/"-separated part ("" for a path ending in "/").
std::string GetFilename(std::string_view path);
// The text after the last "." when no "/" follows it; "" otherwise.
std::string GetExt(std::string_view name);
// Whether the last "/"-separated part is empty or dots only ("", ".", ".."): no name a file can be saved under.
bool NamesNoFile(std::string_view path);

// Lower-cased, "/" trimmed from both ends.
std::string NormalDir(std::string_view dir);

// The parts of dir and name that name something, in order: empty and "."
// parts are dropped. Refused with "Invalid path": an embedded NUL, a ".."
// part, or a name that is itself absolute (begins with "/").
Result<std::vector<std::string>> CheckedParts(std::string_view dir, std::string_view name = {});

// A listing pattern such as "*.*", "*.s" or "*.(apl|int)": "*" any run,
// "?" one character, "(a|b)" one of the alternatives; compared in lower
// case. "", "*" and "*.*" match every name.
bool MatchPattern(std::string_view pattern, std::string_view name);

}  // namespace kestrodyn::files
