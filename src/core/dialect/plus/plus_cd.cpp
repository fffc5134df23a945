// @dos.cd: where the working folder goes, tested before it is changed.
#include "core/dialect/plus/plus_cd.h"

#include "core/dialect/plus/dos_paths.h"
#include "core/dialect/plus/support.h"
#include "core/dialect/reported.h"
#include "core/interfaces/interpretable.h"
#include "files/file_layer.h"
#include "files/path.h"

namespace kestrodyn::plus {

// Works out a target folder from the path argument, checks it, and only then stores it as the
// working folder and prints it. The root is held as an empty string, which is why it is printed as
// "/".
PlusCd::PlusCd() {
  Name = "CD";
  Named(*this, {{"path", types::NewToken(types::TokenType::STRING, "~")}});
  Stack->Open = true;
}

Error PlusCd::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  interfaces::Interpretable* ent = GetEntity();
  if (!ent || GaveWorkDir(*this, *ent)) return {};
  const std::string p = Value(*this, "path")->Content;
  const std::string base = BaseDir(*ent);
  std::string target = base + "/" + p;
  if (p.empty()) {
    // Nothing named: the working folder stays, and says where it is.
    target = ent->GetWorkDir();
  } else if (p == "~") {
    target.clear();
  } else if (p == "..") {
    // Cuts the last part: "a/b" becomes "a", and "a", having no slash, becomes the root.
    const size_t slash = base.rfind('/');
    target = slash == std::string::npos ? "" : base.substr(0, slash);
  } else if (p.starts_with('/')) {
    target = p;
  }
  // The root and an unnamed path skip the checks, so the current folder is reported even if it no
  // longer exists.
  if (!target.empty() && !p.empty()) {
    if (!PathOK(target)) {
      ent->PutStr(kInvalidPath);
      return dialect::Reported();
    }
    auto layer = files::Layer();
    // Existence alone is not enough, since a plain file would pass; the target must also be a
    // folder.
    if (!layer || !layer->ExistsViaProvider(files::GetPath(target), files::GetFilename(target)) ||
        !IsFolder(*layer, target)) {
      ent->PutStr("Directory does not exist");
      return dialect::Reported();
    }
  }
  ent->SetWorkDir(target);
  ent->PutStr("Working dir is now: " + (target.empty() ? std::string("/") : target));
  return {};
}

}  // namespace kestrodyn::plus
