// The shell's line parser: a numbered line into the program, any other line
// into the direct program that runs at once.
#include <cmath>
#include <cstdlib>

#include "core/dialect/shell/dialect_shell.h"
#include "core/dialect/token_classes.h"
#include "core/interfaces/commander.h"
#include "core/interfaces/interpretable.h"
#include "core/types/entity_state.h"
#include "core/types/line.h"

namespace kestrodyn::shell {

using types::NewToken;
using types::TokenType;

Error DialectShell::Parse(interfaces::Interpretable& ent, const std::string& text) {
  auto tl = Tokenize(runestring::Cast(text));
  if (tl->Size() == 0) return {};
  const auto colon = NewToken(TokenType::SEPARATOR, ":");

  if (tl->Content[0]->Type == TokenType::NUMBER) {
    // "nan", "inf" and 1e30 read as numbers; no line can have them.
    const std::string& digits = tl->Content[0]->Content;
    const double n = std::floor(std::strtod(digits.c_str(), nullptr));
    if (!std::isfinite(n) || std::fabs(n) > static_cast<double>(kMaxLineNumber)) {
      const Error err("SYNTAX ERROR");
      HandleException(ent, err);
      return err;
    }
    tl->Shift();
    const auto number = static_cast<int64_t>(n);
    types::Algorithm code = ent.GetCode();
    if (tl->Size() == 0) {
      if (code.ContainsKey(number)) code.Remove(number);
      return {};
    }
    for (auto& t : tl->Content) {
      if (t->Type != TokenType::KEYWORD) continue;
      auto cmd = Commands.Get(dialect::Lower(t->Content));
      if (cmd && cmd->ImmediateModeOnly()) t->Type = TokenType::VARIABLE;
    }
    types::Line line;
    for (auto& part : ent.SplitOnToken(*tl, *colon)) {
      part.Open = false;
      if (part.Size() == 0) part.Push(NewToken(TokenType::KEYWORD, "REM"));
      line.Push(types::Statement(std::move(part)));
    }
    code.Put(number, std::move(line));
    ent.SetState(types::EntityState::STOPPED);
    return {};
  }

  types::Algorithm direct;
  ent.SetDirectAlgorithm(direct);
  ent.SetLPC(std::make_shared<types::CodeRef>());
  types::Line line;
  for (auto& part : ent.SplitOnToken(*tl, *colon)) {
    if (part.Size() == 0) continue;
    part.Open = false;
    line.Push(types::Statement(std::move(part)));
  }
  direct = ent.GetDirectAlgorithm();
  direct.Put(999, std::move(line));
  ent.SetDirectAlgorithm(direct);
  ent.SetLPC(std::make_shared<types::CodeRef>(types::CodeRef{.Line = 999}));
  ent.SetState(types::EntityState::RUNNING_INTERACTIVE);
  return {};
}

}  // namespace kestrodyn::shell
