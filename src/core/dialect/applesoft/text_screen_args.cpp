// Arguments of the text-screen statements.
#include "core/dialect/applesoft/text_screen_args.h"

#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::applesoft {

// The checks run in an order that keeps v from being read while null: no tokens, the evaluator's
// error, no value, then the type. Without numberOnly a value of another type also goes to
// AsInteger.
Result<int64_t> WholeArgument(interfaces::Interpretable& caller, const types::TokenList& tokens, bool numberOnly) {
  const Error syntax("SYNTAX ERROR");
  if (tokens.Size() == 0) return syntax;
  auto [v, err] = caller.GetDialect()->ParseTokensForResult(caller, tokens);
  if (err) return err;
  if (!v) return syntax;
  if (numberOnly && v->Type != types::TokenType::INTEGER && v->Type != types::TokenType::NUMBER) return syntax;
  return v->AsInteger();
}

}  // namespace kestrodyn::applesoft
