// @dos.dir: the listing, one line per entry in fixed columns.
#include "core/dialect/plus/plus_dir.h"

#include "core/dialect/plus/dos_paths.h"
#include "core/dialect/plus/support.h"
#include "core/dialect/reported.h"
#include "core/interfaces/interpretable.h"
#include "files/file_layer.h"
#include "files/path.h"
#include "fmt/kfmt.h"

namespace kestrodyn::plus {

PlusDir::PlusDir() {
  Name = "DIR";
  Named(*this, {{"path", types::NewToken(types::TokenType::STRING, "")},
                {"spec", types::NewToken(types::TokenType::STRING, "*.*")}});
  Stack->Open = true;
}

Error PlusDir::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  interfaces::Interpretable* ent = GetEntity();
  if (!ent || GaveWorkDir(*this, *ent)) return {};
  const std::string p = Value(*this, "path")->Content;
  std::string target = p == "~" ? "" : BaseDir(*ent) + "/" + p;
  if (!target.empty() && !target.ends_with('/')) target += '/';
  if (!PathOK(target)) {
    ent->PutStr(kInvalidPath);
    return dialect::Reported();
  }
  auto layer = files::Layer();
  if (!layer || (!target.empty() && !layer->ExistsViaProvider(files::GetPath(target), files::GetFilename(target)))) {
    ent->PutStr("Directory does not exist");
    return dialect::Reported();
  }
  const files::DirListing listing = layer->ReadDirViaProvider(target, Value(*this, "spec")->Content);
  // One text for the screen: the listing of a large folder is long.
  std::string out = "Directory of " + (target.empty() ? std::string("/") : target) + "\r\n";
  for (const files::FileDef& d : listing.Dirs) out += kfmt::Sprintf("%-10s %-6d %-20s\r\n", d.Name, d.Size, "<dir>");
  for (const files::FileDef& f : listing.Files)
    out += kfmt::Sprintf("%-10s %-6d %-20s\r\n", files::FullName(f), f.Size, f.Description);
  ent->PutStr(out);
  return {};
}

}  // namespace kestrodyn::plus
