// ONERR GOTO, and the error number and line a trapped error leaves for its handler.
#include "core/dialect/applesoft/standard_command_onerr.h"

#include <array>
#include <string_view>

#include "core/dialect/token_classes.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::applesoft {

using types::TokenType;

namespace {

// One kind of error: its classic number and the beginnings, in capitals, of every message the interpreter, the
// variable store, the evaluators and the DOS commands give it; they seldom use the classic name.
struct Kind {
  int64_t code;
  std::array<std::string_view, 3> starts;  // unused places stay empty
};

constexpr Kind kKinds[] = {
    {0, {"NEXT WITHOUT FOR"}},
    {2, {"RANGE ERR"}},
    {5, {"END OF DATA"}},
    {6, {"FILE NOT FOUND"}},
    {16, {"SYNTAX ERR"}},
    {22, {"RETURN WITHOUT GOSUB"}},
    {42, {"OUT OF DATA"}},
    {53, {"ILLEGAL QUANTITY"}},
    {69, {"OVERFLOW"}},
    {77, {"OUT OF MEMORY"}},
    {90, {"LINE DOES NOT EXIST", "UNDEF'D STATEMENT"}},
    {107, {"BAD SUBSCRIPT"}},
    {120, {"REDECLARED ARRAY", "REDIM'D ARRAY"}},
    {133, {"DIVIDE BY ZERO", "DIVISION BY ZERO"}},
    {163, {"TYPE MISMATCH"}},
    {176, {"STRING TOO LONG"}},
    {191, {"FORMULA TOO COMPLEX"}},
    {224, {"UNKNOWN USER FUNCTION", "UNDEFINED FUNCTION", "UNDEF'D FUNCTION"}},
    {254, {"REENTER"}},
    {255, {"BREAK"}},
};

// Messages of no classic kind count as syntax errors.
constexpr int64_t kOtherCode = 16;

}  // namespace

int64_t ErrorCode(const Error& err) {
  const std::string text = dialect::Upper(err.Text());
  for (const Kind& kind : kKinds)
    for (const std::string_view start : kind.starts)
      if (!start.empty() && std::string_view(text).starts_with(start)) return kind.code;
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
