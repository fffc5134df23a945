// Arguments of the graphics statements.
#include "core/dialect/applesoft/graphics_args.h"

#include "core/dialect/applesoft/function_values.h"
#include "core/dialect/applesoft/text_screen_args.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::applesoft {

using types::TokenType;

types::TokenListArray SplitOnWord(interfaces::Interpretable& caller, const types::TokenList& tokens, const char* word) {
  return caller.GetDialect()->SplitOnToken(tokens, *types::NewToken(TokenType::KEYWORD, word));
}

// The count is checked only after every piece has been evaluated. With want at 2, "1,2,3"
// evaluates all three and then gives countError, while an evaluation error in any piece is
// returned first and leaves the later pieces unevaluated.
Result<std::vector<types::TokenPtr>> EvaluatePieces(interfaces::Interpretable& caller, const types::TokenList& tokens,
                                                    size_t want, const char* countError) {
  auto dialect = caller.GetDialect();
  std::vector<types::TokenPtr> values;
  for (const auto& piece : caller.SplitOnTokenWithBrackets(tokens, *types::NewToken(TokenType::SEPARATOR, ","))) {
    auto [v, err] = dialect->ParseTokensForResult(caller, piece);
    if (err) return err;
    values.push_back(std::move(v));
  }
  if (values.size() != want) return Error(countError);
  for (const auto& v : values)
    if (!v || v->Type == TokenType::UNKNOWN) return Error("SYNTAX ERROR");
  return values;
}

bool IsNumeric(const types::Token& t) { return t.Type == TokenType::INTEGER || t.Type == TokenType::NUMBER; }

// Any text width other than 80 gives 40.
int LoresColumns(interfaces::Interpretable& caller) { return apple2helpers::GetColumns(caller) == 80 ? 80 : 40; }

Result<int64_t> SettingIn(interfaces::Interpretable& caller, const types::TokenList& tokens, int64_t lo, int64_t hi) {
  auto v = WholeArgument(caller, tokens, false);
  // A failed argument skips the range test and returns its own error. Both lo and hi are
  // themselves accepted.
  if (v && (*v < lo || *v > hi)) return Error(kIllegalQuantity);
  return v;
}

// The page is selected before the clear because HGRClear is given only the caller, not a page.
void DrawOnPage(interfaces::Interpretable& caller, const char* page) {
  caller.SetCurrentPage(page);
  caller.SetDisplayPage(page);
  apple2helpers::HGRClear(caller);
  apple2helpers::HTab(caller, 1);
}

// The upper bounds are exclusive: on a 280 by 192 screen, 279,191 passes and 280,191 fails.
Error CheckPoint(int64_t x, int64_t y, int64_t width, int64_t height) {
  if (x < 0 || x >= width || y < 0 || y >= height) return Error(kIllegalQuantity);
  return {};
}

}  // namespace kestrodyn::applesoft
