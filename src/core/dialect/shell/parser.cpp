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
    DemoteImmediateOnly(*tl);
    code.Put(number, dialect::SplitStatements(ent, *tl, true));
    ent.SetState(types::EntityState::STOPPED);
    return {};
  }

  types::Algorithm direct;
  ent.SetDirectAlgorithm(direct);
  ent.SetLPC(std::make_shared<types::CodeRef>());
  types::Line line = dialect::SplitStatements(ent, *tl, false);
  direct = ent.GetDirectAlgorithm();
  direct.Put(999, std::move(line));
  ent.SetDirectAlgorithm(direct);
  ent.SetLPC(std::make_shared<types::CodeRef>(types::CodeRef{.Line = 999}));
  ent.SetState(types::EntityState::RUNNING_INTERACTIVE);
  return {};
}

}  // namespace kestrodyn::shell
