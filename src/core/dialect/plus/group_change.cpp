// A grant or revoke request and its printed outcome.
#include "core/dialect/plus/group_change.h"

#include "core/dialect/plus/support.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::plus {

// Picks one of two client requests by the action text, sends it with the user and the group, and
// prints the outcome on the interpreter's screen. An expression returns before that choice, so it
// can never change access.
GroupChange::GroupChange(const char* name, Request read, Request write) : read_(read), write_(write) {
  Name = name;
  Named(*this, {{"username", types::NewToken(types::TokenType::STRING, "")},
                {"action", types::NewToken(types::TokenType::STRING, "read")},
                {"group", types::NewToken(types::TokenType::STRING, "")}});
  Stack->Open = true;
}

Error GroupChange::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  interfaces::Interpretable* ent = GetEntity();
  if (!ent) return {};
  if (Query) {
    PushString(*this, ent->GetWorkDir());
    return {};
  }
  const std::string user = Value(*this, "username")->Content;
  const std::string action = Value(*this, "action")->Content;
  const std::string group = Value(*this, "group")->Content;
  // The comparison is case-sensitive: "Read" selects nothing and returns silently, while a command
  // that leaves the action out gets the default "read".
  Request request = action == "read" ? read_ : action == "write" ? write_ : nullptr;
  if (!request) return {};
  auto conn = api::CONN();
  const Error err = ((*conn).*request)(user, group);
  // A refused request is shown as text only; the command itself still returns success.
  ent->PutStr(err ? err.Text() : "Ok");
  return {};
}

}  // namespace kestrodyn::plus
