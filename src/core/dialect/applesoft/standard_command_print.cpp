// PRINT and "?".
#include "core/dialect/applesoft/standard_command_print.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <string>

#include "base/clock.h"
#include "core/dialect/token_classes.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"
#include "mos6502/display_bus.h"
#include "runestring/rune_string.h"
#include "utils/number.h"

namespace kestrodyn::applesoft {

using types::TokenList;
using types::TokenType;

namespace {

// Prints a statement's items from left to right. Execute gathers tokens in a pending list until a
// separator, a positioning function or a text followed by another operand ends the item; then the
// dialect evaluates the list and PutStr writes the result at the pace PrintPause gives. A flag
// kept along the way decides whether a line end follows. Items written before a failing one stay
// on the screen.
bool IsPositioning(const types::Token& t) {
  if (t.Type != TokenType::FUNCTION) return false;
  const std::string name = dialect::Lower(t.Content);
  return name == "tab(" || name == "spc(";
}

bool IsOperator(const types::Token& t) {
  return t.Type == TokenType::OPERATOR || t.Type == TokenType::LOGIC || t.Type == TokenType::COMPARITOR ||
         t.Type == TokenType::ASSIGNMENT;
}

bool Opens(const types::Token& t) {
  return t.Type == TokenType::FUNCTION || t.Type == TokenType::OBRACKET || t.Type == TokenType::PLUSFUNCTION;
}

// The decimal digits of a whole number's text (a sign and digits that fit 64 bits), without leading zeros or a
// plus; empty for any other text.
std::string WholeText(const std::string& text) {
  // The whole text must convert: "007" gives "7", while "12.5" or a number past 64 bits gives an
  // empty result and the caller falls back to the float form.
  int64_t v = 0;
  const char* from = text.data() + (text.starts_with('+') ? 1 : 0);
  const char* end = text.data() + text.size();
  if (from == end || (*from == '-' && from + 1 == end)) return {};
  const auto [at, ec] = std::from_chars(from, end, v);
  if (ec != std::errc() || at != end) return {};
  return std::to_string(v);
}

}  // namespace

int64_t PrintPause(int64_t speed) {
  // This test also keeps 256 and above away from the logarithm, which has no finite value at zero.
  if (speed >= 255) return 0;
  if (speed < 1) speed = 1;
  // The pause shrinks as the speed grows: speed 1 gives about 0.4 seconds, and speed 128 gives
  // 1000000 / (2 + 88.72), which is 11022 microseconds.
  const double us = 1'000'000.0 / (2.0 - 128.0 * std::log(static_cast<double>(256 - speed) / 256.0));
  return static_cast<int64_t>(us);
}

void StandardCommandPRINT::PutStr(const std::string& text, interfaces::Interpretable& ent) {
  const int64_t pause = PrintPause(ent.GetSpeed());
  // At full speed the text goes out in one call; otherwise it is split into code points so that
  // each gets its own pause.
  if (pause == 0) {
    apple2helpers::PutStr(ent, text);
    return;
  }
  for (const char32_t ch : runestring::Cast(text).Runes) {
    apple2helpers::RealPut(ent, ch);
    if (pause > 0) apple2helpers::GetClock().Sleep(std::chrono::microseconds(pause));
  }
}

std::pair<int64_t, Error> StandardCommandPRINT::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                        interfaces::Interpretable& caller, const TokenList& tokens,
                                                        std::shared_ptr<types::Algorithm>, types::CodeRef) {
  auto dialect = caller.GetDialect();
  TokenList pending;
  pending.Open = true;
  auto print = [&]() -> Error {
    // An empty list prints nothing, so doubled separators are harmless. The list is not emptied
    // here; the code that calls this clears it before starting the next item.
    if (pending.Size() == 0) return {};
    auto [v, err] = dialect->ParseTokensForResult(caller, pending);
    if (err) return err;
    if (!v) return {};
    if (v->Type != TokenType::NUMBER) {
      PutStr(v->Content, caller);
    } else if (std::string whole = WholeDigits ? WholeText(v->Content) : std::string(); !whole.empty()) {
      PutStr(whole, caller);
    } else {
      PutStr(utils::StrToFloatStrApple(v->Content), caller);
    }
    return {};
  };
  int depth = 0;
  bool newline = true;
  for (const auto& tp : tokens.Content) {
    if (!tp) continue;
    const types::Token& t = *tp;
    // Inside brackets everything belongs to the item, so the comma in LEFT$(A$,2) is no tab. A
    // function token counts as its own opening bracket, which is why one closing bracket ends it.
    if (depth >= 1) {
      pending.Push(tp);
      if (Opens(t)) ++depth;
      if (t.Type == TokenType::CBRACKET) --depth;
      continue;
    }
    if (IsPositioning(t)) {
      // What came before is printed first, because a positioning function must act on the cursor
      // that output leaves behind.
      if (Error err = print()) return {0, err};
      pending.Clear();
      pending.Push(tp);
      depth = 1;
      newline = false;
    } else if (Opens(t)) {
      pending.Push(tp);
      ++depth;
    } else if (t.Type == TokenType::SEPARATOR) {
      if (t.Content != ";" && t.Content != ",") continue;
      if (Error err = print()) return {0, err};
      pending.Clear();
      if (t.Content == ",") PutStr("\t", caller);
      // Holds only until another operand follows: PRINT "A"; stays on the line, PRINT "A";5 ends
      // it.
      newline = false;
    } else if (pending.Size() > 0 && pending.Content.back()->Type == TokenType::STRING && !IsOperator(t)) {
      // A text followed by another operand is printed on its own; an operator joins the two into one item.
      if (Error err = print()) return {0, err};
      pending.Clear();
      pending.Push(tp);
    } else {
      pending.Push(tp);
      if (depth == 0) newline = true;
    }
  }
  // The last item has no separator to print it. After TAB(5) alone the line stays open, but
  // TAB(5)"X" ends in a text and gets a line end.
  if (pending.Size() > 0) {
    if (Error err = print()) return {0, err};
    const types::Token& first = *pending.Content.front();
    if (pending.Content.back()->Type == TokenType::STRING) {
      newline = true;
    } else if (first.Type == TokenType::SEPARATOR || IsPositioning(first)) {
      newline = false;
    } else {
      newline = true;
    }
  }
  // The flag starts as true, so a bare PRINT gives an empty line.
  if (newline) PutStr("\r\n", caller);
  if (auto* bus = mos6502::GetDisplayBus()) bus->Sync();
  return {0, {}};
}

}  // namespace kestrodyn::applesoft
