// EQUALP.
#include "core/dialect/logo/standard_function_equalp.h"

#include <set>
#include <utility>

#include "core/dialect/logo/values.h"

namespace kestrodyn::logo {

namespace {

// SameValue with each pair of lists compared once: lists share their elements, so a list built by doubling itself
// holds 2^n paths over only n lists, and a walk of every path would hold the slot without end. Lists nest at most
// kMaxListDepth deep, which bounds the recursion.
class EqualpWalk {
 public:
  bool Same(const types::Token& a, const types::Token& b) {
    if (IsList(a) != IsList(b)) return false;
    if (!IsList(a)) return a.Content == b.Content;
    const types::TokenList* la = a.List.get();
    const types::TokenList* lb = b.List.get();
    if (la == lb) return true;
    const size_t n = la ? la->Content.size() : 0;
    if (n != (lb ? lb->Content.size() : 0)) return false;
    if (n == 0 || equal_.contains({la, lb})) return true;
    for (size_t i = 0; i < n; i++)
      if (!Same(*la->Content[i], *lb->Content[i])) return false;
    equal_.insert({la, lb});
    return true;
  }

 private:
  std::set<std::pair<const types::TokenList*, const types::TokenList*>> equal_;
};

}  // namespace

Error StandardFunctionEQUALP::Report(types::TokenList& stack) {
  const types::TokenPtr b = stack.Pop();
  const types::TokenPtr a = stack.Pop();
  stack.Push(Truth(EqualpWalk().Same(*a, *b)));
  return {};
}

}  // namespace kestrodyn::logo
