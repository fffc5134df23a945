// Batches of a layer's buffer object.
#include "vantor/mesh_buffer_object.h"

#include <GL/gl.h>

#include "fmt/kfmt.h"
#include "vantor/mesh.h"

namespace kestrodyn::vantor {

void MeshBufferObject::Append(float x, float y, float z, const Mesh& m, const std::vector<float>* tc, bool sayFlush) {
  const BatchArrays::Room room = arrays_.Check(m, "mbo. cannot mix INT and FLOAT types for vertices");
  arrays_.IntegerVertices = m.hasIntVerts;
  if (room != BatchArrays::Room::Fits) {
    // Only a full batch reached through Draw is reported; a change of kind, or DrawWithTexCoords,
    // flushes silently.
    if (room == BatchArrays::Room::Full && sayFlush) kfmt::Println("Flush");
    Send(false);
    // Send keeps the batch, so it must be restarted here or its meshes would be drawn again with
    // the next one.
    arrays_.Begin(m.thing);
  }
  arrays_.Append(m, x, y, z, tc);
}

void MeshBufferObject::Send(bool) {
  // An empty batch makes no GL call and is not counted in FlushCounter.
  if (arrays_.VertexCount <= 0) return;
  arrays_.DrawArrays(true);
  glFlush();
  ++FlushCounter;
}

}  // namespace kestrodyn::vantor
