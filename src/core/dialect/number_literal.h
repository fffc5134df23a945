// Number literals as the BASIC tokenizers cut them: the steps of a word that began with a digit or a point, and
// the tests of a finished word. INF and NAN are names here, never numbers.
#pragma once

#include <string>
#include <string_view>

namespace kestrodyn::dialect {

// How far a word that began with a digit or a point has come as a number literal.
enum class Num { None, LeadDot, Int, Dot, Frac, E, ESign, Exp };

// The state after c; None when c does not continue the literal.
Num NumberStep(Num s, char32_t c);
// A mantissa and its E (and sign) read, the exponent's digits still to come.
inline bool PendingExponent(Num s) { return s == Num::E || s == Num::ESign; }

// A decimal literal: an optional sign, digits with at most one point and at least one digit, then an optional
// exponent.
bool IsNumberLiteral(std::string_view w);
// A mantissa followed by E, and by a sign when withSign: a number still waiting for its exponent.
bool IsOpenExponent(std::string_view w, bool withSign);

// The text without its first and last characters (one character gives nothing).
std::string InnerText(std::string_view lexeme);

}  // namespace kestrodyn::dialect
