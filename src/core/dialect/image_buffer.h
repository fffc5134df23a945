// ImageBuffer: a stored program's image kept across its changes, so that storing one line encodes only that line.
//
//   ImageBuffer kept;
//   const auto& words = kept.Of(program, encode);            // made afresh: the program's lines are new to it
//   const uint64_t before = program.C->Generation();
//   program.Put(20, line);
//   const auto& after = kept.Changed(program, 20, before, encode);   // line 20's record encoded, the rest moved
//
// The image is one record per line in ascending order: the line number, the position of the next record (the
// image's length after the last), the code words of the statements with 58 (":") between two, and 0. The buffer
// belongs to one task, like the dialect that holds it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "core/types/algorithm.h"
#include "core/types/token_list.h"

namespace kestrodyn::dialect {

class ImageBuffer {
 public:
  // Appends the code words of one statement.
  using Encoder = std::function<void(const types::TokenList& statement, std::vector<uint64_t>& out)>;

  // The image of the program, made afresh unless the buffer holds it already. The lines' tokens are not changed
  // where they are stored: a line changes only by being put into the program again, which the program's
  // generation tells.
  const std::vector<uint64_t>& Of(const types::Algorithm& program, const Encoder& encode);
  // The image after line `number` was put into the program or taken out of it, the program's lines having been
  // of generation `before` until then: only that line is encoded when the buffer held them.
  const std::vector<uint64_t>& Changed(const types::Algorithm& program, int64_t number, uint64_t before,
                                       const Encoder& encode);
  // Whether the buffer holds the image of the program as its lines stand.
  bool Holds(const types::Algorithm& program) const { return generation_ != 0 && generation_ == program.C->Generation(); }
  const std::vector<uint64_t>& Words() const { return words_; }
  void Drop() { generation_ = 0; }

 private:
  static constexpr uint64_t kColon = 58;
  void Record(int64_t number, const types::Line& line, const Encoder& encode, std::vector<uint64_t>& out) const;

  std::vector<uint64_t> words_;
  // The line number of each record and where the record begins, in ascending order.
  std::vector<std::pair<int64_t, size_t>> starts_;
  // The generation of the program's lines the image is of; 0 for none.
  uint64_t generation_ = 0;
  std::vector<uint64_t> record_;
};

}  // namespace kestrodyn::dialect
