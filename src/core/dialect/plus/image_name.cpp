// The backdrop and splash names and their reports.
#include "core/dialect/plus/image_name.h"

#include "core/dialect/plus/support.h"

namespace kestrodyn::plus {

// Holds two process-wide names and reports one of them through the reader function given at
// construction.
const std::string& Backdrop() {
  // Built on the first call and kept until the process ends, so callers may hold the returned
  // reference.
  static const std::string name;
  return name;
}

const std::string& Splash() {
  static const std::string name;
  return name;
}

ImageName::ImageName(const char* name, Reader read) : read_(read) {
  Name = name;
  Named(*this, {{"image", types::NewToken(types::TokenType::STRING, "")}});
  Stack->Open = true;
}

Error ImageName::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  PushString(*this, read_());
  return {};
}

}  // namespace kestrodyn::plus
