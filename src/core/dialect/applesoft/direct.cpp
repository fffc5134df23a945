// One Applesoft statement dispatched on its first token and charged its running time, and the Applesoft error
// report: "?" and the message in capitals on a line of its own, the line while a program runs, a red flash and a
// beep.
#include "core/dialect/applesoft/direct.h"

#include <cmath>
#include <string>

#include "base/panic.h"
#include "core/dialect/applesoft/dialect_applesoft.h"
#include "core/dialect/applesoft/expression.h"
#include "core/dialect/applesoft/standard_command_onerr.h"
#include "core/dialect/dialect.h"
#include "core/dialect/token_classes.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interfaces/command_state.h"
#include "core/interfaces/commander.h"
#include "core/interfaces/dyna_coder.h"
#include "core/interfaces/functioner.h"
#include "core/interfaces/interpretable.h"
#include "core/memory/memory_map.h"
#include "core/types/entity_state.h"
#include "fmt/kfmt.h"
#include "utils/random.h"

namespace kestrodyn::applesoft {

using types::EntityState;
using types::NewToken;
using types::TokenList;
using types::TokenType;

namespace {

const Error kUndefinedFunction("UNDEFINED FUNCTION");

uint64_t RandomByte() {
  const double r = std::floor(utils::Random() * 256);
  return r < 0 ? 0 : r > 255 ? 255 : static_cast<uint64_t>(r);
}

// Shows the error and hands back the marker that it has been shown.
Error Shown(interfaces::Interpretable& ent, const Error& err) {
  ReportError(ent, err);
  return Reported();
}

Error ExtensionCommand(dialect::Dialect& d, const types::Token& first, const TokenList& rest,
                       interfaces::Interpretable& ent) {
  auto found = d.PlusFunctions.GetFunctionByNameContext(d.CurrentNameSpace, dialect::Lower(first.Content));
  if (!found.Ok || !found.Function) return Shown(ent, found.Err ? found.Err : kUndefinedFunction);
  d.CurrentNameSpace = found.NameSpace;
  const auto last = rest.RPeek();
  if (!last || last->Content != "}") return Shown(ent, kSyntaxError);
  TokenList inner = rest.SubList(0, rest.Size() - 1);
  inner.Open = true;
  TokenList params;
  params.Open = true;
  if (found.Function->GetRaw()) {
    params.Content = inner.Content;
  } else {
    for (const auto& part : ent.SplitOnTokenWithBrackets(inner, *NewToken(TokenType::SEPARATOR, ","))) {
      auto [v, err] = EvaluateExpression(d, ent, part);
      // A command never runs on an argument that has no value.
      if (err) return Shown(ent, err);
      params.Push(v);
    }
  }
  found.Function->SetEntity(&ent);
  found.Function->SetQuery(false);
  if (Error err = found.Function->FunctionExecute(params)) return Shown(ent, err);
  return {};
}

}  // namespace

Error ExecuteDirect(dialect::Dialect& d, const TokenList& tl, interfaces::Interpretable& ent,
                    std::shared_ptr<types::Algorithm> Scope, std::shared_ptr<types::CodeRef> LPC) {
  ent.SetMemory(78, RandomByte());
  ent.SetMemory(79, RandomByte());
  if (dialect::NetBracketCount(tl) != 0) return kSyntaxError;
  if (ent.IsDebug() && ent.IsRunning()) ent.Log("DO", ent.TokenListAsString(tl));
  const types::CodeRef position = LPC ? *LPC : types::CodeRef{};
  if (d.Trace && ent.GetState() == EntityState::RUNNING) ent.PutStr("#" + std::to_string(position.Line) + " ");
  if (tl.Size() == 0) return {};
  const types::TokenPtr first = tl.Content[0];
  TokenList rest;
  rest.Open = tl.Open;
  rest.Content.assign(tl.Content.begin() + 1, tl.Content.end());

  auto run = [&](interfaces::Commander& cmd, const TokenList& tokens) {
    auto [n, err] = cmd.Execute(nullptr, ent, tokens, Scope, position);
    if (err) ReportError(ent, err);
    ent.Wait(dialect::CostWait(d.CostOf(cmd), d.Throttle));
    return err ? Reported() : Error();
  };

  switch (first->Type) {
    case TokenType::KEYWORD: {
      if (rest.Size() > 0 && rest.Content[0]->Type == TokenType::ASSIGNMENT) return kSyntaxError;
      auto cmd = d.Commands.Get(dialect::Lower(first->Content));
      if (!cmd) return {};
      if (cmd->IsStateBased()) {
        auto cs = std::make_shared<interfaces::CommandState>();
        cs->CurrentCommand = cmd;
        cs->Params = rest;
        cs->Scope = Scope;
        cs->PC = position;
        ent.SetSubState(types::EntitySubState::INIT);
        ent.SetCommandState(std::move(cs));
        return {};
      }
      return run(*cmd, rest);
    }
    case TokenType::VARIABLE:
      if (!d.ImpliedAssign) return kSyntaxError;
      return run(*d.ImpliedAssign, tl);
    case TokenType::DYNAMICKEYWORD:
      try {
        return d.CallDynaCommand(ent, dialect::Lower(first->Content), rest);
      } catch (const Panic& p) {
        return Shown(ent, Error(p.what()));
      }
    case TokenType::PLUSFUNCTION:
      return ExtensionCommand(d, *first, rest, ent);
    default:
      // A number alone is no statement either.
      return kSyntaxError;
  }
}

Error DialectApplesoft::ExecuteDirectCommand(const TokenList& tl, interfaces::Interpretable& ent,
                                             std::shared_ptr<types::Algorithm> Scope,
                                             std::shared_ptr<types::CodeRef> LPC) {
  return ExecuteDirect(*this, tl, ent, std::move(Scope), std::move(LPC));
}

void DialectApplesoft::HandleException(interfaces::Interpretable& ent, const Error& err) { ReportError(ent, err); }

void ReportError(interfaces::Interpretable& ent, const Error& err) {
  if (IsReported(err)) return;
  kfmt::Printf("-> HandleException(%s) called from entity in slot %d\n", err.Text(), ent.GetMemIndex());
  apple2helpers::NLIN(ent);
  const EntityState state = ent.GetState();
  const bool reportable =
      state == EntityState::RUNNING || state == EntityState::RUNNING_INTERACTIVE || state == EntityState::STOPPED;
  const bool trapped = reportable && ent.HandleError();
  if (trapped) NoteTrappedError(ent, err);
  if (reportable && !trapped) {
    std::string text = "?" + dialect::Upper(err.Text());
    if (state == EntityState::RUNNING) {
      const auto pc = ent.GetPC();
      text += " AT LINE " + std::to_string(pc ? pc->Line : 0);
    }
    apple2helpers::PutStr(ent, text);
    (void)ent.Halt();
  }
  auto& mm = ent.GetMemoryMap();
  const auto [r, g, b, a] = mm.GetBGColor();
  mm.SetBGColor(255, 0, 0, 255);
  apple2helpers::Beep(ent);
  mm.SetBGColor(r, g, b, a);
  apple2helpers::PutStr(ent, "\r\n");
}

}  // namespace kestrodyn::applesoft
