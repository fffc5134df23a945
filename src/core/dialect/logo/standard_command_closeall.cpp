// CLOSEALL.
#include "core/dialect/logo/standard_command_closeall.h"

#include "files/file_layer.h"

namespace kestrodyn::logo {

// Hands the whole job to the file layer and returns its error; neither the caller nor the tokens
// are read, so operands have no effect here.
std::pair<int64_t, Error> StandardCommandCLOSEALL::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                           interfaces::Interpretable&, const types::TokenList&,
                                                           std::shared_ptr<types::Algorithm>, types::CodeRef) {
  return {0, files::Layer()->DOSCLOSEALL()};
}

}  // namespace kestrodyn::logo
