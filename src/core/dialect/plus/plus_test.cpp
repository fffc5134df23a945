// @system.shim: its named values to the diagnostic log.
#include "core/dialect/plus/plus_test.h"

#include "core/dialect/plus/support.h"
#include "log/klog.h"

namespace kestrodyn::plus {

// Sets up four named values with defaults, then logs whatever ValueMap holds after the base call
// and pushes 1.
PlusTest::PlusTest() {
  Name = "TEST";
  Named(*this, {{"x", types::NewToken(types::TokenType::NUMBER, "1")},
                {"y", types::NewToken(types::TokenType::NUMBER, "2")},
                {"z", types::NewToken(types::TokenType::NUMBER, "3")},
                {"shim", types::NewToken(types::TokenType::STRING, "shim")}});
  Stack->Open = true;
}

Error PlusTest::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  for (const auto& [name, value] : ValueMap) {
    // A null entry is skipped because the next line dereferences it.
    if (!value) continue;
    // Only strings get quotes: x holding 1 logs as x == 1, shim holding its default as shim ==
    // "shim".
    const std::string text = value->Type == types::TokenType::STRING ? "\"" + value->Content + "\"" : value->Content;
    klog::Printf("%s == %s\n", name, text);
  }
  PushNumber(*this, 1);
  return {};
}

}  // namespace kestrodyn::plus
