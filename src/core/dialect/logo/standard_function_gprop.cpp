// GPROP object property: the value of one pair, or the empty list.
#include "core/dialect/logo/property_lists.h"

#include "core/dialect/logo/values.h"
#include "core/dialect/token_classes.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::logo {

Error StandardFunctionGPROP::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  std::vector<types::TokenPtr> in = params.Content.ToVector();
  if (!in.empty() && IsList(*in[0])) {
    const types::TokenPtr first = in[0];
    in = first->List ? first->List->Content.ToVector() : std::vector<types::TokenPtr>{};
  }
  if (in.size() < 2) return Error("I NEED 2 OBJECTS");
  types::TokenPtr result = NewList({});
  const types::TokenPtr found = Interpreter ? Interpreter->GetData(PropertyKey(dialect::Lower(in[0]->Content))) : nullptr;
  // A word under the name has no pairs to read.
  if (found && IsList(*found) && found->List)
    if (const int i = PropertyIndex(*found->List, in[1]->Content); i >= 0)
      result = found->List->Content[static_cast<size_t>(i) + 1];
  Stack->Push(std::move(result));
  return {};
}

}  // namespace kestrodyn::logo
