// THROW. An empty tag (no input, the empty word, an empty list) would be an error without a message, which reads as
// success, so it asks for a value instead.
#include "core/dialect/logo/standard_command_throw.h"

#include "core/dialect/logo/control_common.h"
#include "core/dialect/logo/dialect_logo.h"
#include "core/dialect/token_classes.h"
#include "core/interfaces/call_stack.h"
#include "core/interfaces/interpretable.h"
#include "core/types/token_list.h"

namespace kestrodyn::logo {

std::pair<int64_t, Error> StandardCommandTHROW::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                        interfaces::Interpretable& caller,
                                                        const types::TokenList& tokens,
                                                        std::shared_ptr<types::Algorithm>, types::CodeRef) {
  auto [value, err] = Evaluate(caller, tokens.Content);
  if (err) return {0, err};
  const types::Token* tag = value.get();
  if (value->Type == types::TokenType::LIST)
    tag = value->List && value->List->Size() > 0 ? value->List->Content[0].get() : nullptr;
  if (!tag || tag->Content.empty()) return {0, Error("I NEED A VALUE")};
  if (dialect::Lower(tag->Content) == "toplevel") {
    // Each frame left as STOP leaves one, the callers' buffers restored on the way out.
    for (auto stack = caller.GetStack(); stack && stack->Size() > 0;)
      if (caller.Return(true)) break;
    if (auto* logo = dynamic_cast<DialectLogo*>(caller.GetDialect().get())) logo->TopLevelThrows++;
    return {0, {}};
  }
  return {0, Error(tag->Content)};
}

}  // namespace kestrodyn::logo
