// A program line's text: its statements joined by " : ".
#include "core/types/line.h"

namespace kestrodyn::types {

std::string Line::String() const {
  std::string out;
  for (const Statement& s : *this) {
    if (!out.empty()) out += " : ";
    out += s.AsString();
  }
  return out;
}

}  // namespace kestrodyn::types
