// GET.
#include "core/dialect/applesoft/standard_command_get.h"

#include "core/dialect/applesoft/standard_command_input.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::applesoft {

using types::TokenList;
using types::TokenType;

namespace {
// Variables are handled one at a time: the item is checked, a key is awaited with the cursor
// showing, and the key is stored by running the dialect's implied assignment. An error or an
// interrupted wait ends the statement there, after earlier variables have had their assignments
// run.
constexpr int64_t kGetPollMs = 25;
}

std::pair<int64_t, Error> StandardCommandGET::Execute(const std::shared_ptr<interfaces::Producable>& env,
                                                      interfaces::Interpretable& caller, const TokenList& tokens,
                                                      std::shared_ptr<types::Algorithm> scope, types::CodeRef LPC) {
  auto dialect = caller.GetDialect();
  auto assign = dialect->GetImpliedAssign();
  if (!assign) return {0, Error("SYNTAX ERROR")};
  for (const TokenList& item : caller.SplitOnTokenWithBrackets(tokens, *types::NewToken(TokenType::SEPARATOR, ","))) {
    const auto name = item.Get(0);
    if (!name || name->Type != TokenType::VARIABLE) return {0, Error("SYNTAX ERROR")};
    apple2helpers::TextShowCursor(caller);
    int key = WaitForKey(caller, kGetPollMs);
    apple2helpers::TextHideCursor(caller);
    // A negative key means the wait was cut short; the statement ends without an error or an
    // assignment.
    if (key < 0) return {0, {}};
    if (key == 3 && caller.IsBreakable()) return {0, Error("BREAK")};
    // Lower case lies 32 above upper case, so 'a' (97) becomes 'A' (65).
    if (key >= 'a' && key <= 'z' && dialect->IsUpperOnly()) key -= 32;
    const bool isString = name->Content.find('$') != std::string::npos;
    if (!isString && (key < '0' || key > '9')) return {0, Error("SYNTAX ERROR")};
    // The assignment is built on a copy of the item: A$ and the key K become A$ = "K".
    TokenList tl = item;
    tl.Open = true;
    tl.Push(types::NewToken(TokenType::ASSIGNMENT, "="));
    tl.Push(types::NewToken(isString ? TokenType::STRING : TokenType::NUMBER, std::string(1, static_cast<char>(key))));
    (void)assign->Execute(env, caller, tl, scope, LPC);
  }
  return {0, {}};
}

}  // namespace kestrodyn::applesoft
