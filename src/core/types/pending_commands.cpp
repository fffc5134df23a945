// Commands waiting in a call frame.
#include "core/types/pending_commands.h"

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

bool PendingCommands::Take(TokenList& out, FormSlot* slot) {
  out.Content.clear();
  out.Prepared = nullptr;
  if (queue_.empty()) return false;
  Segment& s = queue_.back();
  const std::vector<TokenPtr>& c = s.list->Content;
  if (slot) {
    if (!s.forms) s.forms = std::make_shared<Forms>(c.size());
    out.Prepared = (*s.forms)[s.at];
    *slot = FormSlot{.forms = s.forms, .at = s.at};
  }
  size_t end = s.at + 1;
  while (end < c.size() && !startsCommand(c[end])) end++;
  out.Content.assign(c.begin() + static_cast<std::ptrdiff_t>(s.at), c.begin() + static_cast<std::ptrdiff_t>(end));
  s.at = end;
  if (s.at >= c.size()) {
    s.at = 0;
    if (--s.left == 0) queue_.pop_back();
  }
  return true;
}

void PendingCommands::ForEach(const std::function<void(const Segment&)>& fn) const {
  for (auto it = queue_.rbegin(); it != queue_.rend(); ++it) fn(*it);
}

}  // namespace kestrodyn::types
