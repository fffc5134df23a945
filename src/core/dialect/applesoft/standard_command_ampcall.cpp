// &.
#include "core/dialect/applesoft/standard_command_ampcall.h"

#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::applesoft {

std::pair<int64_t, Error> StandardCommandAMPCALL::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                          interfaces::Interpretable& caller, const types::TokenList&,
                                                          std::shared_ptr<types::Algorithm> scope,
                                                          types::CodeRef LPC) {
  // 1013 ($3F5) is where a program places the jump to its routine.
  types::TokenList call;
  call.Push(types::NewToken(types::TokenType::KEYWORD, "call"));
  call.Push(types::NewToken(types::TokenType::NUMBER, "1013"));
  // CALL of a fixed address reports its own faults as it meets them; & itself never fails.
  (void)caller.GetDialect()->ExecuteDirectCommand(call, caller, std::move(scope),
                                                  std::make_shared<types::CodeRef>(LPC));
  return {0, {}};
}

}  // namespace kestrodyn::applesoft
