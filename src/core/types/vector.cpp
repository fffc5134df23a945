// The block form of vectors and vector lists: eight words a vector, read back checked against the words there.
#include "core/types/vector.h"

#include <algorithm>

#include "base/str_printf.h"
#include "core/types/pack_name.h"

namespace kestrodyn::types {

// Turns vectors into 64-bit words and back. A vector takes eight words: type, colour, then the two
// points. A list puts a count word and a flag word in front, so vector k starts at word 2 + 8 * k.
// Marshalling sizes the output with Fitting and lets Form fill it; unmarshalling checks the whole
// length before it appends anything.
Vector::Words Vector::MarshalBinary() const {
  Words out;
  MarshalBinaryFixedMemory(out);
  return out;
}

void Vector::MarshalBinaryFixedMemory(Words& out) const {
  out = {static_cast<uint64_t>(Type), RGBA,          FloatWord(X1), FloatWord(Y1),
         FloatWord(Z1),               FloatWord(X2), FloatWord(Y2), FloatWord(Z2)};
}

Error Vector::UnmarshalBinary(std::span<const uint64_t> w) {
  if (w.size() < kWords) return Error("not enough data");
  Type = static_cast<VectorType>(w[0]);
  RGBA = w[1];
  X1 = WordFloat(w[2]);
  Y1 = WordFloat(w[3]);
  Z1 = WordFloat(w[4]);
  X2 = WordFloat(w[5]);
  Y2 = WordFloat(w[6]);
  Z2 = WordFloat(w[7]);
  return {};
}

std::string Vector::String() const {
  return StrPrintf("VECTOR[(%f,%f,%f)-(%f,%f,%f)]\n", X1, Y1, Z1, X2, Y2, Z2);
}

std::pair<std::vector<uint64_t>, Error> VectorList::MarshalBinary(int64_t max) const {
  std::vector<uint64_t> out;
  Error err = MarshalInto(max, out);
  return {std::move(out), std::move(err)};
}

// The two leading words are taken off before dividing: with max 30, five vectors would need 42
// words, so (30 - 2) / 8 = 3 fit, using 26.
int64_t VectorList::Fitting(int64_t max) const {
  const auto n = static_cast<int64_t>(size());
  return 8 * n + 2 > max ? std::max<int64_t>(0, (max - 2) / 8) : n;
}

Error VectorList::MarshalInto(int64_t max, std::vector<uint64_t>& out) const {
  const int64_t clip = Fitting(max);
  out.resize(static_cast<size_t>(clip * 8 + 2));
  Form(clip, [&](int64_t i, uint64_t w) { out[static_cast<size_t>(i)] = w; });
  // The clipped form is already in out when the error is returned, so a caller can still use the
  // vectors that fitted.
  if (clip < static_cast<int64_t>(size())) return Error("Out of vector memory");
  return {};
}

Error VectorList::UnmarshalBinary(std::span<const uint64_t> words) {
  if (words.empty()) return Error("not enough data");
  const auto count = static_cast<int64_t>(words[0]);
  // Compared by division so that a huge count cannot overflow.
  const bool enough = count <= 0 ? words.size() >= 2 || count < 0
                                 : words.size() >= 2 && static_cast<uint64_t>(count) <= (words.size() - 2) / 8;
  if (!enough) return Error("not enough data");
  // The flag in word 1 is not read. A negative count skips the loop and succeeds without adding
  // anything.
  for (int64_t k = 0; k < count; k++) {
    Vector v;
    v.UnmarshalBinary(words.subspan(static_cast<size_t>(2 + 8 * k), Vector::kWords));
    push_back(v);
  }
  return {};
}

}  // namespace kestrodyn::types
