// DRIBBLE.
#include "core/dialect/logo/standard_command_dribble.h"

#include "core/dialect/logo/device_support.h"
#include "core/hardware/apple2helpers/layer_files.h"
#include "core/interfaces/interpretable.h"
#include "files/file_layer.h"

namespace kestrodyn::logo {

// Resolves the file name, has the file layer start the transcript under the caller's working
// directory, then connects character output to the layer. The order lets either failure return
// with the output hook untouched.
std::pair<int64_t, Error> StandardCommandDRIBBLE::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                          interfaces::Interpretable& caller,
                                                          const types::TokenList& tokens,
                                                          std::shared_ptr<types::Algorithm>, types::CodeRef) {
  auto name = FileNameOf(caller, tokens);
  if (!name) return {0, name.Err()};
  // An Error tests true when it holds a failure, so success falls through to the hook below.
  if (Error err = files::Layer()->DOSDRIBBLE(caller.GetWorkDir(), *name)) return {0, err};
  // Character output finds the transcript through the layer's sink in its DOS-file hook.
  apple2helpers::UseLayerFiles();
  return {0, {}};
}

}  // namespace kestrodyn::logo
