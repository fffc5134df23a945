// @dos.del: the path below the working folder, tested, then removed.
#include "core/dialect/plus/plus_delete.h"

#include "core/dialect/plus/dos_paths.h"
#include "core/dialect/plus/support.h"
#include "core/dialect/reported.h"
#include "core/interfaces/interpretable.h"
#include "files/file_layer.h"
#include "files/path.h"

namespace kestrodyn::plus {

PlusDelete::PlusDelete() {
  Name = "DEL";
  Named(*this, {{"path", types::NewToken(types::TokenType::STRING, "~")}});
  Stack->Open = true;
}

Error PlusDelete::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  interfaces::Interpretable* ent = GetEntity();
  if (!ent || GaveWorkDir(*this, *ent)) return {};
  const std::string p = Value(*this, "path")->Content;
  const std::string base = BaseDir(*ent);
  std::string target = base.empty() ? p : base + "/" + p;
  if (p == "~") target.clear();
  if (!PathOK(target)) {
    ent->PutStr(kInvalidPath);
    return dialect::Reported();
  }
  auto layer = files::Layer();
  if (!layer || !layer->ExistsViaProvider(files::GetPath(target), files::GetFilename(target))) {
    ent->PutStr("Path does not exist");
    return dialect::Reported();
  }
  if (layer->DeleteViaProvider(target)) {
    ent->PutStr("Delete failed");
    return dialect::Reported();
  }
  ent->PutStr("Ok");
  return {};
}

}  // namespace kestrodyn::plus
