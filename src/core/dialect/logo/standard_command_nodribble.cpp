// NODRIBBLE.
#include "core/dialect/logo/standard_command_nodribble.h"

#include "files/file_layer.h"

namespace kestrodyn::logo {

// Passes the request straight to the file layer and returns that layer's error as the command's
// own; neither the interpreter nor the tokens play a part.
std::pair<int64_t, Error> StandardCommandNODRIBBLE::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                            interfaces::Interpretable&, const types::TokenList&,
                                                            std::shared_ptr<types::Algorithm>, types::CodeRef) {
  return {0, files::Layer()->DOSNODRIBBLE()};
}

}  // namespace kestrodyn::logo
