// NEXT.
#include "core/dialect/applesoft/standard_command_asnext.h"

#include <cmath>
#include <optional>

#include "core/dialect/applesoft/standard_command_asfor.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"
#include "core/types/entity_state.h"
#include "core/types/loop_stack.h"
#include "utils/number.h"

namespace kestrodyn::applesoft {

using types::NewToken;
using types::TokenList;
using types::TokenType;

namespace {

constexpr int64_t kNextCost = 909090;

std::string NumberText(double v) { return v == 0 ? "0" : utils::FloatToStr(v); }

}  // namespace

std::pair<int64_t, Error> StandardCommandASNEXT::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                         interfaces::Interpretable& caller, const TokenList& tokens,
                                                         std::shared_ptr<types::Algorithm> scope, types::CodeRef LPC) {
  Cost = kNextCost;
  const Error withoutFor("next without for");
  auto loops = caller.GetLoopStack();
  if (loops->Size() == 0 || caller.GetLoopVariable().empty()) return {0, withoutFor};

  // The variables named, in order; every entry must be one variable.
  std::vector<std::string> names;
  if (tokens.Size() == 0) {
    names.push_back(loops->Get(loops->Size() - 1)->VarName);
  } else {
    for (const auto& entry : caller.SplitOnToken(tokens, *NewToken(TokenType::SEPARATOR, ","))) {
      if (entry.Size() != 1 || !entry.Content[0] || entry.Content[0]->Type != TokenType::VARIABLE)
        return {0, Error("SYNTAX ERROR")};
      names.push_back(entry.Content[0]->Content);
    }
  }

  size_t k = 0;
  int index = -1;
  std::optional<types::LoopState> loop;
  for (; k < names.size() && index < 0; ++k) {
    for (int i = loops->Size() - 1; i >= 0; --i) {
      loop = loops->Get(i);
      if (loop && loop->VarName == names[k]) {
        index = i;
        break;
      }
    }
  }
  if (index < 0) return {0, withoutFor};
  --k;

  auto dialect = caller.GetDialect();
  const std::string& name = names[k];
  const double s = loop->Step, a = loop->Start, f = loop->Finish;
  // The direction is the sign of the step; only a step of 0 looks at the start and the limit.
  const int direction = s > 0 ? 1 : s < 0 ? -1 : f > a ? 1 : a > f ? -1 : 0;
  bool again = false;
  if (direction != 0) {
    TokenList assign;
    assign.Open = true;
    assign.Push(NewToken(TokenType::VARIABLE, name));
    assign.Push(NewToken(TokenType::ASSIGNMENT, "="));
    assign.Push(NewToken(TokenType::VARIABLE, name));
    assign.Push(NewToken(TokenType::OPERATOR, direction > 0 ? "+" : "-"));
    assign.Push(NewToken(TokenType::NUMBER, NumberText(std::fabs(s))));
    if (Error err = dialect->ExecuteDirectCommand(assign, caller, scope, std::make_shared<types::CodeRef>(LPC)))
      return {0, err};
    TokenList test;
    test.Open = true;
    test.Push(NewToken(TokenType::VARIABLE, name));
    test.Push(NewToken(TokenType::ASSIGNMENT, direction > 0 ? "<=" : ">="));
    test.Push(NewToken(TokenType::NUMBER, NumberText(f)));
    auto [result, err] = dialect->ParseTokensForResult(caller, test);
    if (err) return {0, err};
    again = result && result->AsInteger() != 0;
  }

  auto counter = caller.GetState() == types::EntityState::RUNNING_INTERACTIVE ? caller.GetLPC() : caller.GetPC();
  if (again) {
    *counter = types::CodeRef{
        .Line = loop->Entry.Line, .Statement = loop->Entry.Statement, .Token = loop->Entry.Token, .SubIndex = -1};
    return {2, {}};
  }
  // A finished loop that is not the list's last runs this NEXT again for the next variable.
  const types::CodeRef target = k + 1 == names.size() ? caller.GetNextStatement(LPC) : LPC;
  if (index > caller.GetLoopBase())
    while (loops->Size() > index) (void)loops->Remove(loops->Size() - 1);
  *counter = types::CodeRef{.Line = target.Line,
                            .Statement = target.Statement,
                            .Token = target.Token,
                            .SubIndex = -static_cast<int64_t>(k + 1)};
  MirrorLoopStack(caller);
  return {0, {}};
}

}  // namespace kestrodyn::applesoft
