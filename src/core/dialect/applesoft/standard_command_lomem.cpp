// LOMEM:.
#include "core/dialect/applesoft/standard_command_lomem.h"

#include "core/dialect/applesoft/machine_args.h"
#include "core/interfaces/interpretable.h"
#include "core/types/var_manager.h"

namespace kestrodyn::applesoft {

std::pair<int64_t, Error> StandardCommandLOMEM::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                        interfaces::Interpretable& caller,
                                                        const types::TokenList& tokens,
                                                        std::shared_ptr<types::Algorithm>, types::CodeRef) {
  auto bottom = AddressArgument(caller, tokens);
  if (!bottom) return {0, bottom.Err()};
  // The variables start here and the arrays end one cell above it: over the program they would overwrite it,
  // into the strings they would corrupt them.
  if (*bottom < ProgramEnd(caller) || *bottom >= ReadVector(caller, kMEMSIZ) ||
      *bottom >= ReadVector(caller, kFRETOP))
    return {0, Error(kOutOfMemory)};
  if (auto vm = caller.GetLocal()) vm->SetLoBound(*bottom);
  return {0, {}};
}

}  // namespace kestrodyn::applesoft
