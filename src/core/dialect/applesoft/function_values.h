// The result tokens the numeric and string functions push, with the checks every numeric result passes: a value
// that is no number is "ILLEGAL QUANTITY ERROR", one the five-byte form cannot hold "OVERFLOW ERROR"; and the
// character ranges of the string functions.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "base/error.h"
#include "core/dialect/applesoft/value_function.h"
#include "core/dialect/value.h"
#include "core/types/token_list.h"

namespace kestrodyn::applesoft {

inline constexpr const char* kIllegalQuantity = "ILLEGAL QUANTITY ERROR";
inline constexpr const char* kOverflow = "OVERFLOW ERROR";

// The checks alone: empty for a value a NUMBER token may hold.
Error CheckNumber(double v);

// A NUMBER token in the decimal form; in the integer form for a whole value inside 64 bits.
Error PushDecimal(types::TokenList& stack, double v);
Error PushWhole(types::TokenList& stack, double v);

// A STRING token of the characters at positions first to last (from 1, both included) of s; positions outside s
// hold nothing.
void PushSlice(types::TokenList& stack, const std::string& s, int64_t first, int64_t last);

// The same results as values.
Error Decimal(double v, dialect::Value& out);
Error Whole(double v, dialect::Value& out);
dialect::Value Slice(const std::string& s, int64_t first, int64_t last);
void SliceInto(const std::string& s, int64_t first, int64_t last, dialect::Value& out);

// An argument read as the token would read it: AsExtended, AsInteger, its content, its length in characters.
double ExtendedOf(const dialect::Value& v);
int64_t IntegerOf(const dialect::Value& v);
std::string TextOf(const dialect::Value& v);
int64_t LengthOf(const std::string& s);


}  // namespace kestrodyn::applesoft
