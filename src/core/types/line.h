// Line: one program line, its statements in order.
#pragma once

#include <string>
#include <vector>

#include "core/types/statement.h"

namespace kestrodyn::types {

// One program line: its statements in order.
class Line : public std::vector<Statement> {
 public:
  void Push(Statement s) { push_back(std::move(s)); }
  // The statements' texts joined by " : ".
  std::string String() const;
};

}  // namespace kestrodyn::types
