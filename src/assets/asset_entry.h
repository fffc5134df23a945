// The table of embedded files that the generated asset source defines: each file's name in the set and its bytes.
#pragma once

#include <array>
#include <span>

namespace kestrodyn::assets {

struct Entry {
  const char* name;
  const unsigned char* begin;
  const unsigned char* end;
};

// Every embedded file, in no particular order.
extern const std::span<const Entry> kEntries;

}  // namespace kestrodyn::assets
