// Names the calling thread, so a per-thread profile of the running program ("top -H", /proc/<pid>/task) reads by
// name. Each task names itself first thing in its body.
#pragma once

#include <string_view>

namespace kestrodyn {

// Longer names are cut to the 15 characters the system keeps.
void NameThisThread(std::string_view name);

}  // namespace kestrodyn
