// PLOT.
#include "core/dialect/applesoft/standard_command_plot.h"

#include "core/dialect/applesoft/graphics_args.h"
#include "core/hardware/apple2helpers/apple2helpers.h"

namespace kestrodyn::applesoft {

// Plots one low-resolution point. Both arguments are evaluated first, then checked against the
// column count of the caller's current mode, and only then is the colour fetched and the point
// drawn, so a bad argument draws nothing.
std::pair<int64_t, Error> StandardCommandPLOT::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                       interfaces::Interpretable& caller,
                                                       const types::TokenList& tokens,
                                                       std::shared_ptr<types::Algorithm>, types::CodeRef) {
  auto values = EvaluatePieces(caller, tokens, 2, "PLOT expects 2 parameters");
  if (!values) return {0, values.Err()};
  const int64_t x = (*values)[0]->AsInteger(), y = (*values)[1]->AsInteger();
  const int columns = LoresColumns(caller);
  if (Error err = CheckPoint(x, y, columns, kLoresRows)) return {0, err};
  const int c = apple2helpers::GetCOLOR(caller);
  // The casts come after CheckPoint because a negative coordinate would turn into a huge unsigned
  // one.
  const auto ux = static_cast<uint64_t>(x), uy = static_cast<uint64_t>(y), uc = static_cast<uint64_t>(c);
  if (columns == 80) {
    apple2helpers::LOGRPlot80(caller, ux, uy, uc);
  } else {
    apple2helpers::LOGRPlot40(caller, ux, uy, uc);
  }
  // Colour 0 costs nothing; any other colour charges the point cost.
  Cost = c != 0 ? kLoresPointCost : 0;
  return {0, {}};
}

}  // namespace kestrodyn::applesoft
