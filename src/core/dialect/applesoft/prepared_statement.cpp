// Preparing a statement as the dispatcher would take it apart each time.
#include "core/dialect/applesoft/prepared_statement.h"

#include "core/dialect/dialect.h"
#include "core/dialect/token_classes.h"
#include "core/interfaces/commander.h"

namespace kestrodyn::applesoft {

using types::TokenList;
using types::TokenType;

// Sorts the statement by its first token into a kind and fills in only what that kind needs; early
// returns leave command and args empty unless set before them.
std::shared_ptr<const PreparedStatement> PrepareStatement(dialect::Dialect& d, const TokenList& tl) {
  auto ps = std::make_shared<PreparedStatement>(tl, d.Maker.Get());
  const Error syntax("SYNTAX ERROR");
  // Comes before the look at the first token, so unbalanced brackets fail even where the keyword
  // is unknown.
  if (dialect::NetBracketCount(tl) != 0) {
    ps->kind = PreparedStatement::Kind::Fail;
    ps->failure = syntax;
    return ps;
  }
  if (tl.Size() == 0 || !tl.Content[0]) {
    ps->kind = tl.Size() == 0 ? PreparedStatement::Kind::Nothing : PreparedStatement::Kind::Tokens;
    return ps;
  }
  const types::Token& first = *tl.Content[0];
  ps->tokens.Open = true;
  switch (first.Type) {
    case TokenType::KEYWORD: {
      // Tested before the lookup, so a keyword directly followed by an assignment fails whether or
      // not it has a command.
      if (tl.Size() > 1 && tl.Content[1] && tl.Content[1]->Type == TokenType::ASSIGNMENT) {
        ps->kind = PreparedStatement::Kind::Fail;
        ps->failure = syntax;
        return ps;
      }
      ps->command = d.Commands.Get(dialect::Lower(first.Content));
      // A keyword without a command is no error here: the statement does nothing.
      if (!ps->command) {
        ps->kind = PreparedStatement::Kind::Nothing;
        return ps;
      }
      ps->tokens.Content.assign(tl.Content.begin() + 1, tl.Content.end());
      break;
    }
    case TokenType::VARIABLE:
      if (!d.ImpliedAssign) {
        ps->kind = PreparedStatement::Kind::Fail;
        ps->failure = syntax;
        return ps;
      }
      ps->command = d.ImpliedAssign;
      ps->implied = true;
      ps->tokens.Content = tl.Content;
      break;
    case TokenType::DYNAMICKEYWORD:
    case TokenType::PLUSFUNCTION:
      ps->kind = PreparedStatement::Kind::Tokens;
      return ps;
    default:
      ps->kind = PreparedStatement::Kind::Fail;
      ps->failure = syntax;
      return ps;
  }
  ps->kind = PreparedStatement::Kind::Command;
  ps->stateBased = ps->command->IsStateBased();
  if (!ps->stateBased) {
    // The cast gives null for a command without a prepared form, and args then stays empty.
    // Prepare gets the form's own tokens, not tl, because args may refer to them and they must
    // outlive it.
    ps->preparable = dynamic_cast<PreparableCommand*>(ps->command.get());
    if (ps->preparable) ps->args = ps->preparable->Prepare(d, ps->tokens);
  }
  return ps;
}

// The result belongs to tl.Prepared, so it lasts only as long as that form does.
const PreparedStatement* PreparedOf(dialect::Dialect& d, const TokenList& tl) { return PreparedBy(d.Maker.Get(), tl); }

}  // namespace kestrodyn::applesoft
