#include "core/types/vector_buffer.h"

#include "core/memory/mapped_region.h"
#include "core/types/cube_map.h"
#include "core/types/turtle.h"

namespace kestrodyn::types {

VectorBuffer::VectorBuffer(memory::MemoryControlBlock data, int base, int64_t size)
    : Data(std::move(data)), BaseAddress(base), Size(size) {}

VectorBuffer::~VectorBuffer() = default;

Error VectorBuffer::ReadFromMemory() { return Vectors.UnmarshalBinary(Data.ReadSlice(0, Data.Size)); }

Error VectorBuffer::WriteToMemory() {
  if (Error err = Vectors.MarshalInto(Size, formed_)) return err;
  if (Data.Size < static_cast<int64_t>(formed_.size())) return Error("Vector buffer overflow");
  for (size_t i = 0; i < formed_.size(); i++) Data.Write(static_cast<int64_t>(i), formed_[i]);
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
