#pragma once

namespace kestrodyn::types {

// A bitmap drawing surface (hi-res, double hi-res, indexed colour) that a
// graphics layer holds; the bitmap screens implement it, the layer records
// only keep and hand it on.
class HGRControllable {
 public:
  virtual ~HGRControllable() = default;
};

}  // namespace kestrodyn::types
