// A write to the user's or the system's key/value store; numbers go as their text.
#include "core/dialect/plus/key_value_write.h"

#include "api/client.h"
#include "core/dialect/plus/support.h"

namespace kestrodyn::plus {

KeyValueWrite::KeyValueWrite(const char* code) : code_(code) {
  Name = "Activate";
  MinParams = 2;
  MaxParams = 2;
  Stack->Open = true;
}

Error KeyValueWrite::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  const std::string key = Stack->Shift()->Content;
  const std::string value = Stack->Shift()->Content;
  (void)api::CONN()->SetKeyValue(code_, key, value);
  PushNumber(*this, 1);
  return {};
}

}  // namespace kestrodyn::plus
