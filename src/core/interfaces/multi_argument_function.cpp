// Evaluating a user-defined function: the body copied with its arguments in place of the parameters, run in a
// call frame of its own.
#include "core/interfaces/multi_argument_function.h"

#include <span>

#include "core/interfaces/interpretable.h"
#include "core/types/var_manager.h"
#include "core/types/variable.h"
#include "utils/number.h"
#include "utils/text.h"

namespace kestrodyn::interfaces {

namespace {

// The value of a VARIABLE argument in ent's local store, as text.
std::string LocalValue(Interpretable& ent, const std::string& name) {
  const std::shared_ptr<types::VarManager> local = ent.GetLocal();
  const types::VariablePtr v = local ? local->Get(name) : nullptr;
  if (!v) return "0";
  const Result<std::string> text = v->GetContentScalar();
  return text ? *text : "";
}

}  // namespace

std::pair<types::TokenPtr, Error> MultiArgumentFunction::Evaluate(Interpretable& ent,
                                                                  const types::TokenList& args) const {
  types::TokenPtr result = types::NewToken(types::TokenType::UNKNOWN, "");
  if (args.Size() != Arguments.Size()) {
    return {result, Error("Function expected " + utils::IntToStr(Arguments.Size()) + " but got " +
                          utils::IntToStr(args.Size()))};
  }

  const bool running = ent.GetState() == types::EntityState::RUNNING;
  const CodeRefPtr at = running ? ent.GetPC() : ent.GetLPC();
  const types::CodeRef resume{.Line = at->Line, .Statement = at->Statement, .Token = at->Token};
  auto scope = std::make_shared<types::Algorithm>(running ? ent.GetCode() : ent.GetDirectAlgorithm());
  const types::TokenListPtr stack = ent.GetTokenStack();
  ent.Call(resume, scope, ent.GetState(), false, "", stack ? *stack : types::TokenList{}, ent.GetDialect());

  types::TokenList body;
  body.Content = Expression.Content;
  for (int k = 0; k < args.Size(); k++) {
    const types::Token& v = *args.Content[k];
    const std::string param = utils::LowerASCII(Arguments.Content[k]->Content);
    for (types::TokenPtr& t : std::span(body.Content.mutable_data(), body.Content.size())) {
      if (t->Type != types::TokenType::VARIABLE || utils::LowerASCII(t->Content) != param) continue;
      t = types::NewToken(types::TokenType::NUMBER,
                          v.Type == types::TokenType::VARIABLE ? LocalValue(ent, v.Content) : v.Content);
    }
  }
  body.Open = true;
  result = ent.ParseTokensForResult(body);

  (void)ent.Return(true);  // pops the frame pushed above; its error is not ours to report
  if (ent.GetState() == types::EntityState::RUNNING) {
    ent.SetPC(std::make_shared<types::CodeRef>(resume));
  } else {
    ent.SetLPC(std::make_shared<types::CodeRef>(resume));
  }
  return {result, {}};
}

}  // namespace kestrodyn::interfaces
