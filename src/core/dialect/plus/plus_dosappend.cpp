// @dos.append: the buffer written after its content through the interpreter's output channel.
#include "core/dialect/plus/plus_dosappend.h"

#include "core/dialect/plus/dos_streams.h"
#include "core/hardware/apple2helpers/layer_files.h"
#include "core/interfaces/interpretable.h"
#include "files/file_layer.h"

namespace kestrodyn::plus {

PlusDOSAPPEND::PlusDOSAPPEND() { StreamParams(*this); }

Error PlusDOSAPPEND::FunctionExecute(const types::TokenList& params) {
  return RunStream(*this, params, [](interfaces::Interpretable& ent, const FilePath& f) {
    if (Error err = files::Layer()->DOSAPPEND(f.Path, f.File)) return err;
    apple2helpers::UseLayerFiles();
    ent.SetOutChannel(f.Full);
    return Error();
  });
}

}  // namespace kestrodyn::plus
