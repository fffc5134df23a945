// The two shapes the layer renderers draw: a box for every voxel and a flat rectangle for every
// texture plane, built from fixed tables, scaled to the size asked for and centred on the
// origin, so the offset at which a mesh is drawn or appended is the shape's centre.
#pragma once

#include <array>

#include "vantor/mesh.h"

namespace kestrodyn::video {

// Each face is the six vertices A, B, C, C, D, A, counter-clockwise seen from outside.
extern const std::array<float, 108> cubeVertices;
extern const std::array<float, 108> cubeNormals;
extern const std::array<float, 72> cubeTexcoords;
extern const std::array<float, 18> planeVertices;
extern const std::array<float, 18> planeNormals;
// v = 1 on the top edge.
extern const std::array<float, 12> planeTexcoords;
// v = 0 on the top edge: an image uploaded top row first shows upright.
extern const std::array<float, 12> planeTexcoordsInv;

// 36 white vertices with normals and texture coordinates, w wide, h high, d deep.
vantor::Mesh GetCubeAsTriangles(float w, float h, float d);
// 6 vertices at z = 0 facing +z.
vantor::Mesh GetPlaneAsTriangles(float w, float h);
vantor::Mesh GetPlaneAsTrianglesInv(float w, float h);

}  // namespace kestrodyn::video
