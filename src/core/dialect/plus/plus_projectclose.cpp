// @project.close: the file layer's project cleared.
#include "core/dialect/plus/plus_projectclose.h"

#include "core/dialect/plus/support.h"
#include "files/file_layer.h"

namespace kestrodyn::plus {

// Passes the change to the file layer in statement form only; as a query it pushes a text and
// returns before the layer is touched.
PlusProjectClose::PlusProjectClose() {
  Name = "PROJECT.USE";
  Named(*this, {{"name", types::NewToken(types::TokenType::STRING, "")}});
  Stack->Open = true;
}

Error PlusProjectClose::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  // Past this branch nothing is pushed.
  if (Query) {
    PushString(*this, "");
    return {};
  }
  (void)files::Layer()->SetProject("");
  return {};
}

}  // namespace kestrodyn::plus
