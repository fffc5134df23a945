// READ: each item scanned from the data text at the data position, then assigned by a statement of its own.
#include "core/dialect/applesoft/standard_command_read.h"

#include "core/dialect/applesoft/direct.h"
#include "core/dialect/applesoft/expression.h"
#include "core/dialect/applesoft/standard_command_data.h"
#include "core/dialect/token_classes.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::applesoft {

using types::CodeRef;
using types::TokenList;
using types::TokenType;

namespace {

// Fills variables from DATA statements. The caller's data position names a line, statement, token
// and character offset, and it is changed in place, so each READ goes on where the last one
// stopped. For each variable Execute finds a text with an item left, scans one item, checks it
// when the variable is numeric and runs an assignment built from tokens. A position with a
// negative line means the data is used up.
const Error kOutOfData("OUT OF DATA ERROR");

// The data text of the DATA statement whose keyword or text the position names; empty when it has none.
std::string DataText(interfaces::Interpretable& caller, CodeRef& at) {
  const types::Algorithm code = caller.GetCode();
  const auto [line, ok] = code.Get(at.Line);
  if (!ok || at.Statement < 0 || at.Statement >= static_cast<int64_t>(line.size())) return {};
  const TokenList& st = line[static_cast<size_t>(at.Statement)];
  const auto here = st.Get(static_cast<int>(at.Token));
  // A position on the keyword moves to the text behind it and starts at its first character; a
  // position already on the text keeps its offset.
  if (here && here->Type == TokenType::KEYWORD && dialect::EqualFold(here->Content, "data")) {
    at.Token++;
    at.SubIndex = 0;
  }
  const auto text = st.Get(static_cast<int>(at.Token));
  return text && text->Type == TokenType::RAWTEXT ? text->Content : std::string();
}

// Onto the text of the next DATA statement, or line -1.
std::string NextData(interfaces::Interpretable& caller, CodeRef& at) {
  at = NextDataStatement(caller, at, false);
  return at.Line < 0 ? std::string() : DataText(caller, at);
}

}  // namespace

bool NumberText(std::string& text) {
  // Works on a copy without blanks, so a text that is refused stays as it was. "+1 2" becomes "12"
  // and ".5" passes, while "1.2.3", "5E" and "." fail.
  std::string s;
  for (const char c : text)
    if (c != ' ') s += c;
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  size_t digits = 0;
  bool point = false;
  for (; i < s.size(); ++i) {
    if (s[i] >= '0' && s[i] <= '9') {
      ++digits;
    } else if (s[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t exp = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) ++exp;
    if (exp == 0) return false;
  }
  // Anything left over after the number makes the whole text no number.
  if (i != s.size()) return false;
  // At least one digit was seen, so there is a first character to look at.
  text = s.substr(s[0] == '+' ? 1 : 0);
  return true;
}

std::pair<int64_t, Error> StandardCommandREAD::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                       interfaces::Interpretable& caller, const TokenList& tokens,
                                                       std::shared_ptr<types::Algorithm> scope, types::CodeRef LPC) {
  // Only a running program can read data; typed at the prompt this is an error.
  if (caller.GetState() != types::EntityState::RUNNING) return {0, Error("NOT DIRECT COMMAND")};
  // Tested before the split, so a bare READ is a syntax error however an empty list is split.
  const auto first = tokens.Get(0);
  if (!first || first->Type != TokenType::VARIABLE) return {0, kSyntaxError};
  CodeRef& at = *caller.GetDataRef();
  for (const TokenList& item : caller.SplitOnTokenWithBrackets(tokens, *types::NewToken(TokenType::SEPARATOR, ","))) {
    const auto name = item.Get(0);
    // Checked as each item is reached, so READ A,5 assigns A before it fails.
    if (!name || name->Type != TokenType::VARIABLE) return {0, kSyntaxError};
    if (at.Line < 0) return {0, kOutOfData};
    std::string text = DataText(caller, at);
    // Measured anew at each call because text is replaced when the scan moves to another DATA
    // statement. For the text "1," the offset after the 1 equals the size, yet the final comma
    // keeps the loop here for one more empty item.
    const auto size = [&] { return static_cast<int64_t>(text.size()); };
    // An empty DATA statement holds no item; a text ending in "," holds one more, empty, item.
    while (at.Line >= 0 && (text.empty() || (at.SubIndex >= size() && text.back() != ','))) text = NextData(caller, at);
    if (at.Line < 0) return {0, kOutOfData};

    std::string value;
    bool quoted = false, inQuotes = false, closed = false;
    for (;;) {
      if (at.SubIndex >= size()) {
        // Moves on as soon as the text ends. After the very last item the line turns negative, but
        // that item is still assigned; only the next variable runs out of data.
        text = NextData(caller, at);
        break;
      }
      const char c = text[static_cast<size_t>(at.SubIndex)];
      if (c == ' ') {
        // Leading blanks are dropped, while blanks inside quotes or after the first character of
        // an unquoted item are kept.
        if (inQuotes || (!quoted && !value.empty())) value += c;
      } else if (c == '"') {
        // A quote opens a quoted item only while nothing has been collected: "A,B" in quotes gives
        // A,B as one item, whereas AB"C keeps its quote as a character.
        if (value.empty() && !closed) {
          quoted = true;
          inQuotes = !inQuotes;
        } else if (quoted) {
          inQuotes = !inQuotes;
          closed = true;
        } else {
          value += c;
        }
      } else if (c == ',' && !inQuotes) {
        // The comma is stepped over so that the next item starts behind it.
        at.SubIndex++;
        break;
      } else if (closed && !inQuotes) {
        return {0, kSyntaxError};  // the position stays on the character
      } else {
        value += c;
      }
      at.SubIndex++;
    }

    const bool isString = name->Content.ends_with('$');
    if (!isString) {
      // A blank item counts as 0 for a numeric variable. The position is already past the item, so
      // one refused here is not read again by the next READ.
      if (value.find_first_not_of(' ') == std::string::npos)
        value.assign(1, '0');
      else if (!NumberText(value))
        return {0, kSyntaxError};
    }
    // The item keeps its subscripts: A(2) with the data 7 runs as A(2) = 7.
    TokenList assign = item;
    assign.Open = true;
    assign.Push(types::NewToken(TokenType::ASSIGNMENT, "="));
    assign.Push(types::NewToken(isString ? TokenType::STRING : TokenType::NUMBER, value));
    // The assignment's own error has been shown; the rest of the list is not read.
    if (Error err = caller.GetDialect()->ExecuteDirectCommand(assign, caller, scope, std::make_shared<CodeRef>(LPC)))
      return {0, err};
  }
  return {0, {}};
}

}  // namespace kestrodyn::applesoft
