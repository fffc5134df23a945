// HLIN and the line steps it shares with VLIN.
#include "core/dialect/applesoft/standard_command_hlin.h"

#include <utility>

#include "core/dialect/applesoft/graphics_args.h"
#include "core/hardware/apple2helpers/apple2helpers.h"

namespace kestrodyn::applesoft {

// Splits the tokens at AT, evaluates the two ends before it and the one position after it, checks
// both end points and draws with the routine for the direction and column count. Execute calls it
// with horizontal set and passes itself as cmd, so the cost lands on the command that ran.
Error LoresLine(interfaces::Interpretable& caller, const types::TokenList& tokens, bool horizontal,
                dialect::Command& cmd) {
  auto parts = SplitOnWord(caller, tokens, "at");
  if (parts.size() != 2) return Error("SYNTAX ERROR");
  auto ends =
      EvaluatePieces(caller, parts[0], 2, horizontal ? "HLIN expects 2 parameters" : "VLIN expects 2 parameters");
  if (!ends) return ends.Err();
  if (!IsNumeric(*(*ends)[0])) return Error(horizontal ? "HLIN expects numbers" : "VLIN expects numbers");
  const int c = apple2helpers::GetCOLOR(caller);
  auto across = EvaluatePieces(caller, parts[1], 1, "SYNTAX ERROR");
  if (!across) return across.Err();
  int64_t a = (*ends)[0]->AsInteger(), b = (*ends)[1]->AsInteger();
  const int64_t at = (*across)[0]->AsInteger();
  // The ends may come in either order: 30,10 draws as 10,30, and the cost below cannot go
  // negative.
  if (a > b) std::swap(a, b);
  const int columns = LoresColumns(caller);
  // Limits follow the line's direction: in 80 columns, 80 bounds the ends of HLIN but the AT
  // position of VLIN.
  const int64_t width = horizontal ? columns : kLoresRows, height = horizontal ? kLoresRows : columns;
  if (Error err = CheckPoint(a, at, width, height)) return err;
  if (Error err = CheckPoint(b, at, width, height)) return err;
  const auto ua = static_cast<uint64_t>(a), ub = static_cast<uint64_t>(b), uat = static_cast<uint64_t>(at),
             uc = static_cast<uint64_t>(c);
  using Line = void (*)(apple2helpers::Ent&, uint64_t, uint64_t, uint64_t, uint64_t);
  const Line line = horizontal ? (columns == 80 ? apple2helpers::LOGRHLine80 : apple2helpers::LOGRHLine40)
                               : (columns == 80 ? apple2helpers::LOGRVLine80 : apple2helpers::LOGRVLine40);
  line(caller, ua, ub, uat, uc);
  // Half a point's cost per step: 10 to 30 costs 20 * kLoresPointCost / 2. Colour 0 costs nothing.
  cmd.Cost = c != 0 ? (b - a) * kLoresPointCost / 2 : 0;
  return {};
}

std::pair<int64_t, Error> StandardCommandHLIN::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                       interfaces::Interpretable& caller,
                                                       const types::TokenList& tokens,
                                                       std::shared_ptr<types::Algorithm>, types::CodeRef) {
  return {0, LoresLine(caller, tokens, true, *this)};
}

}  // namespace kestrodyn::applesoft
