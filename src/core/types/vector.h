// Vector and VectorList: the points, lines and cubes of a vector layer, and their block form in memory.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"

namespace kestrodyn::types {

using VectorType = int64_t;
constexpr VectorType VectorPoint = 0;
constexpr VectorType VectorLine = 1;
constexpr VectorType VectorCube = 4;

// One element of a vector layer: a point, a line, or a cube whose second
// point is its size.
struct Vector {
  static constexpr size_t kWords = 8;
  using Words = std::array<uint64_t, kWords>;

  VectorType Type = VectorPoint;
  uint64_t RGBA = 0;  // palette index
  float X1 = 0, Y1 = 0, Z1 = 0;
  float X2 = 0, Y2 = 0, Z2 = 0;

  Words MarshalBinary() const;
  void MarshalBinaryFixedMemory(Words& out) const;
  Error UnmarshalBinary(std::span<const uint64_t> words);
  std::string String() const;
};

// Vectors in drawing order, with the block form: a count, a change flag and
// eight words per vector.
class VectorList : public std::vector<Vector> {
 public:
  // The block form of as many vectors as max words hold; "Out of vector
  // memory" when that is not all of them.
  std::pair<std::vector<uint64_t>, Error> MarshalBinary(int64_t max) const;
  // Forms into out, reusing its storage.
  Error MarshalInto(int64_t max, std::vector<uint64_t>& out) const;
  // Appends the vectors of a block form.
  Error UnmarshalBinary(std::span<const uint64_t> words);
  // The number of vectors whose block form fits max words.
  int64_t Fitting(int64_t max) const;
  // Hands put(index, word) each word of the block form of the first n vectors, in order; with from, the words of
  // the vectors before it are left out.
  template <class Put>
  void Form(int64_t n, Put&& put, int64_t from = 0) const {
    put(0, static_cast<uint64_t>(n));
    put(1, kChangedWord);
    Vector::Words words;
    for (int64_t k = from; k < n; k++) {
      (*this)[static_cast<size_t>(k)].MarshalBinaryFixedMemory(words);
      for (size_t w = 0; w < Vector::kWords; w++) put(2 + 8 * k + static_cast<int64_t>(w), words[w]);
    }
  }

  static constexpr uint64_t kChangedWord = 1;
};

}  // namespace kestrodyn::types
