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
  // One voxel changes a few words of a list of thousands: a word that already holds its value is passed over
  // without the cost of a write. Only a single plain view away from the I/O page, whose words act on every write.
  const auto n = static_cast<int64_t>(formed_.size());
  const int64_t off = Data.GStart.empty() ? 0 : Data.GStart[0] & 0xFFFFF;
  const bool skip = Data.Data.size() == 1 && !Data.UseMM && (off >= 0xC100 || off + n <= 0xC000);
  for (int64_t i = 0; i < n; i++) {
    const uint64_t v = formed_[static_cast<size_t>(i)];
    if (!skip || memory::Load(Data.Data[0][static_cast<size_t>(i)]) != v) Data.Write(i, v);
  }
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
