// The fixed shape tables and the builders that scale them.
#include "video/cube_plane.h"

namespace kestrodyn::video {

// clang-format off
// Faces in order: top, bottom, front, back, left, right; one row per face.
const std::array<float, 108> cubeVertices = {
    1, 1, 1, 1, 1, -1, -1, 1, -1, -1, 1, -1, -1, 1, 1, 1, 1, 1,
    -1, -1, -1, 1, -1, -1, 1, -1, 1, 1, -1, 1, -1, -1, 1, -1, -1, -1,
    1, 1, 1, -1, 1, 1, -1, -1, 1, -1, -1, 1, 1, -1, 1, 1, 1, 1,
    1, -1, -1, -1, -1, -1, -1, 1, -1, -1, 1, -1, 1, 1, -1, 1, -1, -1,
    -1, 1, 1, -1, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 1, -1, 1, 1,
    1, 1, 1, 1, -1, 1, 1, -1, -1, 1, -1, -1, 1, 1, -1, 1, 1, 1,
};
// One normal per vertex, repeated over a face's six vertices so that the face is lit as flat.
// Build pairs the tables by index, so the rows must stay in the face order of cubeVertices.
const std::array<float, 108> cubeNormals = {
    0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0,
    0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0,
    0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1,
    0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1,
    -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0,
    1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0,
};
// Two numbers per vertex in the order A, B, C, C, D, A; the same row for each face puts the whole
// texture on each.
const std::array<float, 72> cubeTexcoords = {
    1, 1, 0, 1, 0, 0, 0, 0, 1, 0, 1, 1,
    1, 1, 0, 1, 0, 0, 0, 0, 1, 0, 1, 1,
    1, 1, 0, 1, 0, 0, 0, 0, 1, 0, 1, 1,
    1, 1, 0, 1, 0, 0, 0, 0, 1, 0, 1, 1,
    1, 1, 0, 1, 0, 0, 0, 0, 1, 0, 1, 1,
    1, 1, 0, 1, 0, 0, 0, 0, 1, 0, 1, 1,
};
// The cube's front face.
const std::array<float, 18> planeVertices = {
    1, 1, 1, -1, 1, 1, -1, -1, 1, -1, -1, 1, 1, -1, 1, 1, 1, 1,
};
const std::array<float, 18> planeNormals = {
    0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1,
};
const std::array<float, 12> planeTexcoords = {
    1, 1, 0, 1, 0, 0, 0, 0, 1, 0, 1, 1,
};
const std::array<float, 12> planeTexcoordsInv = {
    1, 0, 0, 0, 0, 1, 0, 1, 1, 1, 1, 0,
};
// clang-format on

namespace {

// V counts floats, three to a vertex, and T must be two thirds of V: the cube's 108 position
// floats make 36 vertices and need 72 texture floats.
template <size_t V, size_t T>
vantor::Mesh Build(const std::array<float, V>& verts, const std::array<float, V>& norms, const std::array<float, T>& tcs,
                   float w, float h, float d) {
  vantor::Mesh m(vantor::kTriangles);
  // Table coordinates run from -1 to 1, a span of 2, so they are scaled by half the size: w = 14
  // gives x from -7 to 7.
  const float hw = w / 2, hh = h / 2, hd = d / 2;
  for (size_t i = 0; i < V / 3; ++i) {
    m.Vertex3f(hw * verts[3 * i], hh * verts[3 * i + 1], hd * verts[3 * i + 2]);
    // Normals are not scaled: the faces lie along the axes, so stretching the box leaves their
    // directions and unit length right.
    m.Normal3f(norms[3 * i], norms[3 * i + 1], norms[3 * i + 2]);
    m.TexCoord2f(tcs[2 * i], tcs[2 * i + 1]);
    m.Color4f(1, 1, 1, 1);
  }
  return m;
}

}  // namespace

vantor::Mesh GetCubeAsTriangles(float w, float h, float d) { return Build(cubeVertices, cubeNormals, cubeTexcoords, w, h, d); }

// Depth 0 multiplies the front face's z of 1 down to 0, which puts the plane at the origin while
// its normals still face +z.
vantor::Mesh GetPlaneAsTriangles(float w, float h) { return Build(planeVertices, planeNormals, planeTexcoords, w, h, 0); }

vantor::Mesh GetPlaneAsTrianglesInv(float w, float h) {
  return Build(planeVertices, planeNormals, planeTexcoordsInv, w, h, 0);
}

}  // namespace kestrodyn::video
