// HIMEM:.
#include "core/dialect/applesoft/standard_command_himem.h"

#include "core/dialect/applesoft/machine_args.h"
#include "core/interfaces/interpretable.h"
#include "core/types/var_manager.h"

namespace kestrodyn::applesoft {

std::pair<int64_t, Error> StandardCommandHIMEM::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                        interfaces::Interpretable& caller,
                                                        const types::TokenList& tokens,
                                                        std::shared_ptr<types::Algorithm>, types::CodeRef) {
  auto top = AddressArgument(caller, tokens);
  if (!top) return {0, top.Err()};
  // Strings grow down from the new top: it must leave the program, the simple variables and the arrays below it.
  if (*top > kMemoryTop || *top <= ProgramEnd(caller) || *top <= ReadVector(caller, kVARTAB) ||
      *top < ReadVector(caller, kSTREND))
    return {0, Error(kOutOfMemory)};
  if (auto vm = caller.GetLocal()) vm->SetHiBound(*top);
  return {0, {}};
}

}  // namespace kestrodyn::applesoft
