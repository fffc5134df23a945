// @dos.open: a new buffer in the layer's table of open files.
#include "core/dialect/plus/plus_dosopen.h"

#include "core/dialect/plus/dos_streams.h"
#include "files/file_layer.h"

namespace kestrodyn::plus {

PlusDOSOPEN::PlusDOSOPEN() { StreamParams(*this); }

Error PlusDOSOPEN::FunctionExecute(const types::TokenList& params) {
  return RunStream(*this, params, [](interfaces::Interpretable&, const FilePath& f) {
    return files::Layer()->DOSOPEN(f.Path, f.File, 0);
  });
}

}  // namespace kestrodyn::plus
