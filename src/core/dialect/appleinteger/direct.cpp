// Integer BASIC direct command execution: one statement dispatched on its first token (a keyword's command, the
// implied assignment, a user-defined command or an extension command), its errors shown, and its cost waited.
// A stored statement runs from a form made the first time, which keeps the look-ups and the split of its tokens.
#include <memory>
#include <string>

#include "base/panic.h"
#include "core/dialect/appleinteger/dialect_appleinteger.h"
#include "core/dialect/applesoft/prepared_statement.h"
#include "core/dialect/extension_command.h"
#include "core/dialect/reported.h"
#include "core/dialect/token_classes.h"
#include "core/interfaces/commander.h"
#include "core/interfaces/functioner.h"
#include "core/interfaces/interpretable.h"
#include "core/types/entity_state.h"
#include "core/types/prepared_form.h"

namespace kestrodyn::appleinteger {

using types::EntityState;
using types::NewToken;
using types::Token;
using types::TokenList;
using types::TokenPtr;
using types::TokenType;

namespace {

const Error kDirectSyntax("SYNTAX ERROR");

// The statement as its tokens decide it, before anything runs.
class IntegerStatement final : public types::PreparedForm {
 public:
  IntegerStatement(const TokenList& made, uint64_t maker) : PreparedForm(made, maker) {}

  enum class Kind : uint8_t { Fail, Nothing, Tokens, Command };
  Kind kind = Kind::Tokens;
  Error failure;
  std::shared_ptr<interfaces::Commander> command;
  bool implied = false;
  bool stateBased = false;
  TokenList params;  // what the command is given, open
  // Made only for a command that runs at once and prepares its tokens.
  applesoft::PreparableCommand* preparable = nullptr;
  std::unique_ptr<applesoft::PreparedArgs> args;
};

// An array element named like a keyword (COLOR(2)=1): the word is a variable, in the stored statement too.
void directKeywordAsVariable(const TokenList& tl) {
  if (tl.Size() < 2) return;
  Token& first = *tl.Content[0];
  if (first.Type != TokenType::KEYWORD || dialect::EqualFold(first.Content, "if")) return;
  const TokenType second = tl.Content[1]->Type;
  if (dialect::FindAssignmentSymbol(tl) > 0 && (second == TokenType::ASSIGNMENT || second == TokenType::OBRACKET))
    first.Type = TokenType::VARIABLE;
}

void directClassifyTokens(DialectAppleInteger& d, const TokenList& tl, IntegerStatement& s);

// What the statement is, from its tokens and the dialect's tables; a command that runs at once gets the form of
// its tokens when it makes one.
void directClassify(DialectAppleInteger& d, const TokenList& tl, IntegerStatement& s) {
  directClassifyTokens(d, tl, s);
  if (s.kind != IntegerStatement::Kind::Command || s.stateBased) return;
  s.preparable = dynamic_cast<applesoft::PreparableCommand*>(s.command.get());
  if (s.preparable) s.args = s.preparable->Prepare(d, s.params);
}

void directClassifyTokens(DialectAppleInteger& d, const TokenList& tl, IntegerStatement& s) {
  s.params.Open = true;
  if (dialect::NetBracketCount(tl) != 0) {
    s.kind = IntegerStatement::Kind::Fail;
    s.failure = kDirectSyntax;
    return;
  }
  if (tl.Size() == 0) {
    s.kind = IntegerStatement::Kind::Nothing;
    return;
  }
  directKeywordAsVariable(tl);
  const Token& first = *tl.Content[0];
  auto implied = [&] {
    if (!d.ImpliedAssign) {
      s.kind = IntegerStatement::Kind::Fail;
      s.failure = kDirectSyntax;
      return;
    }
    s.kind = IntegerStatement::Kind::Command;
    s.command = d.ImpliedAssign;
    s.implied = true;
    s.params.Push(NewToken(TokenType::VARIABLE, first.Content));
    s.params.Content.insert(s.params.Content.end(), tl.Content.begin() + 1, tl.Content.end());
  };
  switch (first.Type) {
    case TokenType::KEYWORD: {
      if (tl.Size() > 1 && tl.Content[1]->Type == TokenType::ASSIGNMENT) return implied();
      s.command = d.Commands.Get(dialect::Lower(first.Content));
      if (!s.command) {
        s.kind = IntegerStatement::Kind::Nothing;
        return;
      }
      s.kind = IntegerStatement::Kind::Command;
      s.stateBased = s.command->IsStateBased();
      s.params.Content.assign(tl.Content.begin() + 1, tl.Content.end());
      return;
    }
    case TokenType::VARIABLE: return implied();
    case TokenType::PLUSVAR:
      if (!d.PlusHandler) break;
      s.kind = IntegerStatement::Kind::Command;
      s.command = d.PlusHandler;
      s.params.Push(NewToken(TokenType::PLUSVAR, first.Content));
      s.params.Content.insert(s.params.Content.end(), tl.Content.begin() + 1, tl.Content.end());
      return;
    case TokenType::DYNAMICKEYWORD:
    case TokenType::PLUSFUNCTION: s.kind = IntegerStatement::Kind::Tokens; return;
    default: break;
  }
  // A number alone is no statement, nor any other word that starts none.
  s.kind = IntegerStatement::Kind::Fail;
  s.failure = kDirectSyntax;
}

Error directShown(DialectAppleInteger& d, interfaces::Interpretable& ent, const Error& err) {
  d.HandleException(ent, err);
  return dialect::Reported();
}

Error directExtensionCommand(DialectAppleInteger& d, const Token& first, const TokenList& tl,
                             interfaces::Interpretable& ent) {
  TokenList rest;
  rest.Content.assign(tl.Content.begin() + 1, tl.Content.end());
  const auto evaluate = [&](const TokenList& part) { return d.ParseTokensForResult(ent, part); };
  if (Error err = dialect::RunExtensionCommand(d, first, rest, ent, evaluate)) return directShown(d, ent, err);
  return {};
}

// The command run, from its form when it has one, and charged its cost, after an error too.
Error directRunCommand(DialectAppleInteger& d, const IntegerStatement& s, interfaces::Interpretable& ent,
                       std::shared_ptr<types::Algorithm> Scope, const types::CodeRef& position) {
  interfaces::Commander& cmd = *s.command;
  auto [n, err] = s.args ? s.preparable->ExecutePrepared(ent, *s.args, s.params, Scope, position)
                         : cmd.Execute(nullptr, ent, s.params, std::move(Scope), position);
  if (err) d.HandleException(ent, err);
  ent.Wait(dialect::CostWait(d.CostOf(cmd), d.Throttle));
  return err ? dialect::Reported() : Error();
}

Error directRun(DialectAppleInteger& d, const IntegerStatement& s, const TokenList& tl, interfaces::Interpretable& ent,
          std::shared_ptr<types::Algorithm> Scope, const std::shared_ptr<types::CodeRef>& LPC) {
  if (s.kind == IntegerStatement::Kind::Fail) return s.failure;
  const types::CodeRef position = LPC ? *LPC : types::CodeRef{};
  if (ent.IsDebug() && ent.IsRunning()) ent.Log("DO", ent.TokenListAsString(tl));
  if (d.Trace && ent.GetState() == EntityState::RUNNING) ent.PutStr("#" + std::to_string(position.Line) + " ");
  switch (s.kind) {
    case IntegerStatement::Kind::Nothing: return {};
    case IntegerStatement::Kind::Command:
      if (s.stateBased) {
        dialect::StartCommand(ent, s.command, s.params, std::move(Scope), position);
        return {};
      }
      return directRunCommand(d, s, ent, std::move(Scope), position);
    default: break;
  }
  TokenList own;
  own.Open = true;
  own.Content = s.Tokens();
  const Token& first = *own.Content[0];
  if (first.Type == TokenType::PLUSFUNCTION) return directExtensionCommand(d, first, own, ent);
  TokenList rest;
  rest.Content.assign(own.Content.begin() + 1, own.Content.end());
  try {
    return d.CallDynaCommand(ent, dialect::Lower(first.Content), rest);
  } catch (const Panic& p) {
    return directShown(d, ent, Error(p.what()));
  }
}

const IntegerStatement* directPreparedOf(DialectAppleInteger& d, const TokenList& tl) {
  const types::PreparedForm* form = tl.Prepared.get();
  if (!form || !form->Fits(tl, d.Maker.Get())) return nullptr;
  // Fitting the maker means this dialect made it, and it makes no other kind.
  const auto* s = static_cast<const IntegerStatement*>(form);
  if (s->implied && s->command != d.ImpliedAssign) return nullptr;
  return s;
}

}  // namespace

Error DialectAppleInteger::ExecuteDirectCommand(const TokenList& tl, interfaces::Interpretable& ent,
                                                std::shared_ptr<types::Algorithm> Scope,
                                                std::shared_ptr<types::CodeRef> LPC) {
  if (const IntegerStatement* s = directPreparedOf(*this, tl)) {
    // The form holds the tokens it runs, should the statement delete its own line.
    const std::shared_ptr<const types::PreparedForm> keep = tl.Prepared;
    return directRun(*this, *s, tl, ent, std::move(Scope), LPC);
  }
  IntegerStatement s(tl, Maker.Get());
  directClassify(*this, tl, s);
  return directRun(*this, s, tl, ent, std::move(Scope), LPC);
}

Error DialectAppleInteger::RunStored(const TokenList& stored, interfaces::Interpretable& ent,
                                     const std::shared_ptr<types::Algorithm>& code,
                                     const std::shared_ptr<types::CodeRef>& counter) {
  const IntegerStatement* s = directPreparedOf(*this, stored);
  if (!s) {
    auto made = std::make_shared<IntegerStatement>(stored, Maker.Get());
    directClassify(*this, stored, *made);
    stored.Prepared = std::move(made);
    s = static_cast<const IntegerStatement*>(stored.Prepared.get());
  }
  // The form holds the tokens it runs, should the statement delete its own line.
  const std::shared_ptr<const types::PreparedForm> keep = stored.Prepared;
  return directRun(*this, *s, stored, ent, code, counter);
}

bool DialectAppleInteger::PrepareStatement(const TokenList& statement) {
  if (!directPreparedOf(*this, statement)) {
    auto s = std::make_shared<IntegerStatement>(statement, Maker.Get());
    directClassify(*this, statement, *s);
    statement.Prepared = std::move(s);
  }
  return true;
}

}  // namespace kestrodyn::appleinteger
