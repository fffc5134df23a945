// What a character or a word is, as every language's tokenizer asks it:
// digits, letters, quotes, numbers, operators, brackets and variable names.
#pragma once

#include <string_view>

namespace kestrodyn::dialect {

bool IsDigit(char32_t c);
bool IsAlpha(char32_t c);
bool IsWS(char32_t c);
bool IsQ(char32_t c);
bool IsQQ(char32_t c);
bool IsAssignment(char32_t c);
bool IsVarSuffix(char32_t c, std::string_view suffixes);
// One of the 22 characters that end a word; the suffixes are not used.
bool IsBreakingCharacter(char32_t c, std::string_view suffixes = {});

bool IsString(std::string_view word);
bool IsLabel(std::string_view word);
// A decimal number that fits a single-precision float, or inf/infinity/nan.
bool IsFloat(std::string_view word);
// A decimal integer in the 32-bit signed range.
bool IsInteger(std::string_view word);
bool IsBoolean(std::string_view word);
bool IsLogic(std::string_view word);
bool IsComparator(std::string_view word);
bool IsOperator(std::string_view word);
bool IsSeparator(std::string_view word);
bool IsType(std::string_view word);
bool IsOpenRBracket(std::string_view word);
bool IsCloseRBracket(std::string_view word);
bool IsOpenSBracket(std::string_view word);
bool IsCloseSBracket(std::string_view word);
bool IsOpenCBrace(std::string_view word);
bool IsCloseCBrace(std::string_view word);
bool IsVariableName(std::string_view word, std::string_view suffixes);
bool IsVariableNameOld(std::string_view word, std::string_view suffixes);
bool IsPlusVariableName(std::string_view word);

// Byte-wise ASCII case folding into out (which keeps its capacity).
void LowerInto(std::string_view word, std::string& out);
std::string Lower(std::string_view word);
std::string Upper(std::string_view word);
bool EqualFold(std::string_view a, std::string_view b);

}  // namespace kestrodyn::dialect
