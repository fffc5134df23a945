/*
 * Checks the flat arrays that the cube and plane builders fill, three floats for each position and
 * normal and two for each texture coordinate. The arguments are full side lengths around the
 * origin, so corners lie at half of each. V and N gather one vertex's values, and the tests
 * compare them with fixed tables, sizes and the winding of the triangles.
 */
#include "video/cube_plane.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

namespace kestrodyn::video {
namespace {

glm::vec3 V(const vantor::Mesh& m, int i) { return {m.vertices[3 * i], m.vertices[3 * i + 1], m.vertices[3 * i + 2]}; }
glm::vec3 N(const vantor::Mesh& m, int i) { return {m.normals[3 * i], m.normals[3 * i + 1], m.normals[3 * i + 2]}; }

TEST(Cube, UnitCubeReproducesTheTableAndScales) {
  const vantor::Mesh unit = GetCubeAsTriangles(2, 2, 2);
  ASSERT_EQ(unit.vertexCount, 36);
  EXPECT_EQ(unit.thing, vantor::kTriangles);
  EXPECT_TRUE(unit.hasNormals && unit.hasTexCoords && unit.hasColors);
  EXPECT_FALSE(unit.hasIntVerts);
  EXPECT_EQ(unit.Texture, nullptr);
  // Sides of 2 give corners at 1 and -1, so the table must come back unscaled: 36 vertices of 3
  // floats are 108 values.
  for (int i = 0; i < 108; ++i) EXPECT_EQ(unit.vertices[i], cubeVertices[i]) << i;
  EXPECT_EQ(unit.verticesT, unit.vertices);
  for (float c : unit.colors) EXPECT_EQ(c, 1);

  const vantor::Mesh box = GetCubeAsTriangles(4, 6, 8);
  for (int i = 0; i < 36; ++i) {
    const glm::vec3 p = V(box, i);
    EXPECT_EQ(std::abs(p.x), 2);
    EXPECT_EQ(std::abs(p.y), 3);
    EXPECT_EQ(std::abs(p.z), 4);
  }
}

TEST(Cube, EveryTriangleWindsTowardsItsFaceNormal) {
  const vantor::Mesh m = GetCubeAsTriangles(3, 5, 7);
  for (int t = 0; t < 12; ++t) {
    const glm::vec3 a = V(m, 3 * t), b = V(m, 3 * t + 1), c = V(m, 3 * t + 2);
    // The cross product points to the side from which a, b and c run counter-clockwise. A positive
    // dot product with the normal puts that side outside, which back-face culling relies on.
    const glm::vec3 cross = glm::cross(b - a, c - a);
    EXPECT_GT(glm::dot(cross, N(m, 3 * t)), 0) << "triangle " << t;
  }
  // Every face shows the whole texture.
  const float want[12] = {1, 1, 0, 1, 0, 0, 0, 0, 1, 0, 1, 1};
  // Six faces of six vertices with two coordinates make 72 values, repeating every 12.
  for (int i = 0; i < 72; ++i) EXPECT_EQ(m.texcoords[i], want[i % 12]) << i;
}

TEST(Cube, FlatCubeFacesCoincide) {
  const vantor::Mesh m = GetCubeAsTriangles(2, 0, 2);
  // Top (face 0) and bottom (face 1) lie in the same plane.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(V(m, i).y, 0);
}

TEST(Plane, VerticesNormalsAndBothTexcoordOrders) {
  const vantor::Mesh p = GetPlaneAsTriangles(10, 4);
  ASSERT_EQ(p.vertexCount, 6);
  // The two triangles share the diagonal from (5, 2) to (-5, -2), and both its ends are repeated
  // because the mesh has no index list.
  const glm::vec3 want[6] = {{5, 2, 0}, {-5, 2, 0}, {-5, -2, 0}, {-5, -2, 0}, {5, -2, 0}, {5, 2, 0}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(V(p, i), want[i]) << i;
    EXPECT_EQ(N(p, i), glm::vec3(0, 0, 1)) << i;
  }
  const vantor::Mesh inv = GetPlaneAsTrianglesInv(10, 4);
  // Vertex 1 is the top-left corner (-w/2, h/2).
  EXPECT_EQ(p.texcoords[2], 0);
  EXPECT_EQ(p.texcoords[3], 1);
  // Only v differs between the two builders: this corner has (0, 1) in one and (0, 0) in the
  // other.
  EXPECT_EQ(inv.texcoords[2], 0);
  EXPECT_EQ(inv.texcoords[3], 0);
  EXPECT_EQ(inv.vertices, p.vertices);
}

}  // namespace
}  // namespace kestrodyn::video
