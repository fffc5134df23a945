// The shared steps of Logo's value primitives.
#include "core/dialect/logo/value_support.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/dialect/logo/dialect_logo.h"
#include "core/dialect/logo/values.h"
#include "utils/number.h"
#include "utils/utf8.h"

namespace kestrodyn::logo {

namespace {

using types::NewToken;
using types::Token;
using types::TokenPtr;
using types::TokenType;

}  // namespace

Error LogoReporter::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) {
    Stack->Clear();
    return err;
  }
  Error err = Report(*Stack);
  if (err) Stack->Clear();
  return err;
}

int64_t IntegerOf(Token& t) { return t.Type == TokenType::LIST ? 0 : t.AsInteger(); }

TokenPtr NewWord(std::string text) { return NewToken(TokenType::STRING, std::move(text)); }

TokenPtr IntegerWord(int64_t n) {
  return types::NewNumberToken(TokenType::NUMBER, utils::IntToStr(n), static_cast<double>(n));
}

size_t RuneEnd(std::string_view text, size_t pos) {
  if (static_cast<unsigned char>(text[pos]) < 0x80) return pos + 1;
  utils::DecodeRune(text, pos);
  return pos;
}

size_t LastRuneStart(std::string_view text) {
  const size_t n = text.size();
  if (n == 0) return 0;
  // A sequence is at most four bytes and starts at a byte that is no continuation byte; if the last such byte does
  // not decode to the end, the last byte stands alone.
  for (size_t k = 1; k <= 4 && k <= n; k++) {
    const size_t at = n - k;
    if ((static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) continue;
    return RuneEnd(text, at) == n ? at : n - 1;
  }
  return n - 1;
}

int64_t RuneCount(std::string_view text) {
  int64_t count = 0;
  for (size_t pos = 0; pos < text.size(); pos = RuneEnd(text, pos)) count++;
  return count;
}

size_t RuneOffset(std::string_view text, int64_t index) {
  size_t pos = 0;
  for (int64_t i = 1; i < index && pos < text.size(); i++) pos = RuneEnd(text, pos);
  return pos;
}

char32_t FirstRune(std::string_view text) {
  size_t pos = 0;
  return utils::DecodeRune(text, pos);
}

std::string MapCase(std::string_view text, bool upper) {
  std::string out;
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) {
    const auto b = static_cast<unsigned char>(text[pos]);
    if (b < 0x80) {
      out += static_cast<char>(upper ? u_toupper(b) : u_tolower(b));
      pos++;
      continue;
    }
    const size_t from = pos;
    const char32_t c = utils::DecodeRune(text, pos);
    if (c == utils::kReplacementChar) {
      out.append(text.substr(from, pos - from));
    } else {
      utils::AppendUTF8(
          out, static_cast<char32_t>(upper ? u_toupper(static_cast<UChar32>(c)) : u_tolower(static_cast<UChar32>(c))));
    }
  }
  return out;
}

Error PutThing(types::TokenList& stack, bool front) {
  const TokenPtr list = stack.Pop();
  const TokenPtr thing = stack.Pop();
  const bool isList = list->Type == TokenType::LIST && list->List;
  const size_t n = isList ? list->List->Content.size() : 0;
  if (n >= kMaxListItems) return Error("LIST TOO LONG");
  const bool inPlace = isList && list->List->Open;
  TokenPtr item = thing;
  if (!IsList(*thing)) {
    item = NewToken(TokenType::WORD, thing->Content);
  } else if (ListDepth(*thing, kMaxListDepth, inPlace ? list->List.get() : nullptr) >= kMaxListDepth) {
    return Error("LIST TOO DEEP");
  }
  if (inPlace) {
    auto& items = list->List->Content;
    if (front)
      items.push_front(std::move(item));
    else
      items.push_back(std::move(item));
    stack.Push(list);
    return {};
  }
  // A list the reader made stays as it is: the new one shares its tokens, and grows into a store of its own.
  types::TokenVector items;
  if (isList) items = list->List->Content;
  if (front)
    items.push_front(std::move(item));
  else
    items.push_back(std::move(item));
  stack.Push(NewList(std::move(items)));
  return {};
}

int ListDepth(const Token& t, int limit, const types::TokenList* into) {
  if (t.Type != TokenType::LIST) return 0;
  if (!t.List) return 1;
  if (t.List.get() == into) return limit + 1;
  // A walk with a path of its own (recursion would go as deep as the lists), each list measured once: lists share
  // their elements, so a list built by doubling itself holds 2^n paths but only n lists.
  struct Step {
    const types::TokenList* list;
    size_t next;
    int deepest;  // of the elements walked so far
  };
  std::vector<Step> path;
  std::unordered_map<const types::TokenList*, int> measured;
  path.push_back({t.List.get(), 0, 0});
  for (;;) {
    Step& s = path.back();
    if (s.next < s.list->Content.size()) {
      const Token& e = *s.list->Content[s.next++];
      if (e.Type != TokenType::LIST) continue;
      if (!e.List) {
        s.deepest = std::max(s.deepest, 1);
        continue;
      }
      if (e.List.get() == into) return limit + 1;
      if (auto it = measured.find(e.List.get()); it != measured.end()) {
        s.deepest = std::max(s.deepest, it->second);
        continue;
      }
      if (static_cast<int>(path.size()) + 1 > limit) return limit + 1;
      path.push_back({e.List.get(), 0, 0});
      continue;
    }
    const int depth = s.deepest + 1;
    if (path.size() == 1) return depth;
    measured[s.list] = depth;
    path.pop_back();
    path.back().deepest = std::max(path.back().deepest, depth);
  }
}

}  // namespace kestrodyn::logo
