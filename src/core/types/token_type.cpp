// The names of the token kinds.
#include "core/types/token_type.h"

namespace kestrodyn::types {

// Turns a token kind into its fixed upper-case name with a single switch that answers every value,
// so a caller needs no check before it asks.
std::string String(TokenType type) {
  switch (type) {
    case TokenType::STRING:
      return "STRING";
    case TokenType::INTEGER:
      return "INTEGER";
    case TokenType::NUMBER:
      return "NUMBER";
    case TokenType::BOOLEAN:
      return "BOOLEAN";
    case TokenType::KEYWORD:
      return "KEYWORD";
    case TokenType::FUNCTION:
      return "FUNCTION";
    case TokenType::LOGIC:
      return "LOGIC";
    case TokenType::OPERATOR:
      return "OPERATOR";
    case TokenType::ASSIGNMENT:
      return "ASSIGNMENT";
    case TokenType::COMPARITOR:
      return "COMPARITOR";
    case TokenType::SEPARATOR:
      return "SEPARATOR";
    case TokenType::VARIABLE:
      return "VARIABLE";
    case TokenType::DYNAMICKEYWORD:
      return "DYNAMICKEYWORD";
    case TokenType::DYNAMICFUNCTION:
      return "DYNAMICFUNCTION";
    case TokenType::WORD:
      return "WORD";
    case TokenType::LIST:
      return "LIST";
    case TokenType::LOGOPARAM:
      return "LOGOPARAM";
    case TokenType::LOGOVAR:
      return "LOGOVAR";
    // Enumerators without a case, such as UNKNOWN, OBRACKET and TYPENAME, end here, and so does a
    // code with no enumerator, say 40, which the int32_t enum can hold. Different kinds can
    // therefore share this text.
    default:
      return "(other)";
  }
}

}  // namespace kestrodyn::types
