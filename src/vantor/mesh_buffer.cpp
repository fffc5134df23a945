// The shared mesh buffer: module state, grown on demand like a layer's buffer.
#include "vantor/mesh_buffer.h"

namespace kestrodyn::vantor {

BatchArrays& SharedMeshBuffer() {
  static BatchArrays shared;
  return shared;
}

void MeshBuffer_Begin(uint32_t thing) { SharedMeshBuffer().Begin(thing); }

void MeshBuffer_Flush() {
  BatchArrays& b = SharedMeshBuffer();
  if (b.VertexCount > 0) b.DrawArrays(true);
  b.VertexCount = 0;
  b.NormalCount = b.ColorCount = b.TexCoordCount = 0;
}

void MeshBuffer_End() { MeshBuffer_Flush(); }

}  // namespace kestrodyn::vantor
