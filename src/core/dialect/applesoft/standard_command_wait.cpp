// WAIT.
#include "core/dialect/applesoft/standard_command_wait.h"

#include "core/dialect/applesoft/machine_args.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::applesoft {

// Holds the program on one statement until a memory cell shows the wanted bits. Each call
// evaluates the arguments afresh and reads the cell once, then either lets the run go on or moves
// SubIndex so that the run loop comes back; nothing loops here.
std::pair<int64_t, Error> StandardCommandWAIT::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                       interfaces::Interpretable& caller,
                                                       const types::TokenList& tokens,
                                                       std::shared_ptr<types::Algorithm>, types::CodeRef) {
  auto [values, err] = NumberArguments(caller, tokens);
  if (err) return {0, err};
  // With no third argument the XOR changes nothing, so any masked bit that is 1 ends the wait.
  int64_t pattern = 0;
  if (values.size() == 3) {
    if (!values.back()) return {0, Error("WAIT expects numbers")};
    pattern = *values.back();
    values.pop_back();
  }
  if (values.size() != 2) return {0, Error("WAIT expects 2 parameters")};
  if (!values[0] || !values[1]) return {0, Error("WAIT expects numbers")};
  auto address = MachineAddress(*values[0]);
  if (!address) return {0, address.Err()};
  const uint64_t mask = static_cast<uint64_t>(*values[1]) & 0xFF;

  const uint64_t cell = caller.GetMemory(*address);
  // Mask 128 and cell 193 give 128 with pattern 0, which ends the wait; pattern 128 gives 0 and
  // waits on.
  if (((cell ^ static_cast<uint64_t>(pattern)) & mask) != 0) return {0, {}};
  // A SubIndex other than 0 keeps the run loop on this statement: the cell is read again next turn.
  auto position = caller.IsRunningDirect() ? caller.GetLPC() : caller.GetPC();
  if (position) position->SubIndex++;
  return {0, {}};
}

}  // namespace kestrodyn::applesoft
