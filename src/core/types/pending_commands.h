// The commands waiting to run in one call frame (Logo's REPEAT, the rest of a line after a procedure call): lists
// queued some number of times over, taken one command at a time from the front.
//
//   PendingCommands p;
//   p.PushFront(list, 1'000'000'000);   // one segment, whatever the count
//   TokenList cmd;
//   while (p.Take(cmd)) run(cmd);       // in list order, copy after copy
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
  // The forms a language prepared for a segment's commands, by the position each starts at: a command run copy
  // after copy is prepared once.
  using Forms = std::vector<std::shared_ptr<const PreparedForm>>;
  struct Segment {
    TokenListPtr list;
    size_t at = 0;      // the next token of the current copy
    int64_t left = 0;   // copies not finished, the current one included
    std::shared_ptr<Forms> forms{};  // made at the first take
  };
  // Where the form of a taken command is kept.
  struct FormSlot {
    std::shared_ptr<Forms> forms;
    size_t at = 0;
  };

  // The list's tokens, times over, ahead of everything waiting; nothing for an empty list or times below 1. A list
  // that may still change (open) is queued as its tokens of this moment; a closed one is shared.
  void PushFront(const TokenListPtr& list, int64_t times);
  // A segment read back from a save state, behind everything waiting; false (and nothing queued) when its position
  // lies outside its list or no copy is left.
  bool PushBack(Segment s);
  // The next command into out: the front token and those after it up to, not including, the next KEYWORD or
  // DYNAMICKEYWORD token of the same copy. False when nothing waits.
  // out's Prepared is the form kept for the command, none the first time; slot, when given, is where to keep the
  // one it has after running.
  bool Take(TokenList& out, FormSlot* slot = nullptr);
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
