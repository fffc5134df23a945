// @auth.register: the registration, its response variable and error line, and the file layer's mode.
#include "core/dialect/plus/plus_authregister.h"

#include <array>

#include "api/client.h"
#include "core/dialect/plus/plus_common.h"
#include "core/dialect/plus/support.h"
#include "core/interfaces/interpretable.h"
#include "files/file_layer.h"
#include "fmt/kfmt.h"
#include "utils/text.h"

namespace kestrodyn::plus {

// Collects the account's texts from the call, registers them through the client and turns the
// outcome into program state. The error from Register alone picks the path, and the response
// variable is assigned on both: the session token or the error text. The file layer's System flag
// is set to match, true after a failure and false after a success.
PlusAuthRegister::PlusAuthRegister() {
  Name = "Register";
  MinParams = 9;
  MaxParams = 9;
  Hidden = true;
  Stack->Open = true;
}

Error PlusAuthRegister::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  interfaces::Interpretable* ent = GetEntity();
  if (!ent) return {};
  // Index 7 is the eighth argument, the error line. It is tested before the first Shift, while
  // positions still match the call, and before anything is sent.
  if (!Stack->Content[7]->IsNumeric()) return Error("ERROR TRAP must BE a number");
  std::array<std::string, 7> f;
  for (std::string& text : f) text = utils::LowerASCII(Stack->Shift()->Content);
  const int64_t errorLine = Stack->Shift()->AsInteger();
  const std::string variable = utils::LowerASCII(Stack->Shift()->Content);

  auto conn = api::CONN();
  const Error err = conn->Register(f[0], f[1], f[2], f[3], f[4], f[5], f[6]);
  kfmt::Println("Register error result:", err.Text());
  auto layer = files::Layer();
  if (err) {
    kfmt::Println("Jumping to line", errorLine);
    AssignVariable(*ent, variable, types::NewToken(types::TokenType::STRING, err.Text()));
    JumpToLine(*ent, errorLine);
    layer->System.store(true, std::memory_order_relaxed);
    // The program goes on at its error line with the reason in its variable.
    return {};
  }
  kfmt::Println("Continuing...");
  AssignVariable(*ent, variable, types::NewToken(types::TokenType::STRING, conn->Session()));
  layer->System.store(false, std::memory_order_relaxed);
  PushNumber(*this, 1);
  return {};
}

}  // namespace kestrodyn::plus
