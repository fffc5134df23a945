// RETURN of Integer BASIC.
#include "core/dialect/appleinteger/standard_command_vrim_return.h"

#include "core/dialect/applesoft/standard_command_return.h"
#include "core/interfaces/call_stack.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::appleinteger {

std::pair<int64_t, Error> StandardCommandVrimRETURN::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                             interfaces::Interpretable& caller,
                                                             const types::TokenList&,
                                                             std::shared_ptr<types::Algorithm>, types::CodeRef) {
  // A RETURN without a GOSUB is an error a program can trap, never a silent fall-through.
  if (caller.GetStack()->Size() == 0) return {0, Error("BAD RETURN ERR")};
  // Loops opened in the subroutine stay open.
  (void)applesoft::ReturnFromCall(caller, false);
  return {0, {}};
}

}  // namespace kestrodyn::appleinteger
