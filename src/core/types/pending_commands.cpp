// Commands waiting in a call frame.
#include "core/types/pending_commands.h"

#include <algorithm>
#include <memory>

namespace kestrodyn::types {

namespace {

bool startsCommand(const TokenPtr& t) {
  return t && (t->Type == TokenType::KEYWORD || t->Type == TokenType::DYNAMICKEYWORD);
}

}  // namespace

void PendingCommands::PushFront(const TokenListPtr& list, int64_t times) {
  if (!list || list->Content.empty() || times < 1) return;
  TokenListPtr kept = list;
  if (list->IsOpen()) {
    kept = std::make_shared<TokenList>();
    kept->Content = list->Content;
  }
  queue_.push_back(Segment{.list = std::move(kept), .at = 0, .left = times});
}

bool PendingCommands::PushBack(Segment s) {
  if (!s.list || s.at >= s.list->Content.size() || s.left < 1) return false;
  queue_.insert(queue_.begin(), std::move(s));
  return true;
}

std::shared_ptr<const TokenList> PendingCommands::Take() {
  if (queue_.empty()) return nullptr;
  Segment& s = queue_.back();
  const TokenVector& c = s.list->Content;
  size_t end = s.at + 1;
  while (end < c.size() && !startsCommand(c[end])) end++;
  if (s.commands.size() != c.size()) s.commands.resize(c.size());
  TokenListPtr& kept = s.commands[s.at];
  const auto from = c.begin() + static_cast<std::ptrdiff_t>(s.at);
  const auto to = c.begin() + static_cast<std::ptrdiff_t>(end);
  // A list shared with its writer may hold other tokens there by now: the command is cut out again, into a list of
  // its own, as the one handed out before may still be running.
  if (!kept || !std::equal(from, to, kept->Content.begin(), kept->Content.end())) {
    kept = std::make_shared<TokenList>();
    kept->Content.assign(from, to);
    kept->Open = true;
  }
  std::shared_ptr<const TokenList> out = kept;
  s.at = end;
  if (s.at >= c.size()) {
    s.at = 0;
    if (--s.left == 0) queue_.pop_back();
  }
  return out;
}

void PendingCommands::ForEach(const std::function<void(const Segment&)>& fn) const {
  for (auto it = queue_.rbegin(); it != queue_.rend(); ++it) fn(*it);
}

}  // namespace kestrodyn::types
