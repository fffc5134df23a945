// REORGANIZE.
#include "core/dialect/applesoft/standard_command_reorganize.h"

#include "core/dialect/applesoft/function_values.h"
#include "core/dialect/applesoft/standard_command_renumber.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"
#include "fmt/kfmt.h"

namespace kestrodyn::applesoft {

// Takes the program apart into single statements with new line numbers, then installs the result.
// It reads its start and step through ReadNumbering and stores through InstallProgram, as RENUMBER
// does. All work before that last call is on a separate result, so an error on the way leaves the
// program unchanged.
std::pair<int64_t, Error> StandardCommandREORGANIZE::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                             interfaces::Interpretable& caller,
                                                             const types::TokenList& tokens,
                                                             std::shared_ptr<types::Algorithm>, types::CodeRef) {
  auto dialect = caller.GetDialect();
  const types::Algorithm code = caller.GetCode();
  auto n = ReadNumbering(caller, tokens);
  if (!n) return {0, n.Err()};
  kfmt::Printf("S = %d\n", tokens.Size());
  kfmt::Printf("S = %d\n", tokens.Size());
  kfmt::Printf("L = %d\n", n->start);
  kfmt::Printf("H = %d\n", n->step);
  // Splitting can add lines: a line with three plain statements becomes 1000, 1010 and 1020 with
  // the defaults.
  const types::Algorithm flat = dialect->Decolon(code, n->start, n->step, dialect->GetTitle() == "Applesoft");
  // The lines are counted once they are taken apart.
  if (!n->Fits(flat.Size())) return {0, Error(kIllegalQuantity)};
  return {0, InstallProgram(caller, flat)};
}

}  // namespace kestrodyn::applesoft
