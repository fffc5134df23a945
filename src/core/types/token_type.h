// TokenType: the kind of a token (string, number, keyword, operator, variable, list, ...), and its name.
#pragma once

#include <cstdint>
#include <string>

namespace kestrodyn::types {

// The kind of a token. Codes outside the list are kept as they are.
enum class TokenType : int32_t {
  UNKNOWN = 1,  // also the wildcard of IndexOfN
  STRING = 2,
  INTEGER = 3,
  NUMBER = 4,
  BOOLEAN = 5,
  KEYWORD = 6,
  FUNCTION = 7,
  LOGIC = 8,
  OPERATOR = 9,
  ASSIGNMENT = 10,
  COMPARITOR = 11,
  SEPARATOR = 12,
  OBRACKET = 13,
  CBRACKET = 14,
  RAWTEXT = 15,
  VARIABLE = 16,
  DYNAMICKEYWORD = 17,
  DYNAMICFUNCTION = 18,
  TYPENAME = 22,
  WORD = 23,
  LIST = 24,
  PLUSVAR = 25,
  PLUSFUNCTION = 26,
  PARAMREF = 27,
  LOGOPARAM = 28,
  LOGOVAR = 29,
};

// The type's name, or "(other)" for types that have none.
std::string String(TokenType type);

}  // namespace kestrodyn::types
