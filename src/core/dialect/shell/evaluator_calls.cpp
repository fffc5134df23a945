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
using dialect::Value;
using types::NewToken;
using types::Token;
using types::TokenList;
using types::TokenPtr;
using types::TokenType;

namespace {

// The callees in this file get their arguments in a list made here, so Open is set before the
// first push.
TokenList openList() {
  TokenList l;
  l.Open = true;
  return l;
}

// The value a function leaves on top of its stack, taken off it.
Value popValue(interfaces::Functioner& fn) {
  // A missing stack or a null token becomes an UNKNOWN value with empty text, so the caller still
  // has one value to push.
  auto stack = fn.GetStack();
  TokenPtr v = stack ? stack->Pop() : nullptr;
  return v ? Value::Of(*v) : Value::Kept(TokenType::UNKNOWN, "");
}

}  // namespace

Error DialectShell::Eval::callBuiltin() {
  const Token* tok = tokens[tidx].get();
  implicitPlus();
  auto fn = dia.Functions.Get(Lower(tok->Content));
  if (!fn) return Error("unknown function: " + tok->Content);
  lasttok = tok;
  TokenList stack = openList();
  // The lexer joins the bracket to the name (abs( is one token), so the arguments begin at tidx +
  // 1. A function without parameters consumes nothing past its name.
  if (!fn->FunctionParams().empty()) {
    const Collected c = CollectArguments(tokens, tidx + 1, Form::Paren);
    const bool raw = fn->GetRaw();
    for (const auto& piece : SplitArguments(c.tokens)) {
      // A raw function gets its tokens unevaluated, with commas put back between the pieces: a and
      // b + 1 arrive as a , b + 1.
      if (raw) {
        if (stack.Size() > 0) stack.Push(NewToken(TokenType::SEPARATOR, ","));
        for (const auto& t : piece) stack.Push(t);
      } else {
        Value v;
        if (Error err = nested(piece, v)) return err;
        stack.Push(ValueToken(v));
      }
    }
    // Without a closing bracket the arguments run to the end: with 6 tokens tidx stops at 5, still
    // a valid index for lasttok.
    tidx = c.closed ? c.end : tokens.size() - 1;
    lasttok = tokens[tidx].get();
  }
  fn->SetEntity(&ent);
  if (Error err = fn->FunctionExecute(stack)) return err;
  values.push_back(popValue(*fn));
  lastop = false;
  return {};
}

Error DialectShell::Eval::callExtension() {
  const Token* tok = tokens[tidx].get();
  implicitPlus();
  const auto found = dia.PlusFunctions.GetFunctionByNameContext(dia.CurrentNameSpace, Lower(tok->Content));
  // A miss that carries no error sets quit and returns success with no value pushed, while
  // callBuiltin fails on an unknown name.
  if (!found.Ok || !found.Function) {
    if (found.Err) return found.Err;
    quit = true;
    return {};
  }
  dia.CurrentNameSpace = found.NameSpace;
  auto fn = found.Function;
  // The flag lives on the function object, and the executor's callExtension sets it to false for a
  // statement. Here it is true while arguments and body run, and each return below must first put
  // the old value back.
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
        Value v;
        if (Error err = nested(piece, v)) {
          fn->SetQuery(savedQuery);
          return err;
        }
        stack.Push(ValueToken(v));
      }
    }
    tidx = c.closed ? c.end : tokens.size() - 1;
    lasttok = tokens[tidx].get();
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
  // With no parameters tidx stops on the name, and a bracket after it is not consumed.
  if (f.Arguments.Size() == 0) {
    tidx = at + 1;
  } else {
    if (at + 2 >= tokens.size()) return Error(name + " requires params (size)");
    const TokenPtr& open = tokens[at + 2];
    if (!open || open->Type != TokenType::OBRACKET || open->Content != "(") {
      return Error(name + " requires params: " + (open ? open->Content : std::string()));
    }
    // The bracket is a token of its own here: with fn at 4, the name is 5, "(" is 6 and the
    // arguments start at 7.
    const Collected c = CollectArguments(tokens, at + 3, Form::Paren);
    for (const auto& piece : SplitArguments(c.tokens)) {
      // A lone variable goes in as its own token, not as its value: x stays a VARIABLE, x + 1 is
      // evaluated first.
      if (piece.size() == 1 && piece[0]->Type == TokenType::VARIABLE) {
        args.Push(piece[0]);
        continue;
      }
      Value v;
      if (Error err = nested(piece, v)) return err;
      args.Push(ValueToken(v));
    }
    tidx = c.closed ? c.end : tokens.size() - 1;
  }
  lasttok = tokens[tidx].get();
  auto [v, err] = f.Evaluate(ent, args);
  if (err) return err;
  values.push_back(v ? TokenValue(v->Type, v->Content) : Value::Kept(TokenType::UNKNOWN, ""));
  lastop = false;
  return {};
}

}  // namespace kestrodyn::shell
