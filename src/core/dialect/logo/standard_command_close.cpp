// CLOSE.
#include "core/dialect/logo/standard_command_close.h"

#include "core/dialect/logo/device_support.h"
#include "core/interfaces/interpretable.h"
#include "files/file_layer.h"

namespace kestrodyn::logo {

// Turns the tokens into a file name with FileNameOf, then has the file layer close that name
// relative to the caller's working directory.
std::pair<int64_t, Error> StandardCommandCLOSE::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                        interfaces::Interpretable& caller,
                                                        const types::TokenList& tokens,
                                                        std::shared_ptr<types::Algorithm>, types::CodeRef) {
  auto name = FileNameOf(caller, tokens);
  // The name is dereferenced below, so a failed one must leave here, before the file layer is
  // called.
  if (!name) return {0, name.Err()};
  return {0, files::Layer()->DOSCLOSE(caller.GetWorkDir(), *name)};
}

}  // namespace kestrodyn::logo
