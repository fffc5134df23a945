// The vector buffer's copy to and from its block, whole or only its changed tail.
#include "core/types/vector_buffer.h"

#include "core/memory/mapped_region.h"
#include "core/types/cube_map.h"
#include "core/types/turtle.h"

namespace kestrodyn::types {

VectorBuffer::VectorBuffer(memory::MemoryControlBlock data, int base, int64_t size)
    : Data(std::move(data)), BaseAddress(base), Size(size) {}

VectorBuffer::~VectorBuffer() = default;

Error VectorBuffer::ReadFromMemory() {
  generation_++;
  return Vectors.UnmarshalBinary(Data.ReadSlice(0, Data.Size));
}

void VectorBuffer::ClearVectors() {
  Vectors.clear();
  generation_++;
}

bool VectorBuffer::Plain(int64_t words) const {
  const int64_t off = Data.GStart.empty() ? 0 : Data.GStart[0] & 0xFFFFF;
  return Data.Data.size() == 1 && !Data.UseMM && (off >= 0xC100 || off + words <= 0xC000);
}

bool VectorBuffer::Patchable(int64_t n) const {
  const int64_t words = 8 * n + 2;
  return n >= 0 && words <= Size && words <= Data.Size && Plain(words);
}

bool VectorBuffer::HoldsVector(int64_t k) const {
  if (k < 0 || k >= static_cast<int64_t>(Vectors.size()) || 8 * k + 10 > Data.Size) return false;
  Vector::Words words;
  Vectors[static_cast<size_t>(k)].MarshalBinaryFixedMemory(words);
  for (size_t w = 0; w < Vector::kWords; w++)
    if (Data.Read(2 + 8 * k + static_cast<int64_t>(w)) != words[w]) return false;
  return true;
}

void VectorBuffer::PatchFrom(int64_t from) {
  const memory::WordView& words = Data.Data[0];
  Vectors.Form(
      static_cast<int64_t>(Vectors.size()),
      [&](int64_t i, uint64_t v) {
        if (memory::Load(words[static_cast<size_t>(i)]) != v) Data.Write(i, v);
      },
      from);
}

bool VectorBuffer::WriteTail(int64_t from) {
  const auto count = static_cast<int64_t>(Vectors.size());
  if (from < 0 || from > count || !Patchable(count)) return false;
  PatchFrom(from);
  return true;
}

Error VectorBuffer::WriteToMemory() {
  generation_++;
  const auto count = static_cast<int64_t>(Vectors.size());
  if (Vectors.Fitting(Size) < count) return Error("Out of vector memory");
  const int64_t n = 8 * count + 2;
  if (Data.Size < n) return Error("Vector buffer overflow");
  // A rebuilt list often differs from the block in a few words: a word that already holds its value is passed
  // over without the cost of a write, and the list is compared as it is formed.
  if (Plain(n)) {
    PatchFrom(0);
    return {};
  }
  if (Error err = Vectors.MarshalInto(Size, formed_)) return err;
  for (int64_t i = 0; i < n; i++) Data.Write(i, formed_[static_cast<size_t>(i)]);
  return {};
}

std::shared_ptr<VectorBuffer> NewVectorBufferMapped(int base, int64_t bufferSize, memory::MappedRegion& region) {
  auto vb = std::make_shared<VectorBuffer>(region.Data, base, bufferSize);
  vb->CubeMap = std::make_unique<CubeMap>(*vb, 80, 48, 48, 0);
  vb->Turtle = NewTurtle(*vb);
  vb->Turtle->AddCommand(TurtleCmdSetPenColor, 0, Turtle::kDefaultPenColor);
  vb->Turtle->Render();
  return vb;
}

}  // namespace kestrodyn::types
