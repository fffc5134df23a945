// Algorithm: a program's numbered lines of statements, shared between copies, with its sorted line numbers, its
// neighbours of a line and its checksum.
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

// The lines of a program by number. Put and Remove give it a new generation, unique in the process (a copy
// gets its own), so whoever found a line of a holder may keep using it while the holder's generation is the one
// it saw.
class AlgorithmHolder : public std::map<int64_t, Line> {
 public:
  AlgorithmHolder() : generation_(NewGeneration()) {}
  AlgorithmHolder(const AlgorithmHolder& o) : std::map<int64_t, Line>(o), generation_(NewGeneration()) {}
  AlgorithmHolder& operator=(const AlgorithmHolder& o) {
    std::map<int64_t, Line>::operator=(o);
    generation_ = NewGeneration();
    return *this;
  }
  uint64_t Generation() const { return generation_; }
  void Changed() { generation_ = NewGeneration(); }

 private:
  static uint64_t NewGeneration();
  uint64_t generation_;
};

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
