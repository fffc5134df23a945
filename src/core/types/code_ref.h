// CodeRef: a position in a program, by line, statement, token and the DATA read position below it.
#pragma once

#include <cstdint>

namespace kestrodyn::types {

// A position in a program.
struct CodeRef {
  int64_t Line = 0;
  int64_t Statement = 0;  // index within the line
  int64_t Token = 0;      // index within the statement
  int64_t SubIndex = 0;   // below the token (the DATA read position)

  friend bool operator==(const CodeRef&, const CodeRef&) = default;
};

}  // namespace kestrodyn::types
