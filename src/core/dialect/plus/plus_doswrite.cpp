// @dos.write: the buffer written from its start through the interpreter's output channel.
#include "core/dialect/plus/plus_doswrite.h"

#include "core/dialect/plus/dos_streams.h"
#include "core/hardware/apple2helpers/layer_files.h"
#include "core/interfaces/interpretable.h"
#include "files/file_layer.h"

namespace kestrodyn::plus {

PlusDOSWRITE::PlusDOSWRITE() { StreamParams(*this); }

Error PlusDOSWRITE::FunctionExecute(const types::TokenList& params) {
  return RunStream(*this, params, [](interfaces::Interpretable& ent, const FilePath& f) {
    if (Error err = files::Layer()->DOSWRITE(f.Path, f.File, 0)) return err;
    apple2helpers::UseLayerFiles();
    ent.SetOutChannel(f.Full);
    return Error();
  });
}

}  // namespace kestrodyn::plus
