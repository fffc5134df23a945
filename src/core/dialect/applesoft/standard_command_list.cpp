// LIST.
#include "core/dialect/applesoft/standard_command_list.h"

#include <algorithm>
#include <chrono>

#include "base/clock.h"
#include "core/dialect/applesoft/dialect_applesoft.h"
#include "core/dialect/applesoft/machine_args.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interfaces/interpretable.h"
#include "core/memory/memory_map.h"
#include "fmt/kfmt.h"
#include "runestring/rune_string.h"

namespace kestrodyn::applesoft {

using types::TokenList;
using types::TokenType;

namespace {

// Turns the arguments into a lowest and highest line number, walks the stored lines between them
// in order and prints each as a numbered, wrapped block. For each line Execute has StatementText
// rebuild the statements, wraptext cut them into rows with the help of fields, and PauseGoesOn
// hold the output before a line that would overfill the screen. The row count since the last pause
// is the only state carried from line to line.
constexpr auto kPausePoll = std::chrono::milliseconds(5);

// StatementText asks this about the token before and BlankBefore about the token to come. A comma
// wants a blank after it but none before, so PRINT A,B is listed as PRINT A, B.
bool BlankAfter(TokenType t) {
  switch (t) {
    case TokenType::KEYWORD:
    case TokenType::OPERATOR:
    case TokenType::ASSIGNMENT:
    case TokenType::COMPARITOR:
    case TokenType::SEPARATOR:
    case TokenType::OBRACKET:
    case TokenType::DYNAMICKEYWORD: return true;
    default: return false;
  }
}

bool BlankBefore(TokenType t) {
  switch (t) {
    case TokenType::STRING:
    case TokenType::NUMBER:
    case TokenType::KEYWORD:
    case TokenType::FUNCTION:
    case TokenType::LOGIC:
    case TokenType::OPERATOR:
    case TokenType::ASSIGNMENT:
    case TokenType::COMPARITOR:
    case TokenType::OBRACKET:
    case TokenType::CBRACKET:
    case TokenType::RAWTEXT:
    case TokenType::VARIABLE: return true;
    default: return t == kLabelTokenType;
  }
}

std::string Words(const std::vector<std::u32string>& words) {
  std::string out = "[";
  for (size_t k = 0; k < words.size(); ++k) {
    if (k) out += ' ';
    out += runestring::RuneString{.Runes = words[k]}.String();
  }
  return out + "]";
}

// Waits for a key at the pause: false when it is Ctrl-C or the slot's interrupt or restart cell ends the wait.
// The key is the listing's: a program run next does not find it waiting.
bool PauseGoesOn(interfaces::Interpretable& caller) {
  // A key pressed before the pause would otherwise end it at once.
  caller.SetMemory(kStrobe, 0);
  auto& mm = caller.GetMemoryMap();
  const int slot = static_cast<int>(caller.GetMemIndex());
  while ((caller.GetMemory(kKeyboard) & 0x80) == 0) {
    if (mm.IntGetSlotInterrupt(slot) || mm.IntGetSlotRestart(slot)) return false;
    apple2helpers::GetClock().Sleep(kPausePoll);
  }
  const bool stop = (caller.GetMemory(kKeyboard) & 0x7F) == 3;
  caller.SetMemory(kStrobe, 0);
  return !stop;
}

}  // namespace

std::u32string StandardCommandLIST::PadLeft(std::u32string text, int64_t width) {
  // "10" at width 5 gets three blanks; a longer text is returned uncut. The comparison is signed
  // and comes first, so a negative width never reaches the unsigned subtraction.
  if (static_cast<int64_t>(text.size()) < width) text.append(static_cast<size_t>(width) - text.size(), U' ');
  return text;
}

// "A  BC" gives "A  " and "BC"; leading blanks form a word of their own. No character is dropped,
// so the words joined again are the text.
std::vector<std::u32string> StandardCommandLIST::fields(const std::u32string& text) {
  std::vector<std::u32string> words;
  std::u32string word;
  bool afterBlank = false;
  for (const char32_t c : text) {
    if (c == U' ') {
      word += c;
      afterBlank = true;
      continue;
    }
    if (afterBlank && !word.empty()) {
      words.push_back(word);
      word.clear();
    }
    afterBlank = false;
    word += c;
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

std::vector<std::u32string> StandardCommandLIST::wraptext(int64_t width, const std::u32string& text) {
  const auto words = fields(text);
  // An empty text still gives one row, so its line number is printed.
  if (words.empty()) return {std::u32string()};
  std::vector<std::u32string> rows;
  std::u32string row = words[0];
  int64_t space = width - static_cast<int64_t>(words[0].size());
  for (size_t k = 1; k < words.size(); ++k) {
    const std::u32string& w = words[k];
    const auto len = static_cast<int64_t>(w.size());
    // Each added word is charged one cell more than its length. At width 10, "AAAA " leaves 5,
    // "BBBB" needs 4 + 1 and just fits, and the row ends up 9 characters long.
    if (len + 1 <= space) {
      row += w;
      space -= len + 1;
    } else if (len + 1 <= width) {
      rows.push_back(row);
      row = w;
      space = width - len;
    } else {
      // The long word first fills the current row. At width 10 with 7 cells left, a word of 25
      // gives 6 characters here, then two rows of 9, and the last one starts the next row. The
      // first test failed, so the count taken is below the word's length and substr stays in
      // range.
      const auto take = static_cast<size_t>(std::max<int64_t>(space - 1, 0));
      row += w.substr(0, take);
      rows.push_back(row);
      std::u32string rest = w.substr(take);
      // At least one character a row, so a width of 1 or less still ends.
      const auto cut = static_cast<size_t>(std::max<int64_t>(width - 1, 1));
      while (!rest.empty() && static_cast<int64_t>(rest.size()) + 1 > width) {
        rows.push_back(rest.substr(0, cut));
        rest.erase(0, cut);
      }
      row = rest;
      space = width - static_cast<int64_t>(rest.size());
    }
  }
  rows.push_back(row);
  kfmt::Printf("Words: %s\n", Words(words));
  return rows;
}

std::string StandardCommandLIST::StatementText(const TokenList& statement) {
  std::string text;
  TokenType previous = TokenType::UNKNOWN;
  bool any = false;
  for (const auto& t : statement.Content) {
    if (!t) continue;
    if (any && BlankAfter(previous)) text += ' ';
    // The check on the last character keeps a blank already added for the previous token from
    // being doubled.
    if (BlankBefore(t->Type) && !text.empty() && text.back() != ' ') text += ' ';
    text += t->Type == TokenType::STRING ? "\"" + t->Content + "\"" : t->Content;
    previous = t->Type;
    any = true;
  }
  return text;
}

std::pair<int64_t, Error> StandardCommandLIST::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                       interfaces::Interpretable& caller, const TokenList& tokens,
                                                       std::shared_ptr<types::Algorithm>, types::CodeRef) {
  TokenList args = tokens;
  args.Open = true;
  // A full range such as 100-200 has three tokens; without the middle one it joins the two-token
  // case below.
  if (args.Size() == 3) args.Remove(1);
  bool toEnd = false;
  if (args.Size() == 2) {
    // A "-" in second place leaves the range open at the top; the number read from it is replaced
    // by the program's highest line further down.
    toEnd = args.Get(1)->Content == "-";
    const int64_t a = std::abs(args.Get(0)->AsInteger()), b = std::abs(args.Get(1)->AsInteger());
    args.Clear();
    args.Push(types::NewToken(TokenType::NUMBER, std::to_string(a)));
    args.Push(types::NewToken(TokenType::SEPARATOR, ","));
    args.Push(types::NewToken(TokenType::NUMBER, std::to_string(b)));
  }
  std::vector<types::TokenPtr> values;
  for (const TokenList& part : caller.SplitOnTokenWithBrackets(args, *types::NewToken(TokenType::SEPARATOR, ",")))
    values.push_back(caller.ParseTokensForResult(part));

  types::Algorithm code = caller.GetCode();
  // Leaves before the line bounds of an empty program are asked for.
  if (code.Size() == 0) return {0, {}};
  int64_t lower = code.GetLowIndex(), upper = code.GetHighIndex();
  const auto numeric = [](const types::TokenPtr& t) {
    return t && (t->Type == TokenType::NUMBER || t->Type == TokenType::INTEGER);
  };
  if (!values.empty() && numeric(values[0])) {
    // One number selects a single line; a second one moves only the upper end. Without a numeric
    // first value the whole program stays selected.
    lower = upper = values[0]->AsInteger();
    if (values.size() > 1 && numeric(values[1])) upper = values[1]->AsInteger();
  }
  if (toEnd) upper = code.GetHighIndex();

  // The widest number that can appear sets the column: an upper end of 200 gives 3 + 2 = 5, which
  // leaves 75 of 80 columns for the text.
  const int64_t W = static_cast<int64_t>(std::to_string(upper).size()) + 2;
  const int64_t U = apple2helpers::GetColumns(caller) - W;
  const int64_t R = apple2helpers::GetRows(caller);
  int64_t count = 0;

  caller.SetIgnoreSpecial(true);
  if (lower >= 0) {
    // Starts at the first line at or above the lower end, so neither end has to exist in the
    // program.
    for (auto it = code.C->lower_bound(lower); it != code.C->end() && it->first <= upper; ++it) {
      std::string text;
      for (size_t s = 0; s < it->second.size(); ++s) {
        if (s) text += " : ";
        text += StatementText(it->second[s]);
      }
      const std::u32string number = PadLeft(runestring::Cast(std::to_string(it->first)).Runes, W);
      // The history gets the line unwrapped. A plain LIST of a one-line program comes here too, as
      // its lowest and highest numbers are equal.
      if (lower == upper) {
        runestring::RuneString entry{.Runes = number};
        entry.AppendRunes(runestring::Cast(text));
        caller.AddToHistory(entry);
      }
      const auto rows = wraptext(U, runestring::Cast(text).Runes);
      kfmt::Printf("Wrapped listing to %d cols...\n", U);
      count += static_cast<int64_t>(rows.size());
      // The line's rows are counted before they are printed, so the pause comes between lines.
      // With 24 rows the limit is 22: after 20 rows, a line of 2 waits first, and the count then
      // restarts at 2, because those rows are still to be shown.
      if (count >= R - 2) {
        caller.PutStr("\r\n(press a key)");
        if (!PauseGoesOn(caller)) break;
        caller.PutStr("\r\n");
        count = static_cast<int64_t>(rows.size());
      }
      for (size_t r = 0; r < rows.size(); ++r) {
        // A row that already left the cursor at the left edge needs no line break; another would
        // show as an empty row.
        if (caller.GetCursorX() != 0) caller.PutStr("\r\n");
        const std::u32string head = r == 0 ? number : std::u32string(static_cast<size_t>(W), U' ');
        caller.PutStr(runestring::RuneString{.Runes = head + rows[r]}.String());
      }
    }
  }
  // A stopped pause only leaves the loop, so the setting is taken back on that way out as well.
  caller.SetIgnoreSpecial(false);
  return {0, {}};
}

}  // namespace kestrodyn::applesoft
