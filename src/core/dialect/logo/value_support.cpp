// The shared steps of Logo's value primitives.
#include "core/dialect/logo/value_support.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <tuple>
#include <utility>
#include <vector>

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

Error PutWord(types::TokenList& stack, bool front) {
  const TokenPtr list = stack.Pop();
  const TokenPtr thing = stack.Pop();
  const bool isList = list->Type == TokenType::LIST && list->List;
  const size_t n = isList ? list->List->Content.size() : 0;
  if (n >= kMaxListItems) return Error("LIST TOO LONG");
  TokenPtr word = NewToken(TokenType::WORD, thing->Content);
  if (isList && list->List->Open) {
    auto& items = list->List->Content;
    items.insert(front ? items.begin() : items.end(), std::move(word));
    stack.Push(list);
    return {};
  }
  std::vector<TokenPtr> items;
  items.reserve(n + 1);
  if (front) items.push_back(word);
  if (isList) items.insert(items.end(), list->List->Content.begin(), list->List->Content.end());
  if (!front) items.push_back(std::move(word));
  stack.Push(NewList(std::move(items)));
  return {};
}

int ListDepth(const Token& t, int limit) {
  if (t.Type != TokenType::LIST) return 0;
  if (!t.List) return 1;
  // Walked with a stack of its own, which stays empty (unallocated) for a list without lists in it: the lists
  // measured are the ones too deep to walk by recursion.
  std::vector<std::pair<const types::TokenList*, int>> todo;
  const types::TokenList* list = t.List.get();
  int depth = 1;
  int deepest = 1;
  for (;;) {
    for (const TokenPtr& e : list->Content) {
      if (e->Type != TokenType::LIST) continue;
      if (depth + 1 > limit) return depth + 1;
      deepest = std::max(deepest, depth + 1);
      if (e->List) todo.emplace_back(e->List.get(), depth + 1);
    }
    if (todo.empty()) return deepest;
    std::tie(list, depth) = todo.back();
    todo.pop_back();
  }
}

}  // namespace kestrodyn::logo
