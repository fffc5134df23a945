// The axis-angle rotation matrix and the normalisation of a vector.
#include "core/types/axis_rotation.h"

#include <cmath>

#include <glm/geometric.hpp>

namespace kestrodyn::types {

glm::dmat3 Rotation(double theta, const glm::dvec3& k) {
  const double c = std::cos(theta), s = std::sin(theta), t = 1 - c;
  // Column by column.
  return glm::dmat3(k.x * k.x * t + c, k.x * k.y * t + k.z * s, k.x * k.z * t - k.y * s,  //
                    k.x * k.y * t - k.z * s, k.y * k.y * t + c, k.y * k.z * t + k.x * s,  //
                    k.x * k.z * t + k.y * s, k.y * k.z * t - k.x * s, k.z * k.z * t + c);
}

glm::dvec3 Normalise(const glm::dvec3& v) { return v * (1.0 / glm::length(v)); }

}  // namespace kestrodyn::types
