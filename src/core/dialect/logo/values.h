// Logo values as the primitives make and read them: words and lists are tokens, truth is the NUMBER word "1" or
// "0", and every failure hands back the empty result beside its error.
#pragma once

#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/types/token.h"
#include "core/types/token_list.h"
#include "utils/number.h"

namespace kestrodyn::logo {

// A new UNKNOWN token with empty text.
inline types::TokenPtr EmptyResult() { return types::NewToken(types::TokenType::UNKNOWN, ""); }

inline types::TokenPtr Truth(bool b) { return types::NewNumberToken(types::TokenType::NUMBER, b ? "1" : "0", b); }

// A reporter's number: the shortest decimal text that reads back as the same double, without exponent.
inline types::TokenPtr NumberWord(double v) {
  return types::NewNumberToken(types::TokenType::NUMBER, utils::FloatToStr(v), v);
}

inline bool IsList(const types::Token& t) { return t.Type == types::TokenType::LIST; }

// EQUALP's sameness: words by their text byte for byte, whatever their token types; lists item by item, each pair
// of lists compared once: lists share their elements, so a list built by doubling itself holds 2^n paths over only
// n lists, and a walk of every path would hold the slot without end. Lists nest at most kMaxListDepth deep, which
// bounds the recursion.
class SameValueWalk {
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

inline bool SameValue(const types::Token& a, const types::Token& b) { return SameValueWalk().Same(a, b); }

// A new LIST token over items; open lists may be changed in place by FPUT and LPUT.
inline types::TokenPtr NewList(types::TokenVector items, bool open = true) {
  auto t = types::NewToken(types::TokenType::LIST, "");
  t->List = std::make_shared<types::TokenList>();
  t->List->Content = std::move(items);
  t->List->Open = open;
  return t;
}
inline types::TokenPtr NewList(std::vector<types::TokenPtr> items, bool open = true) {
  return NewList(types::TokenVector(std::move(items)), open);
}
inline types::TokenPtr NewList(std::initializer_list<types::TokenPtr> items, bool open = true) {
  return NewList(types::TokenVector(items), open);
}

}  // namespace kestrodyn::logo
