// @dos.chain: the named program loaded and run on from its first line.
#include "core/dialect/plus/plus_doschain.h"

#include "core/dialect/plus/dos_streams.h"
#include "core/dialect/plus/program_chain.h"

namespace kestrodyn::plus {

PlusDOSCHAIN::PlusDOSCHAIN() { StreamParams(*this); }

Error PlusDOSCHAIN::FunctionExecute(const types::TokenList& params) {
  // A load that fails is the language's error to show, as it shows a LOAD's.
  Error loadErr;
  Error err = RunStream(*this, params, [&loadErr](interfaces::Interpretable& ent, const FilePath& f) {
    loadErr = LoadProgram(ent, f.Full);
    if (!loadErr) ContinueAtFirstLine(ent);
    return Error();
  });
  return err ? err : loadErr;
}

}  // namespace kestrodyn::plus
