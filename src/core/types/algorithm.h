#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/types/code_ref.h"
#include "core/types/line.h"

namespace kestrodyn::types {

using AlgorithmHolder = std::map<int64_t, Line>;

// Line numbers in ascending order.
class AlgorithmKeys : public std::vector<int64_t> {
 public:
  using std::vector<int64_t>::vector;
  // The first position holding the value, -1 when absent.
  int IndexOf(int64_t value) const;
};

// A program: numbered lines of statements. Copies share the line map; each
// copy keeps its own cache of sorted line numbers.
class Algorithm {
 public:
  Algorithm();

  std::shared_ptr<AlgorithmHolder> C;
  bool Changed = false;  // the sorted numbers must be rebuilt before use

  void Put(int64_t number, Line line);
  void Remove(int64_t number);
  // The stored line and true, or an empty line and false.
  std::pair<const Line&, bool> Get(int64_t number) const;
  bool ContainsKey(int64_t number) const { return C->contains(number); }
  int Size() const { return static_cast<int>(C->size()); }

  const AlgorithmKeys& GetSortedKeys();
  // Both rebuild the sorted numbers; -1 for an empty program.
  int64_t GetLowIndex();
  int64_t GetHighIndex();
  // The nearest stored number below or above, whether or not the given one
  // is stored; -1 when there is none.
  int64_t PrevAfter(int64_t number) const;
  int64_t NextAfter(int64_t number) const;

  // The listing: every line as its number, two blanks, its statements and
  // CR LF. Empty when the lowest line number is negative.
  std::string String() const;
  // Lower-case hexadecimal MD5 of the listing.
  std::string Checksum() const;

 private:
  AlgorithmKeys keys_;
};

// Named positions.
using ReferenceList = std::unordered_map<std::string, CodeRef>;

}  // namespace kestrodyn::types
