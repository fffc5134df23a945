// MemoryAction: the kind of a memory access, a read or a write (or any, for listeners).
#pragma once

#include <string>

namespace kestrodyn::memory {

// The kind of an access. ANY is used only as a listener's type.
enum class MemoryAction : int { WRITE = 0, READ = 1, ANY = 2 };

inline std::string String(MemoryAction a) { return a == MemoryAction::READ ? "READ" : "WRITE"; }

}  // namespace kestrodyn::memory
