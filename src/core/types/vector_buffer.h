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

  memory::MemoryControlBlock Data;
  VectorList Vectors;
  int BaseAddress;
  int64_t Size;
  std::unique_ptr<types::Turtle> Turtle;
  std::unique_ptr<types::CubeMap> CubeMap;

 private:
  std::vector<uint64_t> formed_;
};

// A vector buffer over the region's block with an empty cube map and a turtle
// that is drawn at once.
std::shared_ptr<VectorBuffer> NewVectorBufferMapped(int base, int64_t bufferSize, memory::MappedRegion& region);

}  // namespace kestrodyn::types
