// InlineImageManager: the table of images attached to character codes, kept in a slot's fixed cells.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "base/error.h"

namespace kestrodyn::memory {
class MemoryMap;
}

namespace kestrodyn::types {

// The table of images attached to character codes, kept in fixed cells of a
// slot so the commands and the renderer share it without locks.
class InlineImageManager {
 public:
  static constexpr int kEntries = 10;
  // A source and its carriage return fill the entry's words.
  static constexpr int kSourceWords = 100;
  static constexpr int kMaxSourceLength = kSourceWords - 1;

  InlineImageManager(int slot, memory::MemoryMap* m) : Index(slot), M(m) {}

  uint64_t Count() const;
  void Empty();
  // A source longer than an entry holds is refused; an eleventh attachment is
  // ignored.
  Error Add(int character, const std::string& source);
  std::pair<int, std::string> GetImage(int k) const;
  std::map<int, std::string> GetMap() const;

  int Index;
  memory::MemoryMap* M;

 private:
  // Entries that exist: the count, never more than the table holds.
  int Entries() const;
};

}  // namespace kestrodyn::types
