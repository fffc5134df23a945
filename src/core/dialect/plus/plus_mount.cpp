// @dos.mount: a DSK image of the working folder in drive 0 or 1; every failure is silent.
#include "core/dialect/plus/plus_mount.h"

#include "core/dialect/plus/dos_paths.h"
#include "core/dialect/plus/support.h"
#include "core/dialect/reported.h"
#include "core/interfaces/interpretable.h"
#include "files/file_layer.h"
#include "files/path.h"
#include "utils/text.h"

namespace kestrodyn::plus {

// Builds a path below the working folder, checks that it names an existing dsk file, mounts it and
// moves the working folder to the new volume. It pushes no value.
PlusMount::PlusMount() {
  Name = "CD";
  Named(*this, {{"path", types::NewToken(types::TokenType::STRING, "")},
                {"drive", types::NewToken(types::TokenType::NUMBER, "0")}});
  Stack->Open = true;
}

Error PlusMount::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  interfaces::Interpretable* ent = GetEntity();
  if (!ent || Query) return {};
  const std::string target = BaseDir(*ent) + "/" + Value(*this, "path")->Content;
  // A path refused here is the one case that prints its own message; the checks further down
  // return without a word.
  if (!PathOK(target)) {
    ent->PutStr(std::string(kInvalidPath) + "\r\n");
    return dialect::Reported();
  }
  const std::string dir = files::GetPath(target);
  // Lowering the name lets GAME.DSK pass the extension test below; the folder part keeps its case.
  const std::string name = utils::LowerASCII(files::GetFilename(target));
  const int64_t drive = Value(*this, "drive")->AsInteger();
  auto layer = files::Layer();
  if (!layer || !layer->ExistsViaProvider(dir, name) || files::GetExt(name) != "dsk") return {};
  if (drive != 0 && drive != 1) return {};
  Result<std::string> volume = layer->MountDSKImage(dir, name, static_cast<int>(drive));
  if (!volume.Ok()) return {};
  // The working folder moves only after the mount has succeeded, so a refused image leaves it as
  // it was.
  ent->SetWorkDir(*volume);
  ent->PutStr("Switched to directory " + *volume + "\r\n");
  return {};
}

}  // namespace kestrodyn::plus
