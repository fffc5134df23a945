// SHOW.
#include "core/dialect/logo/standard_command_show.h"

#include <utility>
#include <vector>

#include "core/dialect/logo/standard_command_print.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::logo {

namespace {

using types::Token;
using types::TokenType;

// What SHOW writes is handed on whenever this much has gathered, so a long list of long words is never one text.
constexpr size_t kShowChunk = 4096;

// Writes value's text to out, calling flush(out) whenever out has grown past kShowChunk; stops when flush gives
// false. Nesting of any depth is walked with a stack of its own.
template <class Flush>
bool showValue(const Token& value, std::string& out, Flush flush) {
  // The lists being written, each with the index of its next element.
  std::vector<std::pair<const types::TokenList*, size_t>> open;
  const auto write = [&](const Token& t) {
    if (t.Type == TokenType::LIST) {
      out += '[';
      if (t.List && !t.List->Content.empty()) {
        open.emplace_back(t.List.get(), 0);
      } else {
        out += ']';
      }
      return;
    }
    if (t.Type == TokenType::WORD) out += '"';
    out += t.Content;
  };
  write(value);
  while (!open.empty()) {
    if (out.size() >= kShowChunk && !flush(out)) return false;
    const auto [list, next] = open.back();
    if (next == list->Content.size()) {
      out += ']';
      open.pop_back();
      continue;
    }
    if (next > 0) out += ' ';
    open.back().second++;
    write(*list->Content[next]);
  }
  return true;
}

}  // namespace

std::string ShowText(const Token& value) {
  std::string out;
  showValue(value, out, [](std::string&) { return true; });
  return out;
}

std::pair<int64_t, Error> StandardCommandSHOW::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                       interfaces::Interpretable& ent, const types::TokenList& tokens,
                                                       std::shared_ptr<types::Algorithm>, types::CodeRef) {
  // With nothing after it there is nothing to show, though the evaluator hands back the empty word.
  if (tokens.Size() == 0) return {0, Error("I NEED A VALUE")};
  auto [v, err] = ent.GetDialect()->ParseTokensForResult(ent, tokens);
  if (err) return {0, err};
  if (!v) return {0, Error("I NEED A VALUE")};
  std::string out;
  const bool whole = showValue(*v, out, [&](std::string& chunk) {
    ent.PutStr(chunk);
    chunk.clear();
    return !StandardCommandPRINT::OutputEnded(ent);
  });
  if (whole) ent.PutStr(out + "\r\n");
  return {0, {}};
}

}  // namespace kestrodyn::logo
