// Calls inside Applesoft expressions: built-in functions, FN user functions and extension commands used as values.
// Each gathers its argument tokens up to its closing bracket, evaluates them and yields one value.
#include <string>
#include <vector>

#include "core/dialect/applesoft/expression_internal.h"
#include "core/dialect/dialect.h"
#include "core/dialect/token_classes.h"
#include "core/interfaces/functioner.h"
#include "core/interfaces/interpretable.h"
#include "core/interfaces/maf_map.h"
#include "core/interfaces/multi_argument_function.h"

namespace kestrodyn::applesoft::detail {

using types::NewToken;
using types::TokenList;
using types::TokenPtr;
using types::TokenType;

namespace {

// Runs the three kinds of call an operand can be and hands back one value for each. A call finds
// its function, cuts out its argument tokens with GroupEnd, evaluates them through Evaluate, runs
// the function and leaves i on the last token used. Built-ins and extensions leave their result on
// a stack that Yield reads, while user functions return a token. Runaway recursion is tracked per
// thread through depth, userCalls and outOfRoom.
const Error kUndefinedFunction("UNDEFINED FUNCTION");

// User functions running on this task, one inside another's body.
thread_local int userCalls = 0;

// The arguments of a call: each part evaluated, or for a raw function the parts' tokens with commas between them.
Error Arguments(dialect::Dialect& d, interfaces::Interpretable& ent, Tokens inner, bool raw, TokenList& args) {
  args.Open = true;
  for (const Tokens part : SplitArguments(inner)) {
    if (raw) {
      // SplitArguments drops the commas, so they are put back between parts. Empty parts are gone
      // with them: 1,,2 arrives as 1,2.
      if (args.Size() > 0) args.Push(NewToken(TokenType::SEPARATOR, ","));
      for (const auto& t : part) args.Push(t);
      continue;
    }
    auto [v, err] = Evaluate(d, ent, part);
    if (err) return err;
    args.Push(v);
  }
  return {};
}

}  // namespace

// Takes only the top entry. No stack, an empty stack and a null token all count as Missing.
dialect::Value Yield(interfaces::Functioner& fn) {
  auto stack = fn.GetStack();
  if (!stack || stack->Size() == 0) return dialect::Value::Missing();
  const TokenPtr t = stack->Pop();
  return t ? dialect::Value::Of(*t) : dialect::Value::Missing();
}

Error CallBuiltIn(dialect::Dialect& d, interfaces::Interpretable& ent, Tokens tokens, size_t& i,
                  dialect::Value& value) {
  const std::string& text = tokens[i]->Content;
  auto fn = d.Functions.Get(dialect::Lower(text));
  if (!fn) return Error("unknown function: " + text);
  TokenList args;
  args.Open = true;
  // A function without parameters takes no tokens after its name, so i stays where it is.
  if (!fn->FunctionParams().empty()) {
    // The FUNCTION token includes the opening bracket, so the arguments begin at the very next
    // token.
    const size_t end = GroupEnd(tokens, i + 1, Group::Round);
    if (end >= tokens.size()) return kSyntaxError;
    if (Error err = Arguments(d, ent, tokens.subspan(i + 1, end - i - 1), fn->GetRaw(), args)) return err;
    i = end;
  }
  // Set after the arguments are evaluated, so in ABS(ABS(X)) the inner call has finished before
  // the outer one is prepared.
  fn->SetEntity(&ent);
  if (Error err = fn->FunctionExecute(args)) return err;
  value = Yield(*fn);
  return {};
}

Error CallUser(dialect::Dialect& d, interfaces::Interpretable& ent, Tokens tokens, size_t& i, dialect::Value& value) {
  if (i + 1 >= tokens.size()) return kSyntaxError;
  const std::string name = dialect::Lower(tokens[i + 1]->Content);
  i++;
  auto& functions = ent.GetMultiArgFunc();
  const auto it = functions.Content.find(name);
  if (it == functions.Content.end()) return Error("unknown user function: " + name);
  const interfaces::MultiArgumentFunction& maf = it->second;
  // Only the outermost call clears the mark, so an old failure is not reported again, while one
  // from deep inside survives all the way out.
  if (userCalls == 0) outOfRoom = {};
  // A call as deep as evaluations go is a function calling itself without end: out of room for it.
  if (depth >= kMaxExpressionDepth) {
    outOfRoom = kOutOfMemoryError;
    return kOutOfMemoryError;
  }
  TokenList args;
  args.Open = true;
  if (maf.Arguments.Size() > 0) {
    if (i + 1 >= tokens.size()) return Error(name + " requires params (size)");
    const TokenPtr& open = tokens[i + 1];
    if (open->Type != TokenType::OBRACKET || open->Content != "(") {
      return Error(name + " requires params: " + open->Content);
    }
    const size_t end = GroupEnd(tokens, i + 2, Group::Round);
    if (end >= tokens.size()) return kSyntaxError;
    for (const Tokens part : SplitArguments(tokens.subspan(i + 2, end - i - 2))) {
      // A lone variable is handed over as its token, unevaluated; other arguments are evaluated
      // first.
      if (part.size() == 1 && part[0]->Type == TokenType::VARIABLE) {
        args.Push(part[0]);
        continue;
      }
      auto [v, err] = Evaluate(d, ent, part);
      if (err) return err;
      args.Push(v);
    }
    i = end;
  }
  // Counted around the body alone, so that calls made inside it are known to be nested.
  ++userCalls;
  auto [v, err] = maf.Evaluate(ent, args);
  --userCalls;
  // Checked ahead of err, because the body may have kept the failure to itself and returned a
  // normal-looking value.
  if (outOfRoom) return outOfRoom;
  if (err) return err;
  value = v ? dialect::Value::Of(*v) : dialect::Value::Missing();
  return {};
}

Error CallExtension(dialect::Dialect& d, interfaces::Interpretable& ent, Tokens tokens, size_t& i,
                    dialect::Value& value) {
  auto found = d.PlusFunctions.GetFunctionByNameContext(d.CurrentNameSpace, dialect::Lower(tokens[i]->Content));
  if (!found.Ok || !found.Function) return found.Err ? found.Err : kUndefinedFunction;
  // The namespace where the name was found becomes current before the arguments are read, so
  // extension calls among them are looked up from there. It stays current afterwards.
  d.CurrentNameSpace = found.NameSpace;
  interfaces::Functioner& fn = *found.Function;
  TokenList args;
  args.Open = true;
  if (!fn.FunctionParams().empty()) {
    const size_t end = GroupEnd(tokens, i + 1, Group::Braces);
    if (end >= tokens.size()) return kSyntaxError;
    const Tokens inner = tokens.subspan(i + 1, end - i - 1);
    if (fn.GetRaw()) {
      // A raw extension gets its tokens exactly as written, empty parts and commas included,
      // unlike a raw built-in.
      args.Content.assign(inner.begin(), inner.end());
    } else if (Error err = Arguments(d, ent, inner, false, args)) {
      return err;
    }
    i = end;
  }
  const bool query = fn.IsQuery();
  // The function runs as a query because its value is wanted. The former setting is put back
  // before the error is looked at, so a failed call restores it too.
  fn.SetQuery(true);
  fn.SetEntity(&ent);
  const Error err = fn.FunctionExecute(args);
  fn.SetQuery(query);
  if (err) return err;
  value = Yield(fn);
  return {};
}

}  // namespace kestrodyn::applesoft::detail
