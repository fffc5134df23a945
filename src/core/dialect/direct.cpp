// Direct execution in the base: one statement dispatched and charged, a typed
// line stored or run, and what a failing statement does to the run.
#include <cmath>
#include <limits>
#include <string>

#include "base/panic.h"
#include "core/dialect/dialect.h"
#include "core/dialect/token_classes.h"
#include "core/interfaces/command_state.h"
#include "core/interfaces/commander.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/dyna_coder.h"
#include "core/interfaces/functioner.h"
#include "core/interfaces/interpretable.h"
#include "core/types/entity_state.h"
#include "core/types/loop_stack.h"
#include "core/types/loop_state.h"

namespace kestrodyn::dialect {

using types::NewToken;
using types::TokenList;
using types::TokenType;

namespace {

const Error kSyntaxError("SYNTAX ERROR");

// Clears the debug silence however the execution ends.
struct Unsilence {
  // Stays null until the silence has really been switched on, so other executions leave the
  // setting alone.
  interfaces::Interpretable* ent = nullptr;
  ~Unsilence() {
    if (ent) ent->SetSilent(false);
  }
};

}  // namespace

void StartCommand(interfaces::Interpretable& ent, std::shared_ptr<interfaces::Commander> cmd,
                  const TokenList& params, std::shared_ptr<types::Algorithm> Scope, const types::CodeRef& position) {
  // The command runs over later turns, after this call has returned, so the state object carries
  // its own parameter list, scope and position.
  auto cs = std::make_shared<interfaces::CommandState>();
  cs->CurrentCommand = std::move(cmd);
  cs->Params = params;
  cs->Scope = std::move(Scope);
  cs->PC = position;
  ent.SetSubState(types::EntitySubState::INIT);
  ent.SetCommandState(std::move(cs));
}

void Dialect::HandleException(interfaces::Interpretable& ent, const Error&) {
  const auto state = ent.GetState();
  // HandleError is asked only in the two running states, and the run halts only when it returns
  // false. In other states an error changes nothing here.
  if ((state == types::EntityState::RUNNING || state == types::EntityState::RUNNING_INTERACTIVE) &&
      !ent.HandleError()) {
    ent.Halt();
  }
}

Error Dialect::ExecuteDirectCommand(const TokenList& tl, interfaces::Interpretable& ent,
                                    std::shared_ptr<types::Algorithm> Scope, std::shared_ptr<types::CodeRef> LPC) {
  // Checked before anything is logged or run, so an unbalanced statement has no effect at all.
  if (NetBracketCount(tl) != 0) return kSyntaxError;
  Unsilence unsilence;
  if (ent.IsDebug() && ent.IsRunning()) {
    if (tl.Size() > 0 && tl.Content[0]->Content == "next") {
      auto loops = ent.GetLoopStack();
      auto pc = ent.GetPC();
      if (loops && pc && loops->Size() > 0) {
        const auto top = loops->Get(loops->Size() - 1);
        // True when the innermost loop was entered at the very line and statement now at PC. The
        // silence then covers the log call below and the execution, and ends on every way out,
        // exceptions included.
        if (top && top->Entry.Line == pc->Line && top->Entry.Statement == pc->Statement) {
          ent.SetSilent(true);
          unsilence.ent = &ent;
        }
      }
    }
    ent.Log("DO", ent.TokenListAsString(tl));
  }
  if (tl.Size() == 0) return {};
  const types::TokenPtr first = tl.Content[0];
  TokenList rest = tl.SubList(1, tl.Size());
  const types::CodeRef position = LPC ? *LPC : types::CodeRef{};

  auto run = [&](const std::shared_ptr<interfaces::Commander>& cmd, const TokenList& tokens) {
    // An error from the command is dealt with here and the caller gets an empty one. The wait is
    // charged after a failure too.
    auto [n, err] = cmd->Execute(nullptr, ent, tokens, Scope, position);
    if (err) Dialect::HandleException(ent, err);
    ent.Wait(CostWait(CostOf(*cmd), Throttle));
    return Error();
  };
  // For handlers that need the first token as well: in A = 5 the variable is the target, so all
  // three tokens are passed.
  auto whole = [&] {
    TokenList all = rest;
    all.Content.insert(all.Content.begin(), first);
    return all;
  };

  switch (first->Type) {
    case TokenType::INTEGER:
    case TokenType::NUMBER:
      return {};
    case TokenType::KEYWORD: {
      // A keyword cannot be assigned to, so PRINT = 5 is refused before the command is looked up.
      if (rest.Size() > 0 && rest.Content[0]->Type == TokenType::ASSIGNMENT) return kSyntaxError;
      auto cmd = Commands.Get(Lower(first->Content));
      if (!cmd) return {};
      return run(cmd, rest);
    }
    case TokenType::VARIABLE:
      if (ImpliedAssign) return run(ImpliedAssign, whole());
      return kSyntaxError;
    case TokenType::PLUSVAR:
      if (PlusHandler) return run(PlusHandler, whole());
      return kSyntaxError;
    case TokenType::DYNAMICKEYWORD:
      // A panic is reported here as an error of the statement, while an error that CallDynaCommand
      // returns goes back to the caller unreported.
      try {
        return CallDynaCommand(ent, Lower(first->Content), rest);
      } catch (const Panic& p) {
        Dialect::HandleException(ent, Error(p.what()));
      }
      return {};
    case TokenType::PLUSFUNCTION: {
      auto found = PlusFunctions.GetFunctionByNameContext(CurrentNameSpace, Lower(first->Content));
      if (!found.Ok || !found.Function) {
        Dialect::HandleException(ent, found.Err);
        return {};
      }
      // The namespace of the match becomes the current one, so the next extension command is
      // looked up from there.
      CurrentNameSpace = found.NameSpace;
      // The opening brace belongs to the function's name, so only the closing one is expected
      // among the remaining tokens, and it must be the last.
      if (rest.Size() == 0 || rest.Content.back()->Content != "}") {
        Dialect::HandleException(ent, kSyntaxError);
        return {};
      }
      TokenList inner = rest.SubList(0, rest.Size() - 1);
      TokenList args;
      args.Open = true;
      // A raw function gets its tokens unevaluated, separators included. For others, 1+2,5 is cut
      // at the comma outside brackets and arrives as the two values 3 and 5.
      if (found.Function->GetRaw()) {
        args.Content = inner.Content;
      } else {
        for (const auto& piece : ent.SplitOnTokenWithBrackets(inner, *NewToken(TokenType::SEPARATOR, ","))) {
          auto [v, err] = Dialect::ParseTokensForResult(ent, piece);
          args.Push(v);
        }
      }
      // The object in the table is reused from call to call, so the entity and the query flag are
      // set again before it runs.
      found.Function->SetEntity(&ent);
      found.Function->SetQuery(false);
      found.Function->FunctionExecute(args);
      return {};
    }
    default:
      return kSyntaxError;
  }
}

Error Dialect::CallDynaCommand(interfaces::Interpretable& ent, const std::string& name, const TokenList& rest) {
  auto it = DynaCommands.find(name);
  if (it == DynaCommands.end() || !it->second) return {};
  auto code = it->second->GetCode();
  // A low index of -1 means the code has no lines, so there is no line to start the call at.
  if (!code || code->GetLowIndex() == -1) return Error("Dynamic Code Hook has no content");
  TokenList args = rest;
  args.Open = true;
  ent.Call(types::CodeRef{.Line = code->GetLowIndex()}, code, ent.GetState(), false, name + ent.GetVarPrefix(), args,
           it->second->GetDialect());
  return {};
}

int64_t Dialect::CostOf(interfaces::Commander& cmd) const {
  const int64_t own = cmd.GetCost();
  return own == 0 ? DefaultCost : own;
}

void Dialect::DemoteImmediateOnly(TokenList& tokens) {
  for (auto& t : tokens.Content) {
    if (t->Type != TokenType::KEYWORD) continue;
    auto cmd = Commands.Get(Lower(t->Content));
    // Changes the token itself, so any other list holding the same pointer sees a variable too.
    if (cmd && cmd->ImmediateModeOnly()) t->Type = TokenType::VARIABLE;
  }
}

types::Line SplitStatements(interfaces::Interpretable& ent, const TokenList& tokens, bool emptyIsRem) {
  types::Line line;
  for (auto& part : ent.SplitOnToken(tokens, *NewToken(TokenType::SEPARATOR, ":"))) {
    if (part.Size() == 0) {
      // For A::B the empty middle part gives three statements with a REM in between, or just A and
      // B without it.
      if (!emptyIsRem) continue;
      part.Push(NewToken(TokenType::KEYWORD, "REM"));
    }
    part.Open = false;
    line.Push(types::Statement(std::move(part)));
  }
  return line;
}

Error Dialect::Parse(interfaces::Interpretable& ent, const std::string& text) {
  auto tl = Dialect::Tokenize(runestring::Cast(text));
  if (tl->Size() == 0) return {};
  if (tl->Content[0]->Type == TokenType::NUMBER || tl->Content[0]->Type == TokenType::INTEGER) {
    const int64_t number = tl->Shift()->AsInteger();
    types::Algorithm code = ent.GetCode();
    // A number alone asks for that line to be removed; a line that does not exist is no error.
    if (tl->Size() == 0) {
      if (code.ContainsKey(number)) code.Remove(number);
      code.Changed = true;
      return {};
    }
    code.Put(number, SplitStatements(ent, *tl, true));
    code.Changed = true;
    // Storing a line leaves the interpreter stopped, whatever it was doing before.
    ent.SetState(types::EntityState::STOPPED);
    return {};
  }
  types::Algorithm direct;
  direct.Changed = true;
  ent.SetLPC(std::make_shared<types::CodeRef>());
  direct.Put(999, SplitStatements(ent, *tl, false));
  direct.Changed = true;
  ent.SetDirectAlgorithm(direct);
  // LPC must point at the line stored above before the state changes, so that the run finds both
  // its program and its position in place.
  ent.SetLPC(std::make_shared<types::CodeRef>(types::CodeRef{.Line = 999}));
  ent.SetState(types::EntityState::RUNNING_INTERACTIVE);
  return {};
}

}  // namespace kestrodyn::dialect
