// One drawable: a GL primitive kind and parallel lists of vertices, normals, texture
// coordinates and colours. Meshes are built with the builders, then drawn at once (Draw) or,
// far more often, appended at an offset to a batch (DrawWithMeshBuffer, MeshBufferObject).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace kestrodyn::vantor {

class Texture;

constexpr uint32_t kPoints = 0;
constexpr uint32_t kLines = 1;
constexpr uint32_t kTriangles = 4;

class Mesh {
 public:
  Mesh() = default;
  explicit Mesh(uint32_t thing) : thing(thing) {}

  void Vertex3i(int32_t x, int32_t y, int32_t z);
  void Vertex3f(float x, float y, float z);
  void Normal3f(float x, float y, float z);
  void TexCoord2f(float u, float v);
  void Color4f(float r, float g, float b, float a);

  // Every vertex takes the colour; a mesh without colours is unchanged.
  void SetColor(float r, float g, float b, float a);
  void SetVertex3f(int i, float x, float y, float z);
  void SetColor4f(int i, float r, float g, float b, float a);
  void Translate3f(float x, float y, float z);
  void Translate3i(int32_t x, int32_t y, int32_t z);

  // Draws the mesh now through the shared arrays, moved by the offset (GL thread).
  void Draw(float x, float y, float z);
  // Appends the mesh to the shared mesh buffer at the offset.
  void DrawWithMeshBuffer(float x, float y, float z);
  // Appends sm's lists into this mesh at the offset.
  void DrawSubMesh(const Mesh& sm, float x, float y, float z);

  uint32_t thing = kPoints;
  int32_t vertexCount = 0;
  std::vector<int32_t> ivertices;
  std::vector<float> vertices;
  std::vector<float> verticesT;
  std::vector<int32_t> iverticesT;
  std::vector<float> texcoords;
  std::vector<float> normals;
  std::vector<float> colors;
  std::shared_ptr<vantor::Texture> Texture;
  bool hasTexCoords = false;
  bool hasNormals = false;
  bool hasColors = false;
  bool hasIntVerts = false;
};

}  // namespace kestrodyn::vantor
