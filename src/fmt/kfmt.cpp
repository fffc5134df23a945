// The print wrapper's formatting: values in their default form, printf verbs with flags, width and precision,
// and the one write to the console.
#include "fmt/kfmt.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "base/console.h"
#include "utils/text.h"
#include "utils/utf8.h"

namespace kestrodyn::kfmt {

// Turns typed arguments into text in three ways: joined in their default form, joined with spaces
// and a newline, or placed by a printf-style format. FormatPrintf parses each verb into a Spec and
// hands it with the next argument to FormatOne, which picks the integer, float or default form by
// verb and kind. Mistakes in a format do not fail; they show up as "%!" marks in the output.
// Formatting and writing are separate steps, and neither reads the flag below in this code.
std::atomic<bool> SILENT{true};

namespace {

// A width or precision of -1 means none was given, which differs from 0: a precision of 0 has
// effects of its own.
struct Spec {
  bool minus = false, plus = false, space = false, zero = false, sharp = false;
  int width = -1, precision = -1;
  char verb = 'v';
};

void Pad(std::string& out, std::string_view body, const Spec& spec) {
  // Without a width the fill is negative, and nothing is added.
  const int fill = spec.width - utils::Len(body);
  if (fill > 0 && !spec.minus) out.append(fill, ' ');
  out += body;
  if (fill > 0 && spec.minus) out.append(fill, ' ');
}

// The shortest digits that read back as the value, in exponent form when the
// exponent is below -4 or from 6 up.
std::string DefaultFloat(double v, bool single, bool upper = false) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "+Inf" : "-Inf";
  char buf[64];
  // A single-precision value is narrowed first, so 0.1f gives "1e-01" here and not the longer
  // digits of its double value.
  const auto sci = single ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(v), std::chars_format::scientific)
                          : std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  std::string text(buf, sci.ptr);
  // The exponent is read back from the text: "1.5e+07" gives 7.
  const int exponent = std::atoi(text.c_str() + text.find('e') + 1);
  // 123456 has exponent 5 and prints in full; 1234567 has exponent 6 and prints as "1.234567e+06".
  if (exponent < -4 || exponent >= 6) {
    if (upper) text[text.find('e')] = 'E';
    return text;
  }
  const auto fixed = single ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(v), std::chars_format::fixed)
                            : std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  return std::string(buf, fixed.ptr);
}

std::string DefaultForm(const Arg& a) {
  switch (a.GetKind()) {
    case Arg::Kind::Signed:
      return std::to_string(a.Signed());
    case Arg::Kind::Unsigned:
      return std::to_string(a.Unsigned());
    case Arg::Kind::Float:
      return DefaultFloat(a.Float(), false);
    case Arg::Kind::Float32:
      return DefaultFloat(a.Float(), true);
    case Arg::Kind::Bool:
      return a.Bool() ? "true" : "false";
    case Arg::Kind::Text:
      break;
  }
  return std::string(a.Text());
}

bool IsInteger(const Arg& a) { return a.GetKind() == Arg::Kind::Signed || a.GetKind() == Arg::Kind::Unsigned; }
bool IsFloat(const Arg& a) { return a.GetKind() == Arg::Kind::Float || a.GetKind() == Arg::Kind::Float32; }

void FormatInteger(std::string& out, const Arg& a, const Spec& spec) {
  const bool negative = a.GetKind() == Arg::Kind::Signed && a.Signed() < 0;
  // Negating in unsigned arithmetic also covers the smallest 64-bit value, whose positive
  // counterpart does not fit in a signed integer.
  const uint64_t magnitude = a.GetKind() == Arg::Kind::Unsigned ? a.Unsigned()
                             : negative ? 0 - static_cast<uint64_t>(a.Signed())
                                        : static_cast<uint64_t>(a.Signed());
  int base = 10;
  const char* prefix = "";
  switch (spec.verb) {
    case 'x':
      base = 16;
      prefix = spec.sharp ? "0x" : "";
      break;
    case 'X':
      base = 16;
      prefix = spec.sharp ? "0X" : "";
      break;
    case 'o':
      base = 8;
      prefix = spec.sharp ? "0" : "";
      break;
    case 'b':
      base = 2;
      break;
  }
  // Large enough for the 64 digits of a full base 2 value.
  char buf[72];
  std::string digits;
  // As in printf, zero with a precision of 0 has no digits at all.
  if (magnitude != 0 || spec.precision != 0) {
    const auto res = std::to_chars(buf, buf + sizeof buf, magnitude, base);
    digits.assign(buf, res.ptr);
    if (spec.verb == 'X') digits = utils::UpperASCII(digits);
  }
  if (spec.precision > static_cast<int>(digits.size())) digits.insert(0, spec.precision - digits.size(), '0');
  std::string head = negative ? "-" : spec.plus ? "+" : spec.space ? " " : "";
  head += prefix;
  // The zeros go between sign or prefix and digits: "%08d" of -42 has 1 + 2 characters, so 5 zeros
  // are added, giving "-0000042". A precision or the minus flag turns this off.
  if (spec.zero && !spec.minus && spec.precision < 0) {
    const int fill = spec.width - static_cast<int>(head.size() + digits.size());
    if (fill > 0) digits.insert(0, fill, '0');
  }
  Pad(out, head + digits, spec);
}

void FormatFloat(std::string& out, double v, bool single, const Spec& spec) {
  // These cases skip snprintf: infinities and NaN to keep the spelling of DefaultFloat, a bare %g
  // to get the shortest digits. Pad then fills with spaces even under the zero flag.
  if (!std::isfinite(v) || ((spec.verb == 'g' || spec.verb == 'G') && spec.precision < 0)) {
    std::string body = DefaultFloat(v, single, spec.verb == 'G');
    if (spec.plus && body[0] != '-' && body[0] != '+') body.insert(0, "+");
    Pad(out, body, spec);
    return;
  }
  std::string cspec = "%";
  if (spec.minus) cspec += '-';
  if (spec.plus) cspec += '+';
  if (spec.space) cspec += ' ';
  if (spec.zero) cspec += '0';
  if (spec.sharp) cspec += '#';
  cspec += "*.*";
  cspec += spec.verb;
  const int precision = spec.precision < 0 ? 6 : spec.precision;
  // The first call only measures. A missing width goes in as -1, which printf takes as
  // left-aligned in width 1, so it adds nothing.
  const int n = std::snprintf(nullptr, 0, cspec.c_str(), spec.width, precision, v);
  std::string body(static_cast<std::size_t>(n), '\0');
  // The added 1 is for the terminating null, which lands on the string's own terminator.
  std::snprintf(body.data(), body.size() + 1, cspec.c_str(), spec.width, precision, v);
  out += body;
}

void FormatOne(std::string& out, const Arg& a, Spec spec) {
  switch (spec.verb) {
    case 'd':
    case 'i':
    case 'u':
    case 'x':
    case 'X':
    case 'o':
    case 'b':
      // A verb that does not fit the argument's kind breaks out to the default form: "%d" with the
      // text "abc" gives "abc".
      if (IsInteger(a)) return FormatInteger(out, a, spec);
      break;
    case 'c':
      if (IsInteger(a)) {
        std::string body;
        utils::AppendUTF8(body, static_cast<char32_t>(a.GetKind() == Arg::Kind::Signed ? a.Signed() : a.Unsigned()));
        return Pad(out, body, spec);
      }
      break;
    case 'e':
    case 'E':
    case 'f':
    case 'F':
    case 'g':
    case 'G':
      if (IsFloat(a)) return FormatFloat(out, a.Float(), a.GetKind() == Arg::Kind::Float32, spec);
      if (IsInteger(a)) {
        const double v = a.GetKind() == Arg::Kind::Signed ? static_cast<double>(a.Signed())
                                                           : static_cast<double>(a.Unsigned());
        return FormatFloat(out, v, false, spec);
      }
      break;
    case 's':
    case 'v':
    case 't':
      break;
    default:
      // An unknown verb still uses up its argument: "%y" with 5 gives "%!y(5)".
      out += "%!";
      out += spec.verb;
      out += "(" + DefaultForm(a) + ")";
      return;
  }
  // %v, %s, %t, and a verb that does not suit the value: the default form.
  if (spec.verb == 'v' && IsInteger(a)) {
    // Going through the integer path makes sign and zero flags work: "%05v" of 42 gives "00042".
    spec.verb = 'd';
    return FormatInteger(out, a, spec);
  }
  if (spec.verb == 'v' && IsFloat(a) && spec.precision >= 0) {
    // "%.3v" of 3.14159 is handled as "%.3g" and gives "3.14".
    spec.verb = 'g';
    return FormatFloat(out, a.Float(), a.GetKind() == Arg::Kind::Float32, spec);
  }
  std::string body = DefaultForm(a);
  if (a.GetKind() == Arg::Kind::Text && spec.precision >= 0) {
    // The precision cuts a text to that many characters.
    std::size_t cut = 0;
    // cut moves on by whole characters, so the text is not split inside a multi-byte one.
    for (int n = 0; n < spec.precision && cut < body.size(); n++) utils::DecodeRune(body, cut);
    body.resize(cut);
  }
  Pad(out, body, spec);
}

// Gives 0 when no digit follows, so "%.f" means precision 0. Reading stops once the number reaches
// 100000, so the result is at most 999999 and cannot overflow.
int ReadNumber(std::string_view format, std::size_t& i) {
  int n = 0;
  while (i < format.size() && format[i] >= '0' && format[i] <= '9' && n < 100000) n = n * 10 + (format[i++] - '0');
  return n;
}

}  // namespace

std::string FormatPrint(Args args) {
  std::string out;
  const Arg* previous = nullptr;
  for (const Arg& a : args) {
    // A space goes only between two neighbours that are both not text: 1, 2, "a", 3 gives "1 2a3".
    if (previous && previous->GetKind() != Arg::Kind::Text && a.GetKind() != Arg::Kind::Text) out += ' ';
    out += DefaultForm(a);
    previous = &a;
  }
  return out;
}

std::string FormatPrintln(Args args) {
  std::string out;
  for (const Arg& a : args) {
    // Compares addresses, not values, so a repeated argument still gets its space.
    if (&a != args.begin()) out += ' ';
    out += DefaultForm(a);
  }
  out += '\n';
  return out;
}

std::string FormatPrintf(std::string_view format, Args args) {
  std::string out;
  const Arg* next = args.begin();
  for (std::size_t i = 0; i < format.size();) {
    const char c = format[i++];
    if (c != '%') {
      out += c;
      continue;
    }
    Spec spec;
    // A leading 0 is taken here as a flag, which is why a width has to start with 1 to 9.
    for (; i < format.size(); i++) {
      const char f = format[i];
      if (f == '-') spec.minus = true;
      else if (f == '+') spec.plus = true;
      else if (f == ' ') spec.space = true;
      else if (f == '0') spec.zero = true;
      else if (f == '#') spec.sharp = true;
      else break;
    }
    if (i < format.size() && format[i] >= '1' && format[i] <= '9') spec.width = ReadNumber(format, i);
    if (i < format.size() && format[i] == '.') {
      i++;
      spec.precision = ReadNumber(format, i);
    }
    if (i >= format.size()) {
      out += "%!(NOVERB)";
      break;
    }
    spec.verb = format[i++];
    // "%%" uses up no argument, whatever flags or width stood before it.
    if (spec.verb == '%') {
      out += '%';
      continue;
    }
    // "%d %d" with only 7 gives "7 %!d(MISSING)". Arguments left over at the end are ignored.
    if (next == args.end()) {
      out += "%!";
      out += spec.verb;
      out += "(MISSING)";
      continue;
    }
    FormatOne(out, *next++, spec);
  }
  return out;
}

void Write(const std::string& text) { ConsoleWrite(text); }

}  // namespace kestrodyn::kfmt
