// @auth.login: the login, its session variable and error line, and the file layer's mode.
#include "core/dialect/plus/plus_authlogin.h"

#include "api/client.h"
#include "core/dialect/plus/plus_common.h"
#include "core/dialect/plus/support.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interfaces/interpretable.h"
#include "files/file_layer.h"
#include "utils/text.h"

namespace kestrodyn::plus {

PlusAuthLogin::PlusAuthLogin() {
  Name = "Login";
  MinParams = 4;
  MaxParams = 4;
  Hidden = true;
  Stack->Open = true;
}

Error PlusAuthLogin::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  interfaces::Interpretable* ent = GetEntity();
  if (!ent) return {};
  if (!Stack->Content[2]->IsNumeric()) return Error("ERROR TRAP must BE a number");
  const std::string user = utils::LowerASCII(Stack->Shift()->Content);
  const std::string password = utils::LowerASCII(Stack->Shift()->Content);
  const int64_t errorLine = Stack->Shift()->AsInteger();
  const std::string variable = utils::LowerASCII(Stack->Shift()->Content);

  auto conn = api::CONN();
  auto [code, err] = conn->Login(user, password);
  auto layer = files::Layer();
  if (err || code >= 300) {
    JumpToLine(*ent, errorLine);
    layer->System.store(true, std::memory_order_relaxed);
    // The program goes on at its error line; no value tells it that no connection was made.
    if (!err) PushNumber(*this, 1);
    return {};
  }
  apple2helpers::PutStr(*ent, "Ok\r\n");
  AssignVariable(*ent, variable, types::NewToken(types::TokenType::STRING, conn->Session()));
  layer->System.store(false, std::memory_order_relaxed);
  (void)layer->ReadDirViaProvider("/projects", "*.*");
  PushNumber(*this, 1);
  return {};
}

}  // namespace kestrodyn::plus
