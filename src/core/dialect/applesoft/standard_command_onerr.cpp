// ONERR GOTO, and the error number and line a trapped error leaves for its handler.
#include "core/dialect/applesoft/standard_command_onerr.h"

#include <string_view>

#include "core/dialect/token_classes.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::applesoft {

using types::TokenType;

namespace {

struct CodeRow {
  std::string_view start;  // the message's beginning, in capitals
  int64_t code;
};

constexpr CodeRow kCodes[] = {
    {"NEXT WITHOUT FOR", 0},      {"END OF DATA", 5},          {"FILE NOT FOUND", 6},    {"SYNTAX ERROR", 16},
    {"RETURN WITHOUT GOSUB", 22}, {"OUT OF DATA", 42},         {"ILLEGAL QUANTITY", 53}, {"OVERFLOW", 69},
    {"OUT OF MEMORY", 77},        {"LINE DOES NOT EXIST", 90}, {"BAD SUBSCRIPT", 107},   {"REDIM'D ARRAY", 120},
    {"DIVIDE BY ZERO", 133},      {"DIVISION BY ZERO", 133},   {"TYPE MISMATCH", 163},   {"STRING TOO LONG", 176},
    {"FORMULA TOO COMPLEX", 191}, {"UNDEFINED FUNCTION", 224}, {"REENTER", 254},         {"BREAK", 255},
};

// Messages of no classic kind count as syntax errors.
constexpr int64_t kOtherCode = 16;

}  // namespace

int64_t ErrorCode(const Error& err) {
  const std::string text = dialect::Upper(err.Text());
  for (const CodeRow& row : kCodes)
    if (std::string_view(text).starts_with(row.start)) return row.code;
  return kOtherCode;
}

void NoteTrappedError(interfaces::Interpretable& ent, const Error& err) {
  const int64_t line = ent.GetBreakpoint() ? ent.GetBreakpoint()->Line : 0;
  ent.SetMemory(int64_t{218}, static_cast<uint64_t>(line & 0xFF));
  ent.SetMemory(int64_t{219}, static_cast<uint64_t>((line >> 8) & 0xFF));
  ent.SetMemory(int64_t{222}, static_cast<uint64_t>(ErrorCode(err)));
}

std::pair<int64_t, Error> StandardCommandONERR::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                        interfaces::Interpretable& caller,
                                                        const types::TokenList& tokens,
                                                        std::shared_ptr<types::Algorithm>, types::CodeRef) {
  if (tokens.Size() != 2 || !tokens.Content[0] || !tokens.Content[1] || tokens.Content[0]->Type != TokenType::KEYWORD ||
      dialect::Lower(tokens.Content[0]->Content) != "goto" || tokens.Content[1]->Type != TokenType::NUMBER)
    return {0, Error("SYNTAX ERROR")};
  types::Token number = *tokens.Content[1];
  *caller.GetErrorTrap() = types::CodeRef{.Line = number.AsInteger()};
  return {0, {}};
}

}  // namespace kestrodyn::applesoft
