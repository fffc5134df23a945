// The commands waiting to run in one call frame (Logo's REPEAT, the rest of a line after a procedure call): lists
// queued some number of times over, taken one command at a time from the front.
//
//   PendingCommands p;
//   p.PushFront(list, 1'000'000'000);             // one segment, whatever the count
//   while (auto cmd = p.Take()) run(*cmd);        // in list order, copy after copy
//
// A segment is a list, the position of its next token and the copies left, so queueing and taking cost the same
// for any count. A command never runs on from the end of one copy into the next.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/types/token_list.h"

namespace kestrodyn::types {

class PendingCommands {
 public:
  struct Segment {
    TokenListPtr list;
    size_t at = 0;      // the next token of the current copy
    int64_t left = 0;   // copies not finished, the current one included
    // The commands taken from the list so far, by the position each starts at: a command run copy after copy is
    // cut out once, and keeps the form its language prepared for it in its Prepared slot.
    std::vector<TokenListPtr> commands{};
  };

  // The list's tokens, times over, ahead of everything waiting; nothing for an empty list or times below 1. A list
  // that may still change (open) is queued as its tokens of this moment; a closed one is shared.
  void PushFront(const TokenListPtr& list, int64_t times);
  // A segment read back from a save state, behind everything waiting; false (and nothing queued) when its position
  // lies outside its list or no copy is left.
  bool PushBack(Segment s);
  // The next command, an open list: the front token and those after it up to, not including, the next KEYWORD or
  // DYNAMICKEYWORD token of the same copy. None when nothing waits. The same list comes back for the command's
  // next copy while the segment's list holds the same tokens there; nothing changes a list once handed out.
  std::shared_ptr<const TokenList> Take();
  bool Empty() const { return queue_.empty(); }
  size_t Segments() const { return queue_.size(); }
  void Clear() { queue_.clear(); }
  // Every segment, the front first.
  void ForEach(const std::function<void(const Segment&)>& fn) const;

 private:
  std::vector<Segment> queue_;  // the front last, so that both ends used are O(1)
};

using PendingCommandsPtr = std::shared_ptr<PendingCommands>;

}  // namespace kestrodyn::types
