// Appending to a batch and drawing it with client-side arrays.
#include "vantor/batch_arrays.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "base/panic.h"
#include "base/str_printf.h"
#include "vantor/mesh.h"

namespace kestrodyn::vantor {

namespace {

// Makes room for `need` components, growing geometrically up to the capacity's worth.
template <class T>
T* Grow(std::vector<T>& arr, size_t need, size_t perVertex) {
  // Arrays never shrink here. Doubling keeps repeated appends cheap: size 300 and need 309 resize
  // to 600, while the cap for three components is 393216. The returned pointer holds only until
  // the same vector is resized again.
  if (arr.size() < need) {
    const size_t cap = size_t{kBatchCapacity} * perVertex;
    if (need > cap) throw Panic(StrPrintf("batch array overflow: %zu components, room for %zu", need, cap));
    arr.resize(std::min(cap, std::max(need, arr.size() * 2)));
  }
  return arr.data();
}

template <class T>
void CopyInto(std::vector<T>& arr, uint32_t count, size_t perVertex, const std::vector<float>& src) {
  // The offset is added to the pointer Grow returns, since growing may move the array. Both count
  // and perVertex are in whole entries, not bytes.
  T* dst = Grow(arr, count * perVertex + src.size(), perVertex) + count * perVertex;
  std::copy(src.begin(), src.end(), dst);
}

}  // namespace

// Only the counts go back to zero; the arrays keep their size and memory for the next batch.
// IntegerVertices is left alone, as Append sets it from each mesh.
void BatchArrays::Begin(uint32_t thing) {
  ObjectType = thing;
  VertexCount = 0;
  NormalCount = ColorCount = TexCoordCount = 0;
}

BatchArrays::Room BatchArrays::Check(const Mesh& m, const std::string& mixText) const {
  // An empty batch takes either vertex type; once it holds vertices, the type is fixed until
  // Begin.
  if (VertexCount > 0 && m.hasIntVerts != IntegerVertices) throw Panic(mixText);
  // A mesh this large would be refused even by an empty batch, so reporting Full could never help
  // the caller.
  if (m.vertexCount >= kBatchCapacity || m.vertexCount < 0)
    throw Panic(StrPrintf("mesh of %d vertices is larger than a batch of %d", m.vertexCount, kBatchCapacity - 1));
  // With 131000 vertices held, 72 remain: a mesh of 71 fits and one of 72 is Full, which keeps the
  // total at 131071 or less. This test precedes the kind, so a mesh failing both reports Full.
  if (m.vertexCount >= kBatchCapacity - VertexCount) return Room::Full;
  if (ObjectType != m.thing) return Room::KindChange;
  return Room::Fits;
}

// The mesh's kind and vertex type are not compared with the batch here; that is Check's part,
// before this call.
void BatchArrays::Append(const Mesh& m, float x, float y, float z, const std::vector<float>* tc) {
  IntegerVertices = m.hasIntVerts;
  const float off[3] = {x, y, z};
  if (m.hasIntVerts) {
    // Integer vertices move by whole units, the offset cut toward zero: 2.9 gives 2 and -2.9 gives
    // -2.
    const int32_t ioff[3] = {static_cast<int32_t>(std::trunc(x)), static_cast<int32_t>(std::trunc(y)),
                             static_cast<int32_t>(std::trunc(z))};
    const size_t base = size_t(VertexCount) * 3;
    int32_t* dst = Grow(iv_arr, base + m.ivertices.size(), 3) + base;
    for (size_t i = 0; i < m.ivertices.size(); ++i) dst[i] = m.ivertices[i] + ioff[i % 3];
    // The count advances by what was copied, three components to a vertex, not by m.vertexCount.
    VertexCount += static_cast<int32_t>(m.ivertices.size() / 3);
  } else {
    const size_t base = size_t(VertexCount) * 3;
    float* dst = Grow(v_arr, base + m.vertices.size(), 3) + base;
    for (size_t i = 0; i < m.vertices.size(); ++i) dst[i] = m.vertices[i] + off[i % 3];
    VertexCount += static_cast<int32_t>(m.vertices.size() / 3);
  }
  if (m.hasNormals) {
    CopyInto(n_arr, NormalCount, 3, m.normals);
    NormalCount += static_cast<uint32_t>(m.normals.size() / 3);
  }
  if (m.hasTexCoords) {
    // tc must be as long as the mesh's own list, because TexCoordCount advances by the latter's
    // size.
    const std::vector<float>& src = tc != nullptr ? *tc : m.texcoords;
    CopyInto(t_arr, TexCoordCount, 2, src);
    TexCoordCount += static_cast<uint32_t>(m.texcoords.size() / 2);
  }
  if (m.hasColors) {
    CopyInto(c_arr, ColorCount, 4, m.colors);
    ColorCount += static_cast<uint32_t>(m.colors.size() / 4);
  }
}

void BatchArrays::DrawArrays(bool colorMaterial) {
  // GL reads VertexCount entries of every enabled array: a batch whose meshes carried fewer
  // reads zeros, never past the arrays.
  const size_t n = size_t(VertexCount);
  // This growing must precede the pointer calls below: GL keeps the raw addresses, and a resize
  // could move the arrays. A count of zero leaves that array disabled.
  if (NormalCount != 0) Grow(n_arr, n * 3, 3);
  if (TexCoordCount != 0) Grow(t_arr, n * 2, 2);
  if (ColorCount != 0) Grow(c_arr, n * 4, 4);
  glEnableClientState(GL_VERTEX_ARRAY);
  if (NormalCount != 0) glEnableClientState(GL_NORMAL_ARRAY);
  if (TexCoordCount != 0) glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  if (ColorCount != 0) glEnableClientState(GL_COLOR_ARRAY);
  if (IntegerVertices) glVertexPointer(3, GL_INT, 0, iv_arr.data());
  else glVertexPointer(3, GL_FLOAT, 0, v_arr.data());
  if (TexCoordCount != 0) glTexCoordPointer(2, GL_FLOAT, 0, t_arr.data());
  if (NormalCount != 0) glNormalPointer(GL_FLOAT, 0, n_arr.data());
  if (ColorCount != 0) glColorPointer(4, GL_FLOAT, 0, c_arr.data());
  if (colorMaterial) glEnable(GL_COLOR_MATERIAL);
  // GL has read client arrays by the time this returns, so the batch may be refilled straight
  // afterwards.
  glDrawArrays(ObjectType, 0, VertexCount);
  // Enabled arrays are context state; left on, a later draw would read through these pointers.
  glDisableClientState(GL_VERTEX_ARRAY);
  if (NormalCount != 0) glDisableClientState(GL_NORMAL_ARRAY);
  if (TexCoordCount != 0) glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  if (ColorCount != 0) glDisableClientState(GL_COLOR_ARRAY);
}

size_t BatchArrays::BytesReserved() const {
  // Capacity rather than size is counted, at four bytes for both int32_t and float.
  return iv_arr.capacity() * 4 + v_arr.capacity() * 4 + c_arr.capacity() * 4 + n_arr.capacity() * 4 +
         t_arr.capacity() * 4;
}

}  // namespace kestrodyn::vantor
