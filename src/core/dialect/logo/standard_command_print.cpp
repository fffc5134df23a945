// PRINT, PR and TYPE.
#include "core/dialect/logo/standard_command_print.h"

#include <algorithm>
#include <chrono>
#include <span>
#include <vector>

#include "base/clock.h"
#include "core/dialect/applesoft/standard_command_print.h"
#include "core/dialect/list_text.h"
#include "core/dialect/plus/support.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"
#include "utils/number.h"
#include "utils/utf8.h"

namespace kestrodyn::logo {

namespace {

using types::Token;
using types::TokenList;
using types::TokenPtr;
using types::TokenType;

// A pause at the lowest speeds is split so that a restart or a break is seen within this many microseconds.
constexpr int64_t kPrintSliceMicros = 20'000;

bool opensSegment(const Token& t) {
  return t.Type == TokenType::FUNCTION || t.Type == TokenType::OBRACKET || t.Type == TokenType::PLUSFUNCTION;
}

bool printEnded(interfaces::Interpretable& ent, memory::MemoryMap& mm, int slot) {
  if (plus::WaitEnded(mm, slot)) return true;
  if (!ent.IsBreakable()) return false;
  auto dialect = ent.GetDialect();
  return dialect && dialect->HasCBreak(ent);
}

}  // namespace

bool StandardCommandPRINT::OutputEnded(interfaces::Interpretable& ent) {
  return printEnded(ent, ent.GetMemoryMap(), plus::SlotOf(ent));
}

bool StandardCommandPRINT::PutStr(const std::string& text, interfaces::Interpretable& ent) {
  const int64_t pause = applesoft::PrintPause(ent.GetSpeed());
  Clock& clock = apple2helpers::GetClock();
  memory::MemoryMap& mm = ent.GetMemoryMap();
  const int slot = plus::SlotOf(ent);
  for (size_t pos = 0; pos < text.size();) {
    if (printEnded(ent, mm, slot)) return false;
    apple2helpers::RealPut(ent, utils::DecodeRune(text, pos));
    for (int64_t left = pause; left > 0; left -= kPrintSliceMicros) {
      if (left < pause && printEnded(ent, mm, slot)) return false;
      clock.Sleep(std::chrono::microseconds(std::min(left, kPrintSliceMicros)));
    }
  }
  return true;
}

bool StandardCommandPRINT::PutValue(const Token& v, interfaces::Interpretable& ent) {
  if (v.Type == TokenType::NUMBER) return PutStr(utils::StrToFloatStrApple(v.Content), ent);
  if (v.Type != TokenType::LIST) return PutStr(v.Content, ent);
  return putItems(v, ent);
}

bool StandardCommandPRINT::putItems(const Token& list, interfaces::Interpretable& ent) {
  // Piece by piece, so a long list of long words is never held as one text.
  return dialect::PutListItems(list, [&](const std::string& piece) { return PutStr(piece, ent); });
}

std::pair<int64_t, Error> StandardCommandPRINT::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                        interfaces::Interpretable& ent, const TokenList& tokens,
                                                        std::shared_ptr<types::Algorithm>, types::CodeRef) {
  auto dialect = ent.GetDialect();
  const std::span<const TokenPtr> all(tokens.Content);
  // A segment is all[from, i) without the dropped separators; the usual one, the whole statement, is evaluated
  // without a copy.
  std::vector<const Token*> dropped;
  bool going = true;  // false once a restart or a break has cut the output short
  const auto print = [&](size_t from, size_t to) -> Error {
    if (!going) return {};
    TokenList part;
    const TokenList* seg = &tokens;
    if (from != 0 || to != all.size() || !dropped.empty()) {
      part.Open = true;
      for (size_t k = from; k < to; k++)
        if (std::find(dropped.begin(), dropped.end(), all[k].get()) == dropped.end()) part.Push(all[k]);
      seg = &part;
    }
    auto [v, err] = dialect->ParseTokensForResult(ent, *seg);
    if (err) return err;
    if (v) going = PutValue(*v, ent);
    return {};
  };
  size_t from = 0;
  const Token* last = nullptr;  // the segment's last token; none while it is empty
  int depth = 0;
  bool lineEnd = true;
  for (size_t i = 0; i < all.size(); i++) {
    const Token& t = *all[i];
    if (depth > 0) {
      if (opensSegment(t)) depth++;
      if (t.Type == TokenType::CBRACKET) depth--;
    } else if (opensSegment(t)) {
      depth = 1;
    } else if (t.Type == TokenType::SEPARATOR) {
      if (t.Content != ";" && t.Content != ",") {
        dropped.push_back(&t);
        continue;
      }
      if (Error err = print(from, i)) return {0, err};
      if (t.Content == "," && going) going = PutStr("\t", ent);
      lineEnd = false;
      from = i + 1;
      last = nullptr;
      continue;
    } else if (last && last->Type == TokenType::STRING) {
      // A quoted word ends its segment at the next value: words written side by side print back to back.
      if (Error err = print(from, i)) return {0, err};
      from = i;
    } else {
      lineEnd = true;
    }
    last = &t;
  }
  if (last) {
    if (Error err = print(from, all.size())) return {0, err};
    lineEnd = true;
  }
  if (lineEnd && !NoNL && going) PutStr("\r\n", ent);
  return {0, {}};
}

}  // namespace kestrodyn::logo
