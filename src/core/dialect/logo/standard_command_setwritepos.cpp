// SETWRITEPOS.
#include "core/dialect/logo/standard_command_setwritepos.h"

#include "core/dialect/logo/device_support.h"
#include "files/file_layer.h"

namespace kestrodyn::logo {

// Gives SetBufferPosition the tokens and the file layer's current writer, and returns its error.
// Writer() is asked for on each call, so the position goes to whichever buffer is the writer at
// that moment.
std::pair<int64_t, Error> StandardCommandSETWRITEPOS::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                              interfaces::Interpretable& caller,
                                                              const types::TokenList& tokens,
                                                              std::shared_ptr<types::Algorithm>, types::CodeRef) {
  return {0, SetBufferPosition(caller, tokens, files::Layer()->Writer())};
}

}  // namespace kestrodyn::logo
