// VarValue: a shared variable's value as the synchroniser exchanges it, with the values queued behind it.
#pragma once

#include <deque>
#include <string>

namespace kestrodyn::types {

struct VVContext {
  std::string Value;
  bool Published = false;
};

// A shared variable's value as the synchroniser exchanges it: the current
// text and the values queued behind it, oldest first.
class VarValue {
 public:
  std::string Value;
  bool Published = false;  // travels with a value received from the service
  std::deque<VVContext> Content;

  int Pending() const { return static_cast<int>(Content.size()); }
  // Takes at most one queued value first.
  std::string GetValue();
  std::string String() { return GetValue(); }
  void Assign(const std::string& text, bool stacked);
  void AssignStacked(const std::string& text) { Content.push_back({text, false}); }
  void AssignStackedRemote(const std::string& text) { Content.push_back({text, true}); }
};

}  // namespace kestrodyn::types
