// The calls the shell's evaluator makes on the spot: built-in functions,
// extension functions in braces and user functions after "fn". A failing
// argument or callee fails the whole expression.
#include <string>

#include "core/dialect/shell/eval_state.h"
#include "core/dialect/token_classes.h"
#include "core/interfaces/functioner.h"
#include "core/interfaces/interpretable.h"
#include "core/interfaces/maf_map.h"

namespace kestrodyn::shell {

using dialect::Lower;
using types::NewToken;
using types::TokenList;
using types::TokenPtr;
using types::TokenType;

namespace {

TokenList openList() {
  TokenList l;
  l.Open = true;
  return l;
}

// The value a function leaves on top of its stack, taken off it.
TokenPtr popValue(interfaces::Functioner& fn) {
  auto stack = fn.GetStack();
  TokenPtr v = stack ? stack->Pop() : nullptr;
  return v ? v : NewToken(TokenType::UNKNOWN, "");
}

}  // namespace

Error DialectShell::Eval::callBuiltin() {
  const TokenPtr tok = tokens[tidx];
  implicitPlus();
  auto fn = dia.Functions.Get(Lower(tok->Content));
  if (!fn) return Error("unknown function: " + tok->Content);
  lasttok = tok;
  TokenList stack = openList();
  if (!fn->FunctionParams().empty()) {
    const Collected c = CollectArguments(tokens, tidx + 1, Form::Paren);
    const bool raw = fn->GetRaw();
    for (const auto& piece : SplitArguments(c.tokens)) {
      if (raw) {
        if (stack.Size() > 0) stack.Push(NewToken(TokenType::SEPARATOR, ","));
        for (const auto& t : piece) stack.Push(t);
      } else {
        auto [v, err] = nested(piece);
        if (err) return err;
        stack.Push(v);
      }
    }
    tidx = c.closed ? c.end : tokens.size() - 1;
    lasttok = tokens[tidx];
  }
  fn->SetEntity(&ent);
  if (Error err = fn->FunctionExecute(stack)) return err;
  values.push_back(popValue(*fn));
  lastop = false;
  return {};
}

Error DialectShell::Eval::callExtension() {
  const TokenPtr tok = tokens[tidx];
  implicitPlus();
  const auto found = dia.PlusFunctions.GetFunctionByNameContext(dia.CurrentNameSpace, Lower(tok->Content));
  if (!found.Ok || !found.Function) {
    if (found.Err) return found.Err;
    quit = true;
    return {};
  }
  dia.CurrentNameSpace = found.NameSpace;
  auto fn = found.Function;
  const bool savedQuery = fn->IsQuery();
  fn->SetQuery(true);
  lasttok = tok;
  TokenList stack = openList();
  if (!fn->FunctionParams().empty()) {
    const Collected c = CollectArguments(tokens, tidx + 1, Form::Brace);
    if (fn->GetRaw()) {
      stack.Content.assign(c.tokens.begin(), c.tokens.end());
    } else {
      for (const auto& piece : SplitArguments(c.tokens)) {
        auto [v, err] = nested(piece);
        if (err) {
          fn->SetQuery(savedQuery);
          return err;
        }
        stack.Push(v);
      }
    }
    tidx = c.closed ? c.end : tokens.size() - 1;
    lasttok = tokens[tidx];
  }
  fn->SetEntity(&ent);
  const Error err = fn->FunctionExecute(stack);
  fn->SetQuery(savedQuery);
  if (err) return err;
  values.push_back(popValue(*fn));
  lastop = false;
  return {};
}

Error DialectShell::Eval::callUser() {
  const size_t at = tidx;
  const bool hasName = at + 1 < tokens.size() && tokens[at + 1];
  const std::string name = hasName ? Lower(tokens[at + 1]->Content) : std::string();
  implicitPlus();
  auto& functions = ent.GetMultiArgFunc();
  if (!hasName || !functions.ContainsKey(name)) return Error("unknown user function: " + name);
  const interfaces::MultiArgumentFunction f = functions.Get(name);
  TokenList args = openList();
  if (f.Arguments.Size() == 0) {
    tidx = at + 1;
  } else {
    if (at + 2 >= tokens.size()) return Error(name + " requires params (size)");
    const TokenPtr& open = tokens[at + 2];
    if (!open || open->Type != TokenType::OBRACKET || open->Content != "(") {
      return Error(name + " requires params: " + (open ? open->Content : std::string()));
    }
    const Collected c = CollectArguments(tokens, at + 3, Form::Paren);
    for (const auto& piece : SplitArguments(c.tokens)) {
      if (piece.size() == 1 && piece[0]->Type == TokenType::VARIABLE) {
        args.Push(piece[0]);
        continue;
      }
      auto [v, err] = nested(piece);
      if (err) return err;
      args.Push(v);
    }
    tidx = c.closed ? c.end : tokens.size() - 1;
  }
  lasttok = tokens[tidx];
  auto [v, err] = f.Evaluate(ent, args);
  if (err) return err;
  values.push_back(v ? NewToken(v->Type, v->Content) : NewToken(TokenType::UNKNOWN, ""));
  lastop = false;
  return {};
}

}  // namespace kestrodyn::shell
