// IF.
#include "core/dialect/applesoft/standard_command_if.h"

#include "core/dialect/applesoft/dialect_applesoft.h"
#include "core/dialect/applesoft/direct.h"
#include "core/dialect/applesoft/expression_internal.h"
#include "core/dialect/applesoft/prepared_expression.h"
#include "core/dialect/dialect.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"
#include "core/types/entity_state.h"
#include "utils/number.h"

namespace kestrodyn::applesoft {

using types::TokenList;
using types::TokenType;

namespace {

// True is any value other than zero (so 0.5 is true), or a text that is not empty.
bool IsTrue(const types::Token& value) {
  if (value.Type == TokenType::STRING) return !value.Content.empty();
  return utils::StrToFloat64(value.Content) != 0;
}

// The same for a value, as its token would read: a number whose text is made from it is zero exactly when it is.
bool IsTrueValue(const dialect::Value& v) {
  const bool number = v.Type == TokenType::NUMBER || v.Type == TokenType::INTEGER;
  if (number && (v.Form == dialect::NumberText::Nine || v.Form == dialect::NumberText::Whole)) return v.Number != 0;
  return IsTrue(*v.ToToken());
}

// Where the keywords split the tokens; condEnd is -1 without THEN or GOTO.
struct IfParts {
  int thenAt, elseAt, gotoAt, condEnd;
};

IfParts PartsOf(const TokenList& tokens) {
  IfParts p{.thenAt = tokens.IndexOf(TokenType::KEYWORD, "then"),
            .elseAt = tokens.IndexOf(TokenType::KEYWORD, "else"),
            .gotoAt = tokens.IndexOf(TokenType::KEYWORD, "goto"),
            .condEnd = -1};
  p.condEnd = p.thenAt >= 0 ? p.thenAt : p.gotoAt;
  return p;
}

// The statement the condition picks; a line number alone is a GOTO to it.
TokenList BranchOf(const TokenList& tokens, const IfParts& p, bool truth) {
  const int from = p.thenAt >= 0 ? p.thenAt + 1 : p.gotoAt;
  TokenList branch = truth ? tokens.SubList(from, p.elseAt > from ? p.elseAt : tokens.Size())
                           : tokens.SubList(p.elseAt + 1, tokens.Size());
  if (branch.Size() == 1 && branch.Content[0] &&
      (branch.Content[0]->Type == TokenType::NUMBER || branch.Content[0]->Type == TokenType::INTEGER))
    branch.Content.insert(branch.Content.begin(), types::NewToken(TokenType::KEYWORD, "goto"));
  return branch;
}

// False without ELSE: the rest of the line is skipped.
void SkipLine(interfaces::Interpretable& caller) {
  const bool running = caller.GetState() == types::EntityState::RUNNING;
  const auto& counter = running ? caller.GetPC() : caller.GetLPC();
  *counter = types::CodeRef{.Line = caller.NextLineAfter(counter->Line, !running), .SubIndex = -1};
}

// The branches an IF runs inside an IF's branch, on this task; as many as the evaluator nests expressions, and
// the same for the branches prepared inside a branch being prepared.
thread_local int nested = 0;
thread_local int preparing = 0;
struct Nesting {
  explicit Nesting(int& n) : n(n) { ++n; }
  ~Nesting() { --n; }
  Nesting(const Nesting&) = delete;
  Nesting& operator=(const Nesting&) = delete;
  int& n;
};

struct PreparedIf final : PreparedArgs {
  dialect::Dialect* dialect = nullptr;
  DialectApplesoft* applesoft = nullptr;  // the same dialect, whose branches run without a look-up
  std::unique_ptr<PreparedExpression> condition;
  bool hasElse = false;
  TokenList then;
  TokenList otherwise;
};

}  // namespace

std::pair<int64_t, Error> StandardCommandIF::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                     interfaces::Interpretable& caller, const TokenList& tokens,
                                                     std::shared_ptr<types::Algorithm> scope, types::CodeRef LPC) {
  const IfParts p = PartsOf(tokens);
  if (p.condEnd < 0) return {0, Error("SYNTAX ERROR")};
  auto dialect = caller.GetDialect();
  auto [value, err] = dialect->ParseTokensForResult(caller, tokens.SubList(0, p.condEnd));
  if (err) return {0, err};
  const bool truth = value && IsTrue(*value);

  if (truth || p.elseAt >= 0) {
    TokenList branch = BranchOf(tokens, p, truth);
    if (branch.Size() == 0) return {0, {}};
    if (nested >= kMaxExpressionDepth) return {0, detail::kTooComplexError};
    Nesting inside(nested);
    return {0, dialect->ExecuteDirectCommand(branch, caller, std::move(scope), std::make_shared<types::CodeRef>(LPC))};
  }
  SkipLine(caller);
  return {0, {}};
}

std::unique_ptr<PreparedArgs> StandardCommandIF::Prepare(dialect::Dialect& d, const TokenList& tokens) {
  const IfParts p = PartsOf(tokens);
  // Too deep to run its branch, it runs from its tokens to say so.
  if (p.condEnd < 0 || preparing >= kMaxExpressionDepth) return nullptr;
  Nesting inside(preparing);
  auto f = std::make_unique<PreparedIf>();
  f->dialect = &d;
  f->applesoft = dynamic_cast<DialectApplesoft*>(&d);
  f->condition =
      PreparedExpression::Make(d, std::span<const types::TokenPtr>(tokens.Content).first(static_cast<size_t>(p.condEnd)));
  f->hasElse = p.elseAt >= 0;
  f->then = BranchOf(tokens, p, true);
  if (f->hasElse) f->otherwise = BranchOf(tokens, p, false);
  for (TokenList* branch : {&f->then, &f->otherwise})
    if (branch->Size() > 0) branch->Prepared = PrepareStatement(d, *branch);
  return f;
}

std::pair<int64_t, Error> StandardCommandIF::ExecutePrepared(interfaces::Interpretable& caller,
                                                            const PreparedArgs& form, const TokenList& tokens,
                                                            const std::shared_ptr<types::Algorithm>& scope,
                                                            types::CodeRef LPC) {
  const auto& f = static_cast<const PreparedIf&>(form);
  // Another language's evaluator reads the condition its own way.
  if (caller.DialectNow() != f.dialect) return Execute(nullptr, caller, tokens, scope, LPC);
  dialect::Value v;
  if (Error err = f.condition->Run(*f.dialect, caller, v)) return {0, err};
  const bool truth = IsTrueValue(v);
  if (truth || f.hasElse) {
    const TokenList& branch = truth ? f.then : f.otherwise;
    if (branch.Size() == 0) return {0, {}};
    if (nested >= kMaxExpressionDepth) return {0, detail::kTooComplexError};
    Nesting inside(nested);
    if (f.applesoft) return {0, RunPart(*f.applesoft, branch, caller, scope, LPC)};
    return {0, f.dialect->ExecuteDirectCommand(branch, caller, scope,
                                               std::make_shared<types::CodeRef>(LPC))};
  }
  SkipLine(caller);
  return {0, {}};
}

}  // namespace kestrodyn::applesoft
