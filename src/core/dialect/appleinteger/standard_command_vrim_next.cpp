// NEXT of Integer BASIC.
#include "core/dialect/appleinteger/standard_command_vrim_next.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "core/dialect/appleinteger/standard_command_vrim_impliedassign.h"
#include "core/dialect/token_classes.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"
#include "core/types/entity_state.h"
#include "core/types/loop_stack.h"
#include "core/types/name_list.h"
#include "core/types/var_manager_vrim.h"

namespace kestrodyn::appleinteger {

using types::NewToken;
using types::TokenList;
using types::TokenType;

namespace {

const Error kNextWithoutFor("next without for");
const Error kNextSyntax("SYNTAX ERROR");

// The names a NEXT lists, lower case, and the token of each; an empty entry or one not led by a variable is a
// syntax error, a string variable a type error.
Error NextNames(const TokenList& tokens, std::vector<std::string>& names, std::vector<const types::Token*>& named) {
  bool fresh = true;
  for (const auto& t : tokens.Content) {
    if (t && t->Type == TokenType::SEPARATOR && t->Content == ",") {
      if (fresh) return kNextSyntax;
      fresh = true;
      continue;
    }
    if (!fresh) continue;  // further tokens of an entry are not looked at
    if (!t || t->Type != TokenType::VARIABLE) return kNextSyntax;
    if (t->Content.ends_with('$')) return Error("TYPE ERR");
    names.push_back(dialect::Lower(t->Content));
    named.push_back(t.get());
    fresh = false;
  }
  return fresh ? kNextSyntax : Error();
}

// The names of a NEXT that lists any, read when it is prepared.
struct PreparedNext final : applesoft::PreparedArgs {
  std::vector<std::string> names;
  std::vector<const types::Token*> named;
};

struct NextLoop {
  int index = -1;  // in the loop stack
  size_t k = 0;    // in the NEXT's list
};

// The loop of the first listed name that has one, each searched from the outermost loop.
NextLoop FindNextLoop(const types::LoopStack& loops, const std::vector<std::string>& names) {
  for (size_t k = 0; k < names.size(); ++k)
    for (int i = 0; i < loops.Size(); ++i)
      if (loops.At(i)->VarName == names[k]) return {.index = i, .k = k};
  return {};
}

// The whole number an integer variable is given for the sum: within the 32-bit range, where the store clamps.
int64_t StoredSum(double sum) {
  if (std::isnan(sum)) return 0;
  return static_cast<int64_t>(std::clamp(sum, -2147483648.0, 2147483647.0));
}

// Steps the variable by s and tells whether the loop goes on: the sum is tested against the limit before it is
// stored in 16 bits. Without a watch or the debug log the variable is stepped where it lies; otherwise its value
// is read and the sum stored by the dialect's assignment, which shows the watch trace and the debug line.
// named: the variable's token, when the NEXT lists it.
Result<bool> StepLoop(interfaces::Interpretable& caller, const std::string& name, const types::Token* named, double s,
                      double finish, std::shared_ptr<types::Algorithm> scope, types::CodeRef LPC) {
  auto d = caller.GetDialect();
  const types::NameList& watched = d->GetWatchVars();
  const bool quiet = !caller.IsDebug() && (watched.Content.empty() || !watched.ContainsKey(name));
  auto* store = quiet ? IntegerStore(caller) : nullptr;
  if (const int64_t at = !store ? -1 : named ? store->IntegerCellOf(*named) : IntegerCell(*store, name); at >= 0) {
    const double sum = ReadIntegerCell(*store, at) + s;
    WriteIntegerCell(*store, at, IntegerOfWhole(StoredSum(sum)));
    return s > 0 ? sum <= finish : sum >= finish;
  }
  TokenList read;
  read.Open = true;
  read.Push(NewToken(TokenType::VARIABLE, name));
  auto [now, err] = d->ParseTokensForResult(caller, read);
  if (err) return err;
  const double sum = (now ? now->AsExtended() : 0) + s;
  TokenList assign;
  assign.Open = true;
  assign.Push(NewToken(TokenType::VARIABLE, name));
  assign.Push(NewToken(TokenType::ASSIGNMENT, "="));
  assign.Push(NewToken(TokenType::NUMBER, std::to_string(StoredSum(sum))));
  (void)d->ExecuteDirectCommand(assign, caller, std::move(scope), std::make_shared<types::CodeRef>(LPC));
  return s > 0 ? sum <= finish : sum >= finish;
}

// The loop of the first of the names that has one stepped, and the run sent back into it or past the NEXT.
std::pair<int64_t, Error> NextRun(interfaces::Interpretable& caller, const std::vector<std::string>& names,
                                  const std::vector<const types::Token*>& named,
                                  std::shared_ptr<types::Algorithm> scope, types::CodeRef LPC) {
  auto loops = caller.GetLoopStack();
  const NextLoop found = FindNextLoop(*loops, names);
  if (found.index < 0) return {0, Error("next with for")};

  const types::LoopState& loop = *loops->At(found.index);
  const double s = loop.Step;
  const types::CodeRef entry = loop.Entry;
  bool again = s == 0;
  if (s != 0) {
    const Result<bool> r = StepLoop(caller, names[found.k], found.k < named.size() ? named[found.k] : nullptr, s,
                                    loop.Finish, std::move(scope), LPC);
    if (!r) return {0, r.Err()};
    again = *r;
  }

  auto counter = caller.GetState() == types::EntityState::RUNNING_INTERACTIVE ? caller.GetLPC() : caller.GetPC();
  if (again) {
    *counter = types::CodeRef{.Line = entry.Line, .Statement = entry.Statement, .Token = entry.Token, .SubIndex = -1};
    return {2, {}};
  }
  while (loops->Size() > found.index) (void)loops->Remove(loops->Size() - 1);
  const types::CodeRef target = found.k + 1 == names.size() ? caller.GetNextStatement(LPC) : LPC;
  *counter = types::CodeRef{.Line = target.Line,
                            .Statement = target.Statement,
                            .Token = target.Token,
                            .SubIndex = -static_cast<int64_t>(found.k + 1)};
  return {0, {}};
}

// Whether a NEXT can run at all: a loop is open.
bool NextOpen(interfaces::Interpretable& caller) {
  return caller.GetLoopStack()->Size() != 0 && !caller.GetLoopVariable().empty();
}

}  // namespace

std::pair<int64_t, Error> StandardCommandVrimNEXT::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                           interfaces::Interpretable& caller, const TokenList& tokens,
                                                           std::shared_ptr<types::Algorithm> scope,
                                                           types::CodeRef LPC) {
  if (!NextOpen(caller)) return {0, kNextWithoutFor};
  std::vector<std::string> names;
  std::vector<const types::Token*> named;
  if (tokens.Size() == 0) {
    names.push_back(caller.GetLoopVariable());
  } else if (Error err = NextNames(tokens, names, named)) {
    return {0, err};
  }
  return NextRun(caller, names, named, std::move(scope), LPC);
}

std::unique_ptr<applesoft::PreparedArgs> StandardCommandVrimNEXT::Prepare(dialect::Dialect&, const TokenList& tokens) {
  auto form = std::make_unique<PreparedNext>();
  if (tokens.Size() == 0 || NextNames(tokens, form->names, form->named)) return nullptr;
  return form;
}

std::pair<int64_t, Error> StandardCommandVrimNEXT::ExecutePrepared(interfaces::Interpretable& caller,
                                                                   const applesoft::PreparedArgs& args,
                                                                   const TokenList&,
                                                                   const std::shared_ptr<types::Algorithm>& scope,
                                                                   types::CodeRef LPC) {
  if (!NextOpen(caller)) return {0, kNextWithoutFor};
  const auto& form = static_cast<const PreparedNext&>(args);
  return NextRun(caller, form.names, form.named, scope, LPC);
}

}  // namespace kestrodyn::appleinteger
