// Presentable: the interface of a presentation script applied to an interpreter.
#pragma once

#include <string>

#include "base/error.h"

namespace kestrodyn::interfaces {

class Interpretable;

// A presentation script.
class Presentable {
 public:
  virtual ~Presentable() = default;

  virtual Error Apply(const std::string& context, Interpretable& ent) = 0;
};

}  // namespace kestrodyn::interfaces
