// @dos.close: one buffer, or all of them, written back and closed; the channels back to screen and keyboard.
#include "core/dialect/plus/plus_dosclose.h"

#include "core/dialect/plus/dos_streams.h"
#include "core/interfaces/interpretable.h"
#include "files/file_layer.h"

namespace kestrodyn::plus {

namespace {

void ToConsole(interfaces::Interpretable& ent) {
  ent.SetOutChannel("");
  ent.SetInChannel("");
}

}  // namespace

PlusDOSCLOSE::PlusDOSCLOSE() { StreamParams(*this); }

Error PlusDOSCLOSE::FunctionExecute(const types::TokenList& params) {
  return RunStream(
      *this, params,
      [](interfaces::Interpretable& ent, const FilePath& f) {
        Error err = files::Layer()->DOSCLOSE(f.Path, f.File);
        ToConsole(ent);
        return err;
      },
      [](interfaces::Interpretable& ent) {
        // Every slot's files: a write-back that fails is not told.
        (void)files::Layer()->DOSCLOSEALL();
        ToConsole(ent);
      });
}

}  // namespace kestrodyn::plus
