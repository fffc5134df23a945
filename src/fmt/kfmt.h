// kfmt: the program's diagnostic printing (Print, Println, Printf and Sprintf over typed arguments), silent
// unless asked for, with R variants that always write.
#pragma once

#include <atomic>
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "base/error.h"

// The program's diagnostic printing. It writes only when the user asked for
// it (the verbose option); the R variants always write.
namespace kestrodyn::kfmt {

// Set once at start-up, before the slot tasks run, from the verbose option.
extern std::atomic<bool> SILENT;

// One value to print, in its default textual form or by a format verb.
class Arg {
 public:
  enum class Kind : uint8_t { Signed, Unsigned, Float, Float32, Bool, Text };

  Arg(bool v) : kind_(Kind::Bool), b_(v) {}
  Arg(char c) : kind_(Kind::Text), owned_(1, c), isOwned_(true) {}
  template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>)
  Arg(T v) {
    // A char32_t is a code point: a number that %c prints as a character.
    if constexpr (std::is_signed_v<T> || std::same_as<T, char32_t>) {
      kind_ = Kind::Signed;
      i_ = static_cast<int64_t>(v);
    } else {
      kind_ = Kind::Unsigned;
      u_ = static_cast<uint64_t>(v);
    }
  }
  Arg(float v) : kind_(Kind::Float32), d_(v) {}
  Arg(double v) : kind_(Kind::Float), d_(v) {}
  Arg(const char* s) : kind_(Kind::Text), view_(s ? s : "") {}
  Arg(std::string_view s) : kind_(Kind::Text), view_(s) {}
  Arg(const std::string& s) : kind_(Kind::Text), view_(s) {}
  Arg(const Error& e) : kind_(Kind::Text), view_(e.Text()) {}
  // Anything that names itself with String().
  template <class T>
    requires requires(const T& v) {
      { v.String() } -> std::convertible_to<std::string>;
    }
  Arg(const T& v) : kind_(Kind::Text), owned_(v.String()), isOwned_(true) {}

  Kind GetKind() const { return kind_; }
  int64_t Signed() const { return i_; }
  uint64_t Unsigned() const { return u_; }
  double Float() const { return d_; }
  bool Bool() const { return b_; }
  std::string_view Text() const { return isOwned_ ? std::string_view(owned_) : view_; }

 private:
  Kind kind_ = Kind::Text;
  int64_t i_ = 0;
  uint64_t u_ = 0;
  double d_ = 0;
  bool b_ = false;
  std::string owned_;
  bool isOwned_ = false;
  std::string_view view_;
};

using Args = std::initializer_list<Arg>;

std::string FormatPrint(Args args);
std::string FormatPrintln(Args args);
std::string FormatPrintf(std::string_view format, Args args);
void Write(const std::string& text);

inline bool Silent() { return SILENT.load(std::memory_order_relaxed); }

// Values one after another, a blank between two neighbours that are not texts.
template <class... V>
void Print(const V&... values) {
  if (!Silent()) Write(FormatPrint({Arg(values)...}));
}

// Values with a blank between every two, then a line end.
template <class... V>
void Println(const V&... values) {
  if (!Silent()) Write(FormatPrintln({Arg(values)...}));
}

// printf conventions; %v prints a value in its default form.
template <class... V>
void Printf(std::string_view format, const V&... values) {
  if (!Silent()) Write(FormatPrintf(format, {Arg(values)...}));
}

template <class... V>
void RPrintln(const V&... values) {
  Write(FormatPrintln({Arg(values)...}));
}

template <class... V>
void RPrintf(std::string_view format, const V&... values) {
  Write(FormatPrintf(format, {Arg(values)...}));
}

template <class... V>
std::string Sprintf(std::string_view format, const V&... values) {
  return FormatPrintf(format, {Arg(values)...});
}

}  // namespace kestrodyn::kfmt
