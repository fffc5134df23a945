// A small reader of OGDL text: a tree of named nodes.
//
//   init                      words on a line chain: each is a child of the one before
//     video hgrmode 1         a deeper line hangs below the last node of the line above
//     tint (mode 2, x 1)      "( )" groups, "," starts a sibling of the chain's first word
//   'a b' "c \"d\""           quoted words; "#" begins a comment; blank lines are skipped
//
//   OgdlGraph g;
//   Error err = g.Parse(text);                 // bounded: size, nodes, depth
//   auto [word, found] = g.Value("init.video.hgrmode");   // "1"
//
// Paths: names joined by dots descend into a node's children; "[n]" picks the n-th of them.
// The value of a path is the first node it selects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"

namespace kestrodyn::presentation {

class OgdlGraph {
 public:
  static constexpr size_t kMaxBytes = 1 << 20;
  static constexpr size_t kMaxNodes = 100000;
  static constexpr int kMaxDepth = 64;

  OgdlGraph() { Clear(); }

  // Replaces the tree with the one read from text; on an error the tree is empty.
  Error Parse(std::string_view text);
  void Clear();

  // The word at path and whether there was one.
  std::pair<std::string, bool> Value(std::string_view path) const;
  // The whole tree on one line, in a form Parse reads back.
  std::string String() const;
  // The number of nodes, the root not counted.
  size_t Size() const { return nodes_.size() - 1; }

 private:
  struct Node {
    std::string Name;
    std::vector<uint32_t> Children;
    int Depth = 0;
  };

  Error Add(uint32_t parent, std::string name, uint32_t& added);
  Error ParseLine(std::string_view line, size_t lineNo, uint32_t parent, uint32_t& last);
  void Write(uint32_t n, std::string& out) const;

  std::vector<Node> nodes_;  // nodes_[0] is the root; children by index, so growth moves nothing
};

}  // namespace kestrodyn::presentation
