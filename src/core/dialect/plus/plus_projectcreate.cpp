// @project.new: the PCR request.
#include "core/dialect/plus/plus_projectcreate.h"

#include "api/client.h"
#include "core/dialect/plus/support.h"

namespace kestrodyn::plus {

// Sends the name to the service and pushes the outcome as text, so a refused request is reported
// on the stack while the command itself still succeeds.
PlusProjectCreate::PlusProjectCreate() {
  Name = "PROJCREATE";
  Named(*this, {{"name", types::NewToken(types::TokenType::STRING, "")}});
  Stack->Open = true;
}

Error PlusProjectCreate::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  if (Query) {
    PushString(*this, "");
    return {};
  }
  const std::string name = Value(*this, "name")->Content;
  // This return pushes nothing, unlike the query form above, which leaves a text.
  if (name.empty()) return {};
  const Error err = api::CONN()->CreateProjectDir(name);
  PushString(*this, err ? err.Text() : "Ok");
  return {};
}

}  // namespace kestrodyn::plus
