// Rotation about an axis and normalisation of vectors, for the turtle and the cameras.
#pragma once

#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

namespace kestrodyn::types {

constexpr double kPi = 3.141592653589793;

inline double Radians(double degrees) { return kPi * degrees / 180; }

// The right-hand rotation by theta radians about axis, which is used as given
// (not normalised first), so a drifted axis also scales.
glm::dmat3 Rotation(double theta, const glm::dvec3& axis);

// v multiplied by 1 / |v|: a zero vector gives non-finite components.
glm::dvec3 Normalise(const glm::dvec3& v);

}  // namespace kestrodyn::types
