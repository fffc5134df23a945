// The names the file, stream and assembler commands hand the file layer: the working folder without its "/" ends,
// the path check that keeps a name from a program inside the volumes, and the working folder as an expression's
// value.
#pragma once

#include <string>
#include <string_view>

namespace kestrodyn::dialect {
class CoreFunction;
}
namespace kestrodyn::files {
class FileLayer;
}
namespace kestrodyn::interfaces {
class Interpretable;
}

namespace kestrodyn::plus {

inline const char* const kInvalidPath = "Invalid path";

// The working folder with every leading and trailing "/" removed; "" at the root.
std::string BaseDir(interfaces::Interpretable& ent);
// Whether the folder and name of a full path stay inside the volumes (no "..", no NUL).
bool PathOK(std::string_view full);
// Whether the full path names a folder: listed as one in its parent, or an archive the layer opens as one.
bool IsFolder(files::FileLayer& layer, const std::string& full);
// In an expression the command only gives the working folder: true when it did.
bool GaveWorkDir(dialect::CoreFunction& fn, interfaces::Interpretable& ent);

}  // namespace kestrodyn::plus
