// @dos.read: the buffer read from its start through the interpreter's input channel.
#include "core/dialect/plus/plus_dosread.h"

#include "core/dialect/plus/dos_streams.h"
#include "core/interfaces/interpretable.h"
#include "files/file_layer.h"

namespace kestrodyn::plus {

PlusDOSREAD::PlusDOSREAD() { StreamParams(*this); }

Error PlusDOSREAD::FunctionExecute(const types::TokenList& params) {
  return RunStream(*this, params, [](interfaces::Interpretable& ent, const FilePath& f) {
    if (Error err = files::Layer()->DOSREAD(f.Path, f.File, 0)) return err;
    ent.SetInChannel(f.Full);
    return Error();
  });
}

}  // namespace kestrodyn::plus
