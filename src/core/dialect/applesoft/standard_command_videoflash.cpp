// FLASH.
#include "core/dialect/applesoft/standard_command_videoflash.h"

#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::applesoft {

// Makes flashing the attribute for the caller's text. Tokens handed to it are ignored and it
// reports no error; TEXT, which RUN also calls, sets the attribute back to normal.
std::pair<int64_t, Error> StandardCommandVIDEOFLASH::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                             interfaces::Interpretable& caller, const types::TokenList&,
                                                             std::shared_ptr<types::Algorithm>, types::CodeRef) {
  apple2helpers::Attribute(caller, types::AttrFlashing);
  return {0, {}};
}

}  // namespace kestrodyn::applesoft
