// The assembler's operand expressions: hexadecimal and decimal numbers, symbols (a placeholder for one not yet
// known) and the operators by priority.
#include <string>
#include <vector>

#include "mos6502/asm/asm6502.h"
#include "mos6502/asm/patterns.h"
#include "utils/number.h"
#include "utils/text.h"

namespace kestrodyn::kasm {

namespace {

// Placeholder of a symbol not known in a first pass: 256 or more, so it
// reserves the absolute form.
constexpr int64_t kPlaceholder = 0xBEEF;

// By priority: the later the character, the earlier it is applied.
constexpr std::string_view kOperators = "*/+-<>";

std::optional<int64_t> ReadNumber(std::string_view text, bool negative) {
  std::string digits = negative ? "-" : "";
  if (const auto hex = MatchHexNumber(text)) {
    digits += "0x";
    digits += *hex;
  } else if (IsDecNumber(text)) {
    digits += text;
  } else {
    return std::nullopt;
  }
  return utils::StrToInt(digits);
}

std::string Join(const std::vector<std::string>& values) {
  std::string s;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0) s += ", ";
    s += values[i];
  }
  return s;
}

}  // namespace

Result<int64_t> Asm6502::Numeric(std::string_view text) {
  if (IsChar(text)) return static_cast<int64_t>(static_cast<unsigned char>(text[1]));
  if (const auto n = ReadNumber(text, false)) return *n;

  // A leading minus negates the rest.
  const size_t signs = text.find_first_not_of('-');
  if (signs != 0 && signs != std::string_view::npos) {
    const std::string_view rest = text.substr(signs);
    const bool negative = signs % 2 == 1;
    if (const auto n = ReadNumber(rest, negative)) return *n;
    const Result<int64_t> v = Numeric(rest);
    if (!v) return v;
    return negative ? -*v : *v;
  }

  const std::string key = utils::LowerASCII(text);
  if (const auto it = Symbols.find(key); it != Symbols.end()) {
    if (!defined_.contains(key))
      forwardReads_.try_emplace(key, ForwardRead{it->second, std::string(text), lineIndex_, std::string(lineText_)});
    return it->second;
  }
  if (PassCount == 1) {
    Unresolved = true;
    placeholder_ = true;
    return kPlaceholder;
  }
  return Error("Unresolved Symbol (2nd pass): " + std::string(text));
}

Result<int64_t> Asm6502::Resolve(std::string_view expression) {
  std::vector<std::string> values;
  std::string ops;
  std::string token;
  bool quoted = false;
  auto endToken = [&] {
    if (!token.empty()) values.push_back(std::move(token));
    token.clear();
  };
  for (char ch : expression) {
    if (ch == '"') {
      quoted = !quoted;
      token += ch;
    } else if (!quoted && kOperators.find(ch) != std::string_view::npos) {
      // An operator counts only right after a value; where a value is due,
      // a minus is its sign.
      const bool valueDue = values.size() == ops.size();
      if (ch == '-' && valueDue && token.find_first_not_of('-') == std::string::npos) {
        token += ch;
      } else if (!token.empty()) {
        endToken();
        ops += ch;
      }
    } else if (ch == ' ' || ch == '\t') {
      endToken();
    } else {
      token += ch;
    }
  }
  endToken();

  while (!ops.empty()) {
    size_t i = 0;
    for (size_t k = 1; k < ops.size(); ++k)
      if (kOperators.find(ops[k]) > kOperators.find(ops[i])) i = k;
    const char op = ops[i];
    ops.erase(i, 1);
    const size_t n = op == '<' || op == '>' ? 1 : 2;
    if (values.size() < n)
      return Error("Error parsing expression (too few values for " + std::string(1, op) + "): " + Join(values));
    const size_t p = DecideValueIndex(i, n, values);

    const Result<int64_t> left = Numeric(values[p]);
    if (!left) return left;
    int64_t result = 0;
    if (n == 1) {
      // High and low byte, in two's complement for a negative value.
      result = op == '>' ? *left >> 8 : *left & 0xFF;
    } else {
      const Result<int64_t> right = Numeric(values[p + 1]);
      if (!right) return right;
      switch (op) {
        case '-': result = *left - *right; break;
        case '+': result = *left + *right; break;
        case '*': result = *left * *right; break;
        default:
          if (*right == 0) return Error("Division by zero: " + std::string(expression));
          result = *left / *right;
      }
    }
    values.erase(values.begin() + static_cast<std::ptrdiff_t>(p), values.begin() + static_cast<std::ptrdiff_t>(p + n));
    values.insert(values.begin() + static_cast<std::ptrdiff_t>(p), utils::IntToStr(result));
  }
  if (values.size() != 1) return Error("Invalid expression: " + std::string(expression));
  return Numeric(values[0]);
}

}  // namespace kestrodyn::kasm
