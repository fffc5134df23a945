// A program image kept across changes of the program: a stored line's record is made from its statements once,
// and a change of one line moves the records after it by the difference in length.
#include "core/dialect/image_buffer.h"

#include <algorithm>

namespace kestrodyn::dialect {

void ImageBuffer::Record(int64_t number, const types::Line& line, const Encoder& encode,
                         std::vector<uint64_t>& out) const {
  const size_t start = out.size();
  out.push_back(static_cast<uint64_t>(number));
  out.push_back(0);
  for (size_t s = 0; s < line.size(); ++s) {
    if (s > 0) out.push_back(kColon);
    encode(line[s], out);
  }
  out.push_back(0);
  out[start + 1] = out.size();
}

const std::vector<uint64_t>& ImageBuffer::Of(const types::Algorithm& program, const Encoder& encode) {
  if (Holds(program)) return words_;
  words_.clear();
  starts_.clear();
  for (const auto& [number, line] : *program.C) {
    starts_.emplace_back(number, words_.size());
    Record(number, line, encode, words_);
  }
  generation_ = program.C->Generation();
  return words_;
}

const std::vector<uint64_t>& ImageBuffer::Changed(const types::Algorithm& program, int64_t number, uint64_t before,
                                                  const Encoder& encode) {
  if (generation_ == 0 || generation_ != before) return Of(program, encode);
  const auto at = std::lower_bound(starts_.begin(), starts_.end(), number,
                                   [](const std::pair<int64_t, size_t>& s, int64_t n) { return s.first < n; });
  const size_t k = static_cast<size_t>(at - starts_.begin());
  const bool had = at != starts_.end() && at->first == number;
  const size_t from = at == starts_.end() ? words_.size() : at->second;
  const size_t to = had ? (k + 1 < starts_.size() ? starts_[k + 1].second : words_.size()) : from;
  record_.clear();
  const auto [line, has] = program.Get(number);
  if (has) {
    Record(number, line, encode, record_);
    // Its link is a position in the whole image.
    record_[1] += from;
  }
  const auto grown = static_cast<std::ptrdiff_t>(record_.size()) - static_cast<std::ptrdiff_t>(to - from);
  // The records after it keep their words and move: their starts and links shift alike.
  if (grown > 0) {
    words_.insert(words_.begin() + static_cast<std::ptrdiff_t>(to), static_cast<size_t>(grown), 0);
  } else if (grown < 0) {
    words_.erase(words_.begin() + static_cast<std::ptrdiff_t>(to) + grown, words_.begin() + static_cast<std::ptrdiff_t>(to));
  }
  std::copy(record_.begin(), record_.end(), words_.begin() + static_cast<std::ptrdiff_t>(from));
  size_t next = k + (had ? 1 : 0);
  if (has && !had) {
    starts_.insert(starts_.begin() + static_cast<std::ptrdiff_t>(k), {number, from});
    next = k + 1;
  } else if (!has && had) {
    starts_.erase(starts_.begin() + static_cast<std::ptrdiff_t>(k));
    next = k;
  }
  if (grown != 0)
    for (size_t i = next; i < starts_.size(); ++i) {
      starts_[i].second = static_cast<size_t>(static_cast<std::ptrdiff_t>(starts_[i].second) + grown);
      words_[starts_[i].second + 1] = static_cast<uint64_t>(static_cast<std::ptrdiff_t>(words_[starts_[i].second + 1]) + grown);
    }
  generation_ = program.C->Generation();
  return words_;
}

}  // namespace kestrodyn::dialect
