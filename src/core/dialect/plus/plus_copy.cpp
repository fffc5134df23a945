// @dos.copy: the source and destination names, resolved, checked and copied.
#include "core/dialect/plus/plus_copy.h"

#include "core/dialect/plus/dos_paths.h"
#include "core/dialect/plus/support.h"
#include "core/dialect/reported.h"
#include "core/interfaces/interpretable.h"
#include "files/file_layer.h"
#include "files/path.h"

namespace kestrodyn::plus {

namespace {

// One pass from the left; "///" leaves "//".
std::string SingleSlashes(const std::string& path) {
  std::string out;
  for (size_t i = 0; i < path.size(); i++) {
    out += path[i];
    if (path[i] == '/' && i + 1 < path.size() && path[i + 1] == '/') i++;
  }
  return out;
}

}  // namespace

PlusCopy::PlusCopy() {
  Name = "COPY";
  Named(*this, {{"src", types::NewToken(types::TokenType::STRING, "")},
                {"dest", types::NewToken(types::TokenType::STRING, ".")}});
  Stack->Open = true;
}

Error PlusCopy::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  interfaces::Interpretable* ent = GetEntity();
  if (!ent || GaveWorkDir(*this, *ent)) return {};
  const std::string s = Value(*this, "src")->Content;
  std::string d = Value(*this, "dest")->Content;
  if (s.empty()) return {};
  if (d.empty()) d = ".";
  const std::string base = BaseDir(*ent);
  std::string source = s.starts_with('/') ? s : base + "/" + s;
  std::string dest = d.starts_with('/') ? d : base + "/" + d;
  if (d == "~") dest = "/" + files::GetFilename(source);
  if (d == ".") dest = base + "/" + files::GetFilename(source);
  if (files::GetFilename(dest).empty()) dest += files::GetFilename(source);
  source = SingleSlashes(source);
  dest = SingleSlashes(dest);
  if (!PathOK(source) || !PathOK(dest)) {
    ent->PutStr(kInvalidPath);
    return dialect::Reported();
  }
  auto layer = files::Layer();
  if (!layer || !layer->ExistsViaProvider(files::GetPath(source), files::GetFilename(source))) {
    ent->PutStr("File Not Found");
    return dialect::Reported();
  }
  // The layer would copy the file onto itself and say "Ok" for nothing.
  if (files::NormalDir(source) == files::NormalDir(dest)) {
    ent->PutStr("Cannot copy a file onto itself");
    return dialect::Reported();
  }
  if (Error err = layer->CopyFileViaProviders(source, dest)) {
    ent->PutStr(err.Text());
    return dialect::Reported();
  }
  ent->PutStr("Ok");
  return {};
}

}  // namespace kestrodyn::plus
