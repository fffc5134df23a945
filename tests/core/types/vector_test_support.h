/*
 * Gives tests a vector layer on a memory map of its own, plus helpers to build and compare
 * vectors. Tests change the list through vb, then look at the raw words in region to see what was
 * written.
 */
#pragma once

#include <memory>
#include <vector>

#include "core/memory/mapped_region.h"
#include "core/memory/memory_map.h"
#include "core/types/vector_buffer.h"

namespace kestrodyn::types::testing {

constexpr int kVectorSlot = 5;
constexpr int kVectorBase = 0x40000;
constexpr int kVectorWords = 0x10000;

// A vector layer's region and buffer in slot 5.
struct VectorLayer {
  // The size shrinks the region alone; the buffer is still told kVectorWords, which lets a test
  // tell the two limits apart.
  explicit VectorLayer(int words = kVectorWords)
      : mm(memory::NewMemoryMap()),
        region(memory::NewMappedRegion(mm.get(), kVectorSlot * memory::kSlotWords, kVectorBase, words,
                                       "Vector Graphics buffer")),
        vb(NewVectorBufferMapped(kVectorBase, kVectorWords, *region)) {}

  uint64_t Word(int offset) const { return region->Data.Read(offset); }
  // The list the block holds now.
  VectorList Block() const {
    // Starts from an empty list because UnmarshalBinary appends.
    VectorList list;
    list.UnmarshalBinary(region->Data.ReadSlice(0, region->Data.Size));
    return list;
  }

  // Declaration order matters: each member is built from the one before, and destruction runs in
  // reverse.
  std::unique_ptr<memory::MemoryMap> mm;
  std::shared_ptr<memory::MappedRegion> region;
  std::shared_ptr<VectorBuffer> vb;
};

inline Vector Line(float x1, float y1, float z1, float x2, float y2, float z2, uint64_t colour) {
  return {VectorLine, colour, x1, y1, z1, x2, y2, z2};
}

inline bool SameVector(const Vector& a, const Vector& b) {
  return a.Type == b.Type && a.RGBA == b.RGBA && a.X1 == b.X1 && a.Y1 == b.Y1 && a.Z1 == b.Z1 && a.X2 == b.X2 &&
         a.Y2 == b.Y2 && a.Z2 == b.Z2;
}

}  // namespace kestrodyn::types::testing
