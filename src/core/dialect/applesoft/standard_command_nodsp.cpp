// NODSP.
#include "core/dialect/applesoft/standard_command_nodsp.h"

#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"
#include "core/types/name_list.h"

namespace kestrodyn::applesoft {

// Empties the dialect's whole list of watched variables and confirms it on the screen with DSP OFF
// and a line end. The tokens are ignored, so a name given after the word does not limit what is
// dropped.
std::pair<int64_t, Error> StandardCommandNODSP::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                        interfaces::Interpretable& caller, const types::TokenList&,
                                                        std::shared_ptr<types::Algorithm>, types::CodeRef) {
  caller.GetDialect()->GetWatchVars().Content.clear();
  apple2helpers::PutStr(caller, "DSP OFF\r\n");
  return {0, {}};
}

}  // namespace kestrodyn::applesoft
