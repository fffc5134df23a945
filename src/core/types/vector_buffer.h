// VectorBuffer: the in-process list of a vector block, rebuilt by its turtle and cube map and written through
// to the block in one go.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/error.h"
#include "core/memory/memory_control_block.h"
#include "core/types/vector.h"

namespace kestrodyn::memory {
class MappedRegion;
}

namespace kestrodyn::types {

class CubeMap;
class Turtle;

// The in-process side of a vector block: a list that its turtle and cube map
// rebuild and then write through to the block in one go.
class VectorBuffer {
 public:
  VectorBuffer(memory::MemoryControlBlock data, int base, int64_t size);
  ~VectorBuffer();
  VectorBuffer(const VectorBuffer&) = delete;
  VectorBuffer& operator=(const VectorBuffer&) = delete;

  // Appends the block's list to Vectors.
  Error ReadFromMemory();
  // Writes Vectors to the block, or nothing when it does not fit.
  Error WriteToMemory();
  // Empties Vectors for a rebuild. Every owner that rebuilds the list starts here.
  void ClearVectors();
  // Moves on whenever the list is rebuilt, read into or written whole, by anyone: an owner that patches the list and the
  // block in step may do so only while it still reads the value it saw after its own last whole write.
  uint64_t Generation() const { return generation_; }
  // Whether a list of n vectors fits the block and may be written word by word, passing over the words that
  // already hold their value: a single plain view away from the I/O page, whose words act on every write.
  bool Patchable(int64_t n) const;
  // Whether the block's words of vector k hold Vectors[k].
  bool HoldsVector(int64_t k) const;
  // Writes the list as WriteToMemory does, but of the vectors only those from index from on, for an owner that
  // knows the block holds the ones before; the generation stays. False, with nothing written, when the list is not
  // Patchable.
  bool WriteTail(int64_t from);

  memory::MemoryControlBlock Data;
  VectorList Vectors;
  int BaseAddress;
  int64_t Size;
  std::unique_ptr<types::Turtle> Turtle;
  std::unique_ptr<types::CubeMap> CubeMap;

 private:
  bool Plain(int64_t words) const;
  // The list's words from vector from on, each written only when the block does not hold it already.
  void PatchFrom(int64_t from);

  std::vector<uint64_t> formed_;
  uint64_t generation_ = 0;
};

// A vector buffer over the region's block with an empty cube map and a turtle
// that is drawn at once.
std::shared_ptr<VectorBuffer> NewVectorBufferMapped(int base, int64_t bufferSize, memory::MappedRegion& region);

}  // namespace kestrodyn::types
