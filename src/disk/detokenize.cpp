// Listings of tokenised Applesoft and Integer BASIC programs.
#include "disk/detokenize.h"

#include <array>
#include <string>
#include <string_view>

namespace kestrodyn::disk {

namespace {

// Keywords of the token bytes 0x80 to 0xEA.
constexpr std::array<std::string_view, 107> ApplesoftTokens{
    "END",    "FOR",    "NEXT",    "DATA",   "INPUT",   "DEL",    "DIM",     "READ",    // 0x80
    "GR",     "TEXT",   "PR#",     "IN#",    "CALL",    "PLOT",   "HLIN",    "VLIN",    // 0x88
    "HGR2",   "HGR",    "HCOLOR=", "HPLOT",  "DRAW",    "XDRAW",  "HTAB",    "HOME",    // 0x90
    "ROT=",   "SCALE=", "SHLOAD",  "TRACE",  "NOTRACE", "NORMAL", "INVERSE", "FLASH",   // 0x98
    "COLOR=", "POP",    "VTAB",    "HIMEM:", "LOMEM:",  "ONERR",  "RESUME",  "RECALL",  // 0xA0
    "STORE",  "SPEED=", "LET",     "GOTO",   "RUN",     "IF",     "RESTORE", "&",       // 0xA8
    "GOSUB",  "RETURN", "REM",     "STOP",   "ON",      "WAIT",   "LOAD",    "SAVE",    // 0xB0
    "DEF",    "POKE",   "PRINT",   "CONT",   "LIST",    "CLEAR",  "GET",     "NEW",     // 0xB8
    "TAB(",   "TO",     "FN",      "SPC(",   "THEN",    "AT",     "NOT",     "STEP",    // 0xC0
    "+",      "-",      "*",       "/",      "^",       "AND",    "OR",      ">",       // 0xC8
    "=",      "<",      "SGN",     "INT",    "ABS",     "USR",    "FRE",     "SCRN(",   // 0xD0
    "PDL",    "POS",    "SQR",     "RND",    "LOG",     "EXP",    "COS",     "SIN",     // 0xD8
    "TAN",    "ATN",    "PEEK",    "LEN",    "STR$",    "VAL",    "ASC",     "CHR$",    // 0xE0
    "LEFT$",  "RIGHT$", "MID$",                                                         // 0xE8
};
// ApplesoftDetoks watches for this token because the bytes after it, up to the line's 0, are
// remark text in which line breaks need replacing.
constexpr uint8_t kApplesoftREM = 0xB2;

// Texts of the token bytes 0x00 to 0x7F; 0x01 ends a line and has none.
constexpr std::array<std::string_view, 128> IntegerTokens{
    "HIMEM:", "",       "_",       ":",      "LOAD",  "SAVE",  "CON",    "RUN",   // 0x00
    "RUN",    "DEL",    ",",       "NEW",    "CLR",   "AUTO",  ",",      "MAN",   // 0x08
    "HIMEM:", "LOMEM:", "+",       "-",      "*",     "/",     "=",      "#",     // 0x10
    ">=",     ">",      "<=",      "<>",     "<",     "AND",   "OR",     "MOD",   // 0x18
    "^",      "+",      "(",       ",",      "THEN",  "THEN",  ",",      ",",     // 0x20
    "\"",     "\"",     "(",       "!",      "!",     "(",     "PEEK",   "RND",   // 0x28
    "SGN",    "ABS",    "PDL",     "RNDX",   "(",     "+",     "-",      "NOT",   // 0x30
    "(",      "=",      "#",       "LEN(",   "ASC(",  "SCRN(", ",",      "(",     // 0x38
    "$",      "$",      "(",       ",",      ",",     ";",     ";",      ";",     // 0x40
    ",",      ",",      ",",       "TEXT",   "GR",    "CALL",  "DIM",    "DIM",   // 0x48
    "TAB",    "END",    "INPUT",   "INPUT",  "INPUT", "FOR",   "=",      "TO",    // 0x50
    "STEP",   "NEXT",   ",",       "RETURN", "GOSUB", "REM",   "LET",    "GOTO",  // 0x58
    "IF",     "PRINT",  "PRINT",   "PRINT",  "POKE",  ",",     "COLOR=", "PLOT",  // 0x60
    ",",      "HLIN",   ",",       "AT",     "VLIN",  ",",     "AT",     "VTAB",  // 0x68
    "=",      "=",      ")",       ")",      "LIST",  ",",     "LIST",   "POP",   // 0x70
    "NODSP",  "DSP",    "NOTRACE", "DSP",    "DSP",   "TRACE", "PR#",    "IN#",   // 0x78
};
// Tested before the table lookup, so the empty text at index 1 is never fetched.
constexpr uint8_t kIntegerEndOfLine = 0x01;
// Handled on its own to list as " :" with a leading space; the table's entry would give a bare
// ":".
constexpr uint8_t kIntegerSeparator = 0x03;
constexpr uint8_t kIntegerOpenQuote = 0x28;
constexpr uint8_t kIntegerCloseQuote = 0x29;
// The bytes from here to the next 0x01 are copied as text and not looked up as tokens.
constexpr uint8_t kIntegerREM = 0x5D;

void Append(std::vector<uint8_t>& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }

void EndLine(std::vector<uint8_t>& out) { Append(out, "\r\n"); }

void AppendNumber(std::vector<uint8_t>& out, int n) { Append(out, std::to_string(n)); }

// An image too short for a line lists as one empty line.
std::vector<uint8_t> NewListing(size_t imageSize) {
  std::vector<uint8_t> out;
  // The reservation is only an estimate: one token byte can become several characters, and the
  // vector grows when it must. Both callers return the single empty line at once for an image
  // under 2 bytes.
  if (imageSize < 2)
    EndLine(out);
  else
    out.reserve(imageSize * 2);
  return out;
}

// Letters are ASCII with the top bit set: 0xC1 to 0xDA are 'A' to 'Z', and masking with 0x7F gives
// 0x41 to 0x5A.
bool IsIntegerLetter(uint8_t b) { return b >= 0xC1 && b <= 0xDA; }
// The bytes 0xB0 to 0xB9 are '0' to '9' with the top bit set. Inside a name such a byte is a
// character; elsewhere it announces a two-byte constant.
bool IsIntegerDigit(uint8_t b) { return b >= 0xB0 && b <= 0xB9; }

}  // namespace

// Each line is a 2-byte link, a 2-byte line number, the content and a 0. For example 0C 08 0A 00
// BA 22 48 49 22 00 00 00 lists as one line, " 10  PRINT "HI"", and the final zero link ends the
// walk.
std::vector<uint8_t> ApplesoftDetoks(std::span<const uint8_t> data) {
  std::vector<uint8_t> out = NewListing(data.size());
  if (data.size() < 2) return out;
  size_t at = 0;
  // Each step forward follows a check of what remains, so at never passes the size and this
  // unsigned subtraction cannot wrap.
  auto remaining = [&] { return data.size() - at; };
  while (remaining() >= 2) {
    // A zero link ends the program. Other link values are not followed: lines are read one after
    // the other as they lie in the image.
    if ((data[at] | data[at + 1]) == 0) break;
    at += 2;
    if (remaining() < 2) break;
    out.push_back(' ');
    // Line numbers are stored low byte first: E8 03 gives 1000.
    AppendNumber(out, data[at] | data[at + 1] << 8);
    out.push_back(' ');
    at += 2;
    bool remark = false;
    // The last byte of the image is never converted: it closes the line.
    while (remaining() >= 2 && data[at] != 0) {
      const uint8_t b = data[at++];
      if (b >= 0x80) {
        // 0xEA gives 106, the last entry. The bytes 0xEB to 0xFF have no keyword and list as "
        // ERROR ".
        const size_t index = b - 0x80;
        if (index < ApplesoftTokens.size()) {
          out.push_back(' ');
          Append(out, ApplesoftTokens[index]);
          out.push_back(' ');
        } else {
          Append(out, " ERROR ");
        }
        if (b == kApplesoftREM) remark = true;
      } else if (remark && (b == 0x0D || b == 0x0A)) {
        // A carriage return or line feed here would split the remark over two listing lines, so a
        // star stands in for it.
        out.push_back('*');
      } else {
        out.push_back(b);
      }
    }
    EndLine(out);
    // The inner loop also stops when a single byte is left. If that byte is not the closing 0, or
    // nothing is left at all, the image was cut off and the listing ends after this line.
    if (remaining() == 0 || data[at] != 0) break;
    at++;  // the line's 0
  }
  return out;
}

// Each line is a length byte, a 2-byte line number and content up to 0x01; a length byte of 0 ends
// the program. For example 08 0A 00 5F B1 14 00 01 lists as "10  GOTO 20".
std::vector<uint8_t> IntegerDetoks(std::span<const uint8_t> data) {
  std::vector<uint8_t> out = NewListing(data.size());
  if (data.size() < 2) return out;
  size_t at = 0;
  const size_t n = data.size();
  while (at < n && data[at] != 0) {
    at++;  // the length byte, which the lines do not need
    // A line cut off inside its number lists as an empty line.
    if (n - at < 2) {
      EndLine(out);
      break;
    }
    AppendNumber(out, data[at] | data[at + 1] << 8);
    out.push_back(' ');
    at += 2;
    bool lineClosed = false;
    while (at < n) {
      const uint8_t b = data[at++];
      if (b == kIntegerEndOfLine) {
        lineClosed = true;
        break;
      }
      if (b == kIntegerSeparator) {
        Append(out, " :");
      } else if (b == kIntegerOpenQuote) {
        out.push_back('"');
        while (at < n && data[at] != kIntegerCloseQuote) out.push_back(data[at++] & 0x7F);
        // The image ended inside the string: the line gets no closing quote, and lineClosed stays
        // false.
        if (at == n) break;
        at++;
        out.push_back('"');
      } else if (b == kIntegerREM) {
        // The copy stops in front of the 0x01 and leaves it for the next pass of the loop, which
        // closes the line.
        Append(out, "REM ");
        while (at < n && data[at] != kIntegerEndOfLine) out.push_back(data[at++] & 0x7F);
      } else if (IsIntegerDigit(b)) {
        // A constant cut short ends the listing with its line left open.
        if (n - at < 2) return out;
        // The digit byte only announces the constant and is not printed; the value is the two
        // bytes after it, so B1 14 00 lists as 20.
        AppendNumber(out, data[at] | data[at + 1] << 8);
        at += 2;
      } else if (IsIntegerLetter(b)) {
        // The whole name is taken here, digits included. Otherwise the B1 in C1 B1, the name A1,
        // would be read as the start of a constant.
        out.push_back(b & 0x7F);
        while (at < n && (IsIntegerLetter(data[at]) || IsIntegerDigit(data[at]))) out.push_back(data[at++] & 0x7F);
      } else if (b < 0x80) {
        const std::string_view text = IntegerTokens[b];
        // Entries below 0x12 and those starting with punctuation or a digit print bare; words get
        // a space on both sides. So 0x12 gives "+" and 0x5F gives " GOTO ". The test on b comes
        // first, which keeps text[0] away from the one empty entry.
        const bool plain = b < 0x12 || (text[0] >= '!' && text[0] <= '?');
        if (!plain) out.push_back(' ');
        Append(out, text);
        if (!plain) out.push_back(' ');
      }
    }
    // A line that runs into the end of the image is still closed here, and then the listing stops.
    EndLine(out);
    if (!lineClosed) break;
  }
  return out;
}

}  // namespace kestrodyn::disk
