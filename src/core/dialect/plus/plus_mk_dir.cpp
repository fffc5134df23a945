// @dos.mkdir: the folder below the working folder, made through the file layer.
#include "core/dialect/plus/plus_mk_dir.h"

#include "core/dialect/plus/dos_paths.h"
#include "core/dialect/plus/support.h"
#include "core/dialect/reported.h"
#include "core/interfaces/interpretable.h"
#include "files/file_layer.h"
#include "files/path.h"

namespace kestrodyn::plus {

PlusMkDir::PlusMkDir() {
  Name = "MKDIR";
  Named(*this, {{"path", types::NewToken(types::TokenType::STRING, "")}});
  Stack->Open = true;
}

Error PlusMkDir::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  interfaces::Interpretable* ent = GetEntity();
  Error shown;
  const std::string p = Value(*this, "path")->Content;
  if (ent && !Query && p != "~") {
    const std::string target = BaseDir(*ent) + "/" + p;
    auto layer = files::Layer();
    Error err(kInvalidPath);
    if (layer && PathOK(target)) {
      // A name already taken is made again without complaint by the providers, which would say "Ok" for nothing.
      err = layer->ExistsViaProvider(files::GetPath(target), files::GetFilename(target)) ? Error("Path already exists")
                                                                                         : layer->MkdirViaProvider(target);
    }
    ent->PutStr(err ? err.Text() + "\r\n" : "Ok\r\n");
    if (err) shown = dialect::Reported();
  }
  PushNumber(*this, 0);
  return shown;
}

}  // namespace kestrodyn::plus
