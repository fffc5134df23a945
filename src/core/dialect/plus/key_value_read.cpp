// A read of the user's or the system's key/value store.
#include "core/dialect/plus/key_value_read.h"

#include "api/client.h"
#include "core/dialect/plus/support.h"

namespace kestrodyn::plus {

// Takes the key from the stack, asks the service for its value under the store's request code, and
// pushes the answer as text.
KeyValueRead::KeyValueRead(const char* code) : code_(code) {
  Name = "Activate";
  MinParams = 1;
  MaxParams = 1;
  Stack->Open = true;
}

Error KeyValueRead::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  const std::string key = Stack->Shift()->Content;
  Result<std::string> value = api::CONN()->GetKeyValue(code_, key);
  // A failure becomes the empty text, so a program cannot tell it from a stored empty value.
  PushString(*this, value.Ok() ? *value : std::string());
  return {};
}

}  // namespace kestrodyn::plus
