// Extension commands as statements, shared by the languages.
#include "core/dialect/extension_command.h"

#include "core/dialect/dialect.h"
#include "core/dialect/token_classes.h"
#include "core/interfaces/functioner.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::dialect {

// Looks the command up by its lower-case name with the current namespace as context, strips the
// closing brace, builds the inputs and hands them to the function found. The caller supplies
// evaluate, so the inputs follow that language's own expression rules.
Error RunExtensionCommand(Dialect& d, const types::Token& first, const types::TokenList& rest,
                          interfaces::Interpretable& ent, const ExtensionEvaluator& evaluate) {
  auto found = d.PlusFunctions.GetFunctionByNameContext(d.CurrentNameSpace, Lower(first.Content));
  if (!found.Ok || !found.Function) return found.Err ? found.Err : Error("UNDEFINED FUNCTION");
  // Set before the syntax check, so a statement without its closing brace still changes the
  // namespace for the next look-up.
  d.CurrentNameSpace = found.NameSpace;
  if (rest.Size() == 0 || !rest.Content.back() || rest.Content.back()->Content != "}") return Error("SYNTAX ERROR");
  types::TokenList inner = rest.SubList(0, rest.Size() - 1);
  inner.Open = true;
  types::TokenList params;
  params.Open = true;
  // A raw command gets its tokens unevaluated, with the commas still among them.
  if (found.Function->GetRaw()) {
    params.Content = inner.Content;
  } else {
    for (const auto& part :
         ent.SplitOnTokenWithBrackets(inner, *types::NewToken(types::TokenType::SEPARATOR, ","))) {
      auto [v, err] = evaluate(part);
      // A command never runs on an input that has no value.
      if (err) return err;
      params.Push(v);
    }
  }
  found.Function->SetEntity(&ent);
  found.Function->SetQuery(false);
  return found.Function->FunctionExecute(params);
}

}  // namespace kestrodyn::dialect
