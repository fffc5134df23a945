// The Applesoft token code table and the conversions of a statement's tokens into code words and back.
//
//   NTokenize   KEYWORD/FUNCTION/LOGIC  one code word ("?" as PRINT's); a word without a code as blank, its
//                                      letters, blank
//               STRING                 34, its characters, 34 (39 around a text holding a double quote)
//               anything else          its characters
//   A name or number right after another gets a blank before it, so that the two read back as two.
//   Characters above U+FFFF go as two UTF-16 surrogate words, so that every word fits a 16-bit memory cell.
//   UnNTokenize reads words inside quotes and after REM and DATA as characters, outside them 128-234 as codes.
#include "core/dialect/applesoft/tokenmap.h"

#include <algorithm>
#include <array>
#include <string>
#include <unordered_map>

#include "core/dialect/applesoft/dialect_applesoft.h"
#include "core/dialect/token_classes.h"
#include "utils/utf8.h"

namespace kestrodyn::applesoft {

using types::TokenType;

namespace {

constexpr std::array<std::string_view, kLastTokenCode - kFirstTokenCode + 1> kCodeTexts = {
    "END",    "FOR",    "NEXT",  "DATA",    "INPUT",  "DEL",    "DIM",    "READ",     // $80
    "GR",     "TEXT",   "PR#",   "IN#",     "CALL",   "PLOT",   "HLIN",   "VLIN",     // $88
    "HGR2",   "HGR",    "HCOLOR=", "HPLOT", "DRAW",   "XDRAW",  "HTAB",   "HOME",     // $90
    "ROT=",   "SCALE=", "SHLOAD", "TRACE",  "NOTRACE", "NORMAL", "INVERSE", "FLASH",  // $98
    "COLOR=", "POP",    "VTAB",  "HIMEM:",  "LOMEM:", "ONERR",  "RESUME", "RECALL",   // $A0
    "STORE",  "SPEED=", "LET",   "GOTO",    "RUN",    "IF",     "RESTORE", "&",       // $A8
    "GOSUB",  "RETURN", "REM",   "STOP",    "ON",     "WAIT",   "LOAD",   "SAVE",     // $B0
    "DEF",    "POKE",   "PRINT", "CONT",    "LIST",   "CLEAR",  "GET",    "NEW",      // $B8
    "TAB(",   "TO",     "FN",    "SPC(",    "THEN",   "AT",     "NOT",    "STEP",     // $C0
    "+",      "-",      "*",     "/",       "^",      "AND",    "OR",     ">",        // $C8
    "=",      "<",      "SGN(",  "INT(",    "ABS(",   "USR(",   "FRE(",   "SCRN(",    // $D0
    "PDL(",   "POS(",   "SQR(",  "RND(",    "LOG(",   "EXP(",   "COS(",   "SIN(",     // $D8
    "TAN(",   "ATN(",   "PEEK(", "LEN(",    "STR$(",  "VAL(",   "ASC(",   "CHR$(",    // $E0
    "LEFT$(", "RIGHT$(", "MID$(",                                                      // $E8
};

constexpr uint64_t kCodeREM = 178;  // REM takes the rest of the line, DATA the rest of its statement
constexpr uint64_t kCodeDATA = 131;
constexpr uint64_t kCodePRINT = 186;
constexpr uint64_t kColon = 58;
constexpr uint64_t kQuote = 34;
constexpr uint64_t kSingleQuote = 39;
constexpr uint64_t kBlank = 32;

const std::unordered_map<std::string_view, uint64_t>& codeMap() {
  static const auto* map = [] {
    auto* m = new std::unordered_map<std::string_view, uint64_t>();
    for (size_t i = 0; i < kCodeTexts.size(); ++i) (*m)[kCodeTexts[i]] = kFirstTokenCode + i;
    return m;
  }();
  return *map;
}

// Built at start-up so that no slot's first line pays for it.
[[maybe_unused]] const bool kMapsReady = (codeMap(), true);

void appendCharacters(std::vector<uint64_t>& out, std::string_view text) {
  // Program text is nearly always plain ASCII, whose bytes are its characters.
  if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    for (char c : text) out.push_back(static_cast<unsigned char>(c));
    return;
  }
  for (char32_t c : utils::DecodeUTF8(text)) {
    if (c > 0xFFFF) {
      const uint64_t v = c - 0x10000;
      out.push_back(0xD800 + (v >> 10));
      out.push_back(0xDC00 + (v & 0x3FF));
    } else {
      out.push_back(c);
    }
  }
}

// A word that a lexeme in progress takes in: no breaking character, quote or (when given) suffix.
bool continuesLexeme(uint64_t w, std::string_view suffixes) {
  const auto c = static_cast<char32_t>(w);
  return w <= 0x10FFFF && !dialect::IsBreakingCharacter(c) && !dialect::IsQ(c) && !dialect::IsQQ(c) &&
         !dialect::IsVarSuffix(c, suffixes);
}

bool isLead(uint64_t w) { return w >= 0xD800 && w <= 0xDBFF; }
bool isTrail(uint64_t w) { return w >= 0xDC00 && w <= 0xDFFF; }

// Appends the character of word i (two words for a surrogate pair); gives the index of its last word.
size_t appendCharacter(std::string& text, std::span<const uint64_t> words, size_t i) {
  const uint64_t w = words[i];
  if (isLead(w) && i + 1 < words.size() && isTrail(words[i + 1])) {
    utils::AppendUTF8(text, static_cast<char32_t>(0x10000 + ((w - 0xD800) << 10) + (words[i + 1] - 0xDC00)));
    return i + 1;
  }
  if (w == 0) return i;
  if (w > 0x10FFFF || isLead(w) || isTrail(w)) {
    utils::AppendUTF8(text, U'\uFFFD');
  } else {
    utils::AppendUTF8(text, static_cast<char32_t>(w));
  }
  return i;
}

}  // namespace

uint64_t TokenToCode(std::string_view upperText) {
  const auto& map = codeMap();
  const auto it = map.find(upperText);
  return it == map.end() ? 0 : it->second;
}

std::string_view CodeToToken(uint64_t code) {
  if (code < kFirstTokenCode || code > kLastTokenCode) return {};
  return kCodeTexts[code - kFirstTokenCode];
}

std::vector<uint64_t> DialectApplesoft::NTokenize(const types::TokenList& tl) const {
  std::vector<uint64_t> out;
  NTokenizeInto(tl, out);
  return out;
}

void DialectApplesoft::NTokenizeInto(const types::TokenList& tl, std::vector<uint64_t>& out) const {
  std::string upper;
  bool openEnd = false;  // the last word would run on into a name or number written next
  for (const auto& t : tl.Content) {
    if (!t) continue;
    switch (t->Type) {
      case TokenType::STRING: {
        const bool doubleInside = t->Content.find('"') != std::string::npos;
        const uint64_t quote = doubleInside && t->Content.find('\'') == std::string::npos ? kSingleQuote : kQuote;
        out.push_back(quote);
        appendCharacters(out, t->Content);
        out.push_back(quote);
        openEnd = quote == kSingleQuote;  // a closing single quote does not end the lexeme
        break;
      }
      case TokenType::KEYWORD:
      case TokenType::FUNCTION:
      case TokenType::LOGIC: {
        upper = dialect::Upper(t->Content);
        const uint64_t code = upper == "?" ? kCodePRINT : TokenToCode(upper);
        if (code != 0) {
          out.push_back(code);
        } else {
          out.push_back(kBlank);
          appendCharacters(out, upper);
          out.push_back(kBlank);
        }
        openEnd = false;
        break;
      }
      default: {
        if (t->Content.empty()) break;
        // Two names or numbers side by side (A B, 1 2) keep a blank between them, or they would read back as one.
        if (openEnd && continuesLexeme(static_cast<unsigned char>(t->Content.front()), "")) {
          out.push_back(kBlank);
        }
        appendCharacters(out, t->Content);
        openEnd = continuesLexeme(out.back(), VarSuffixes);
      }
    }
  }
}

types::TokenListPtr DialectApplesoft::UnNTokenize(std::span<const uint64_t> values) {
  enum class Raw { None, Rem, Data };
  std::string text;
  bool afterCode = false;
  bool noSpace = false;
  bool quoted = false;
  uint64_t quote = 0;
  Raw raw = Raw::None;
  for (size_t i = 0; i < values.size(); ++i) {
    const uint64_t w = values[i];
    if (!quoted && raw == Raw::None && w >= kFirstTokenCode && !isLead(w)) {
      // A code; any other word of 128 or more outside text stands for a blank.
      text += ' ';
      text += CodeToToken(w);
      if (w == kCodeREM || w == kCodeDATA) {
        noSpace = true;
        raw = w == kCodeREM ? Raw::Rem : Raw::Data;
      }
      afterCode = true;
      continue;
    }
    if (afterCode && !noSpace) text += ' ';
    if (raw == Raw::Data && w == kColon && !quoted) raw = Raw::None;
    if (w == kQuote || (w == kSingleQuote && raw == Raw::None)) {
      if (!quoted) {
        quoted = true;
        quote = w;
      } else if (w == quote) {
        quoted = false;
      }
    }
    i = appendCharacter(text, values, i);
    afterCode = false;
    noSpace = false;
  }
  return Tokenize(runestring::Cast(text));
}

}  // namespace kestrodyn::applesoft
