// @project.use: the PST request and the file layer's project.
#include "core/dialect/plus/plus_projectuse.h"

#include "api/client.h"
#include "core/dialect/plus/support.h"
#include "core/interfaces/interpretable.h"
#include "files/file_layer.h"

namespace kestrodyn::plus {

PlusProjectUse::PlusProjectUse() {
  Name = "PROJECT.USE";
  Named(*this, {{"name", types::NewToken(types::TokenType::STRING, "")}});
  Stack->Open = true;
}

Error PlusProjectUse::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  if (Query) {
    PushString(*this, "");
    return {};
  }
  interfaces::Interpretable* ent = GetEntity();
  const std::string name = Value(*this, "name")->Content;
  if (!ent || name.empty()) return {};
  bool exists = false, second = false, third = false;
  if (api::CONN()->ProjectStatus(name, exists, second, third)) return {};
  if (!exists) {
    ent->PutStr("Project does not exist: " + name + "\r\n");
    return {};
  }
  // In use, with the user told what of it the service does not serve.
  if (const std::string note = files::Layer()->SetProject(name); !note.empty()) ent->PutStr(note + "\r\n");
  return {};
}

}  // namespace kestrodyn::plus
