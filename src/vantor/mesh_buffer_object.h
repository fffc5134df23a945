// A layer's own batch buffer: meshes appended at their offsets go out in one glDrawArrays when
// the batch is full, changes kind, or is sent.
//
//   tex->Bind(); mbo.Begin(kTriangles);
//   for (voxel : voxels) { cube.SetColor(...); mbo.Draw(x, y, z, cube); }
//   mbo.Send(true); tex->Unbind();
#pragma once

#include <cstdint>
#include <vector>

#include "vantor/batch_arrays.h"

namespace kestrodyn::vantor {

class Mesh;

class MeshBufferObject {
 public:
  void Begin(uint32_t thing) { arrays_.Begin(thing); }
  void Draw(float x, float y, float z, const Mesh& m) { Append(x, y, z, m, nullptr, true); }
  void DrawWithTexCoords(float x, float y, float z, const Mesh& m, const std::vector<float>& tc) {
    Append(x, y, z, m, &tc, false);
  }
  // Draws what the batch holds and keeps it; `final` changes nothing.
  void Send(bool final);
  void ResetCount() { FlushCounter = 0; }
  int64_t GetFlushCount() const { return FlushCounter; }

  const BatchArrays& Arrays() const { return arrays_; }
  int32_t VertexCount() const { return arrays_.VertexCount; }

  int64_t FlushCounter = 0;

 private:
  void Append(float x, float y, float z, const Mesh& m, const std::vector<float>* tc, bool sayFlush);
  BatchArrays arrays_;
};

}  // namespace kestrodyn::vantor
