// Mesh builders, setters and the drawing of one mesh.
#include "vantor/mesh.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "base/panic.h"
#include "base/str_printf.h"
#include "vantor/mesh_buffer.h"
#include "vantor/texture.h"

namespace kestrodyn::vantor {

namespace {
constexpr char kMixText[] = "Meshbuffer cannot mix INT and FLOAT types for vertices";
}  // namespace

// Each coordinate goes into ivertices, the untouched source, and iverticesT, the copy that
// Translate3i moves. Setting hasIntVerts makes the draw methods read the integer list from then
// on.
void Mesh::Vertex3i(int32_t x, int32_t y, int32_t z) {
  for (int32_t v : {x, y, z}) {
    ivertices.push_back(v);
    iverticesT.push_back(v);
  }
  ++vertexCount;
  hasIntVerts = true;
}

void Mesh::Vertex3f(float x, float y, float z) {
  for (float v : {x, y, z}) {
    vertices.push_back(v);
    verticesT.push_back(v);
  }
  ++vertexCount;
}

// Normals are matched to vertices by position in the lists, so a caller adds one for each vertex;
// the flag is what makes Draw hand the list to GL.
void Mesh::Normal3f(float x, float y, float z) {
  hasNormals = true;
  normals.insert(normals.end(), {x, y, z});
}

void Mesh::TexCoord2f(float u, float v) {
  hasTexCoords = true;
  texcoords.insert(texcoords.end(), {u, v});
}

void Mesh::Color4f(float r, float g, float b, float a) {
  hasColors = true;
  colors.insert(colors.end(), {r, g, b, a});
}

void Mesh::SetColor(float r, float g, float b, float a) {
  const float c[4] = {r, g, b, a};
  // The list is flat RGBA, so i % 4 picks the channel: entry 6 is the blue of the second vertex.
  // An empty list runs no pass.
  for (size_t i = 0; i < colors.size(); ++i) colors[i] = c[i % 4];
}

void Mesh::SetVertex3f(int i, float x, float y, float z) {
  // The list size is tested as well as the count, because an integer mesh has a vertexCount but no
  // entries in vertices. An index out of range is ignored. Only vertices changes; verticesT keeps
  // the old point until the next Translate3f.
  if (i < 0 || i >= vertexCount || size_t(i) * 3 + 3 > vertices.size()) return;
  vertices[i * 3] = x;
  vertices[i * 3 + 1] = y;
  vertices[i * 3 + 2] = z;
}

void Mesh::SetColor4f(int i, float r, float g, float b, float a) {
  if (i < 0 || i >= vertexCount || size_t(i) * 4 + 4 > colors.size()) return;
  colors[i * 4] = r;
  colors[i * 4 + 1] = g;
  colors[i * 4 + 2] = b;
  colors[i * 4 + 3] = a;
}

// Starts again from vertices each time, so offsets do not add up: moving by 1 and then by 2 leaves
// verticesT 2 away from the source, not 3.
void Mesh::Translate3f(float x, float y, float z) {
  // DrawSubMesh adds to vertices but not to verticesT, so the two lists can differ in length and
  // only the common part is handled.
  const size_t n = std::min(vertices.size(), verticesT.size());
  std::copy_n(vertices.begin(), n, verticesT.begin());
  const float off[3] = {x, y, z};
  const size_t m = std::min(n, size_t(std::max(vertexCount, 0)) * 3);
  for (size_t i = 0; i < m; ++i) verticesT[i] += off[i % 3];
}

// The integer twin of Translate3f: iverticesT is rebuilt from ivertices before the offset is
// added, again within the shorter of the two lists.
void Mesh::Translate3i(int32_t x, int32_t y, int32_t z) {
  const size_t n = std::min(ivertices.size(), iverticesT.size());
  std::copy_n(ivertices.begin(), n, iverticesT.begin());
  const int32_t off[3] = {x, y, z};
  const size_t m = std::min(n, size_t(std::max(vertexCount, 0)) * 3);
  for (size_t i = 0; i < m; ++i) iverticesT[i] += off[i % 3];
}

void Mesh::DrawWithMeshBuffer(float x, float y, float z) {
  BatchArrays& b = SharedMeshBuffer();
  const BatchArrays::Room room = b.Check(*this, kMixText);
  b.IntegerVertices = hasIntVerts;
  // When the mesh cannot join the batch, what is already there is drawn first and the batch
  // restarts with this mesh's primitive kind. Append then runs in either case, so the mesh itself
  // is not lost.
  if (room != BatchArrays::Room::Fits) {
    MeshBuffer_Flush();
    b.Begin(thing);
  }
  b.Append(*this, x, y, z, nullptr);
}

void Mesh::DrawSubMesh(const Mesh& sm, float x, float y, float z) {
  // An empty mesh may take either type and adopts that of sm; once it holds vertices, the types
  // must agree.
  if (vertexCount > 0 && hasIntVerts != sm.hasIntVerts) throw Panic(kMixText);
  hasIntVerts = sm.hasIntVerts;
  if (sm.hasIntVerts) {
    // Integer vertices take whole offsets, cut toward zero: 2.9 becomes 2 and -1.7 becomes -1.
    const int32_t off[3] = {static_cast<int32_t>(std::trunc(x)), static_cast<int32_t>(std::trunc(y)),
                            static_cast<int32_t>(std::trunc(z))};
    for (size_t i = 0; i < sm.ivertices.size(); ++i) ivertices.push_back(sm.ivertices[i] + off[i % 3]);
    // Counted from the entries really appended, three to a vertex, not from sm.vertexCount.
    vertexCount += static_cast<int32_t>(sm.ivertices.size() / 3);
  } else {
    const float off[3] = {x, y, z};
    for (size_t i = 0; i < sm.vertices.size(); ++i) vertices.push_back(sm.vertices[i] + off[i % 3]);
    vertexCount += static_cast<int32_t>(sm.vertices.size() / 3);
  }
  if (sm.hasNormals) normals.insert(normals.end(), sm.normals.begin(), sm.normals.end());
  if (sm.hasTexCoords) texcoords.insert(texcoords.end(), sm.texcoords.begin(), sm.texcoords.end());
  if (sm.hasColors) colors.insert(colors.end(), sm.colors.begin(), sm.colors.end());
}

void Mesh::Draw(float x, float y, float z) {
  // Tested before the count is turned into a size_t, where a negative value would become a huge
  // length.
  if (vertexCount > kBatchCapacity || vertexCount < 0)
    throw Panic(StrPrintf("mesh of %d vertices is larger than the shared arrays of %d", vertexCount, kBatchCapacity));
  BatchArrays& b = SharedMeshBuffer();
  if (Texture) Texture->Bind();
  const size_t n = size_t(vertexCount);
  // Always copied: the shared arrays are also the batch's, and a mesh's lists can change
  // between draws, so a remembered last copy could draw stale vertices.
  {
    if (hasIntVerts) {
      // The shared arrays only grow here. The copy is limited to n * 3 entries, so a list longer
      // than vertexCount accounts for cannot run past the space just ensured.
      if (b.iv_arr.size() < n * 3) b.iv_arr.resize(n * 3);
      std::copy_n(ivertices.begin(), std::min(ivertices.size(), n * 3), b.iv_arr.begin());
    } else {
      if (b.v_arr.size() < n * 3) b.v_arr.resize(n * 3);
      std::copy_n(vertices.begin(), std::min(vertices.size(), n * 3), b.v_arr.begin());
    }
    if (hasNormals) {
      if (b.n_arr.size() < n * 3) b.n_arr.resize(n * 3);
      std::copy_n(normals.begin(), std::min(normals.size(), n * 3), b.n_arr.begin());
    }
    if (hasTexCoords) {
      if (b.t_arr.size() < n * 2) b.t_arr.resize(n * 2);
      std::copy_n(texcoords.begin(), std::min(texcoords.size(), n * 2), b.t_arr.begin());
    }
    if (hasColors) {
      if (b.c_arr.size() < n * 4) b.c_arr.resize(n * 4);
      std::copy_n(colors.begin(), std::min(colors.size(), n * 4), b.c_arr.begin());
    }
  }
  glEnableClientState(GL_VERTEX_ARRAY);
  if (hasNormals) glEnableClientState(GL_NORMAL_ARRAY);
  if (hasTexCoords) glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  if (hasColors) glEnableClientState(GL_COLOR_ARRAY);
  // The pointers are taken after all the resizing above, since growing a vector can move its
  // storage. GL reads through them at glDrawArrays, so the arrays must stay put until then.
  if (hasIntVerts) glVertexPointer(3, GL_INT, 0, b.iv_arr.data());
  else glVertexPointer(3, GL_FLOAT, 0, b.v_arr.data());
  if (hasTexCoords) glTexCoordPointer(2, GL_FLOAT, 0, b.t_arr.data());
  if (hasNormals) glNormalPointer(GL_FLOAT, 0, b.n_arr.data());
  if (hasColors) glColorPointer(4, GL_FLOAT, 0, b.c_arr.data());
  // The push and pop confine the offset to this mesh; without them it would carry over into later
  // draws.
  glPushMatrix();
  glTranslatef(x, y, z);
  glDrawArrays(thing, 0, vertexCount);
  glPopMatrix();
  // Turned off under the same flags as turned on, so a later draw does not read arrays it never
  // set.
  glDisableClientState(GL_VERTEX_ARRAY);
  if (hasNormals) glDisableClientState(GL_NORMAL_ARRAY);
  if (hasTexCoords) glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  if (hasColors) glDisableClientState(GL_COLOR_ARRAY);
  if (Texture) Texture->Unbind();
}

}  // namespace kestrodyn::vantor
