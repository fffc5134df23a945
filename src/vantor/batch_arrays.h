// The arrays and counts of one batch, shared by the layers' buffer objects and the process-wide
// mesh buffer. Arrays grow on demand up to the batch capacity instead of being allocated whole,
// so an idle buffer costs almost nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kestrodyn::vantor {

class Mesh;

// Vertices a batch can hold; a batch never holds more than one less.
constexpr int32_t kBatchCapacity = 0x20000;

struct BatchArrays {
  std::vector<int32_t> iv_arr;
  std::vector<float> v_arr;
  std::vector<float> c_arr;
  std::vector<float> n_arr;
  std::vector<float> t_arr;
  int32_t VertexCount = 0;
  uint32_t NormalCount = 0;
  uint32_t ColorCount = 0;
  uint32_t TexCoordCount = 0;
  uint32_t ObjectType = 0;
  bool IntegerVertices = false;

  void Begin(uint32_t thing);
  // Whether m must start a new batch (it does not fit the room left, or its kind differs);
  // true = full. Raises a Panic for a mesh no batch can hold and for mixed vertex types.
  enum class Room { Fits, Full, KindChange };
  Room Check(const Mesh& m, const std::string& mixText) const;
  // Copies m's lists, moved by the offset, after the batch's contents; tc, when given,
  // replaces m's texture coordinates.
  void Append(const Mesh& m, float x, float y, float z, const std::vector<float>* tc);
  // Client arrays, pointers and one glDrawArrays of what is held (GL thread).
  void DrawArrays(bool colorMaterial);
  size_t BytesReserved() const;
};

}  // namespace kestrodyn::vantor
