// HPLOT.
#include "core/dialect/applesoft/standard_command_hplot.h"

#include "core/dialect/applesoft/graphics_args.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::applesoft {

// Splits the tokens at each TO and walks the segments, plotting the first point and drawing a line
// to each later one. px and py carry the end of one segment into the next, starting from the last
// point of the caller's memory slot.
std::pair<int64_t, Error> StandardCommandHPLOT::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                        interfaces::Interpretable& caller,
                                                        const types::TokenList& tokens,
                                                        std::shared_ptr<types::Algorithm>, types::CodeRef) {
  const int c = apple2helpers::GetHCOLOR(caller);
  const int64_t width = caller.GetCurrentPage() == "DHR1" ? kDoubleHiresWidth : kHiresWidth;
  auto [px, py] = apple2helpers::GetLastXY(static_cast<int>(caller.GetMemIndex()));
  const auto segments = SplitOnWord(caller, tokens, "to");
  for (size_t i = 0; i < segments.size(); i++) {
    int64_t x = px, y = py;
    // A leading TO, or no argument at all, starts at the last point.
    if (i > 0 || segments[i].Size() > 0) {
      // Just an empty first segment may skip this, so a trailing TO is evaluated and must supply
      // its two values.
      auto values = EvaluatePieces(caller, segments[i], 2, "HPLOT expects 2 parameters");
      if (!values) return {0, values.Err()};
      if (!IsNumeric(*(*values)[0])) return {0, Error("HPLOT expects numbers")};
      x = (*values)[0]->AsInteger();
      y = (*values)[1]->AsInteger();
    }
    // Points are checked as they are reached, so a bad one ends the command with the earlier
    // segments already drawn. The remembered last point is checked too.
    if (Error err = CheckPoint(x, y, width, kHiresRows)) return {0, err};
    if (i == 0) {
      apple2helpers::HGRPlot(caller, static_cast<int>(x), static_cast<int>(y), c);
    } else {
      apple2helpers::HGRLine(caller, px, py, static_cast<int>(x), static_cast<int>(y), c);
    }
    px = static_cast<int>(x);
    py = static_cast<int>(y);
  }
  return {0, {}};
}

}  // namespace kestrodyn::applesoft
