// Event: a notification delivered to an interpreter, such as a change of a watched setting.
#pragma once

#include <cstdint>
#include <string>

namespace kestrodyn::interfaces {

// A notification to an interpreter ("VARCHANGE" of "SPEED" or "HCOLOR").
struct Event {
  std::string Desc;
  std::string Name;
  std::string Target;
  int64_t IntParam = 0;
};

}  // namespace kestrodyn::interfaces
