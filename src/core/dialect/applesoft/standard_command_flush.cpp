// FLUSH.
#include "core/dialect/applesoft/standard_command_flush.h"

#include "core/interfaces/interpretable.h"

namespace kestrodyn::applesoft {

std::pair<int64_t, Error> StandardCommandFLUSH::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                        interfaces::Interpretable& caller, const types::TokenList&,
                                                        std::shared_ptr<types::Algorithm>, types::CodeRef) {
  // RAM only: the I/O page and the ROM and descriptor words above the 128 K stay as they are.
  for (int64_t a = 0x100; a < 0xC000; ++a) caller.SetMemory(a, 0);
  for (int64_t a = 0x10000; a < 0x20000; ++a) caller.SetMemory(a, 0);
  return {0, {}};
}

}  // namespace kestrodyn::applesoft
