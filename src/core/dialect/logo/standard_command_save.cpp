// SAVE name: the workspace as Logo source in name.lgo, and the file name rule SAVE and LOAD share.
#include <algorithm>
#include <span>

#include "core/dialect/logo/dialect_logo.h"
#include "core/dialect/logo/values.h"
#include "core/dialect/logo/workspace_files.h"
#include "core/dialect/token_classes.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"
#include "files/file_layer.h"
#include "files/path.h"

namespace kestrodyn::logo {

// Turns the workspace into source text and writes it to a file. WorkspaceFileName settles the
// path, WorkspaceText gathers procedures first and then data, and Execute joins the two and hands
// the bytes to the file layer. Every failure on the way is returned before the write.
Result<std::string> WorkspaceFileName(dialect::Command& cmd, interfaces::Interpretable& ent,
                                      const types::TokenList& tokens) {
  const Error needFilename("Need filename");
  if (tokens.Size() == 0) return needFilename;
  auto [values, err] = cmd.Expect(ent, tokens, 1);
  if (err) return err;
  if (values.Size() == 0) return needFilename;
  std::string name = values.Content[0]->Content;
  const bool withExt = name.size() >= 4 && name.ends_with(".lgo");
  // Tested without the extension, so ".lgo" alone is judged as an empty name.
  if (files::NamesNoFile(withExt ? std::string_view(name).substr(0, name.size() - 4) : name)) return needFilename;
  if (!withExt) name += ".lgo";
  // The layer serves files only inside its volumes, so a bare name is taken in the work folder, as the BASICs'
  // SAVE and LOAD take it.
  if (std::string work = ent.GetWorkDir(); !work.empty() && !name.starts_with('/')) {
    // A work folder "logo" and a name "a.lgo" give "logo/a.lgo"; a name that starts with a slash
    // skips this.
    if (!work.ends_with('/')) work += '/';
    name = work + name;
  }
  return name;
}

Result<std::string> WorkspaceText(interfaces::Interpretable& ent) {
  auto d = ent.GetDialect();
  if (!d) return std::string();
  std::vector<std::string> lines;
  // Sorted, so that saving one workspace twice gives one file. Reporter procedures follow the commands: a
  // workspace saved without them would lose them.
  const auto addProcedures = [&](std::vector<std::string> names, auto def) {
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
      const std::vector<std::string> text = def(name);
      if (text.empty()) continue;
      // A blank line goes between procedures, but not before the first.
      if (!lines.empty()) lines.emplace_back();
      lines.insert(lines.end(), text.begin(), text.end());
    }
  };
  addProcedures(d->GetPublicDynamicCommands(), [&](const std::string& n) { return d->GetDynamicCommandDef(n); });
  // Only DialectLogo offers reporters, so under another dialect this step is passed over.
  if (auto logo = std::dynamic_pointer_cast<DialectLogo>(d))
    addProcedures(logo->GetPublicReporters(), [&](const std::string& n) { return logo->GetReporterDef(n); });
  std::vector<std::string> names = ent.GetPublicDataNames();
  std::sort(names.begin(), names.end());
  for (const std::string& key : names) {
    const types::TokenPtr value = ent.GetData(key);
    // Hidden values are left out of the saved text.
    if (!value || value->Hidden) continue;
    // A property list is written as its PPROP lines; the MAKE line below is for all other values.
    if (value->IsPropList && IsList(*value)) {
      auto pairs = PropertyLines(*d, key, *value);
      if (!pairs) return pairs.Err();
      lines.insert(lines.end(), pairs->begin(), pairs->end());
      continue;
    }
    // The key's first character is dropped and the rest put in upper case, so a key of one prefix
    // character and "size" gives MAKE "SIZE and then the value.
    auto line = GetDataDef(*d, *value, "MAKE \"" + dialect::Upper(std::string_view(key).substr(1)) + " ");
    if (!line) return line.Err();
    lines.push_back(std::move(*line));
  }
  std::string text;
  for (size_t i = 0; i < lines.size(); i++) {
    if (i > 0) text += "\r\n";
    text += lines[i];
    // Checked as the text grows, so an oversized workspace stops early; a text of exactly the
    // limit still passes.
    if (text.size() > static_cast<size_t>(files::FileLayer::kMaxDOSFileBytes)) return Error("DISK FULL");
  }
  return text;
}

std::pair<int64_t, Error> StandardCommandSAVE::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                       interfaces::Interpretable& caller,
                                                       const types::TokenList& tokens,
                                                       std::shared_ptr<types::Algorithm>, types::CodeRef) {
  auto name = WorkspaceFileName(*this, caller, tokens);
  if (!name) return {0, name.Err()};
  // The whole text is built before the file layer is asked to write, so a value that cannot be
  // written out leaves an existing file as it was.
  auto text = WorkspaceText(caller);
  if (!text) return {0, text.Err()};
  auto layer = files::Layer();
  if (!layer) return {0, Error("Access is denied")};
  // A view into text, not a copy: text must stay alive and unchanged until the write returns.
  const std::span bytes(reinterpret_cast<const uint8_t*>(text->data()), text->size());
  return {0, layer->WriteBytesViaProvider(files::GetPath(*name), files::GetFilename(*name), bytes)};
}

}  // namespace kestrodyn::logo
