// @dos.meta: the file's metadata read, changed by the name=value parameters and offered back to the providers.
#include "core/dialect/plus/plus_meta_mod.h"

#include "core/dialect/plus/dos_paths.h"
#include "core/dialect/plus/support.h"
#include "core/interfaces/interpretable.h"
#include "files/file_layer.h"
#include "files/path.h"

namespace kestrodyn::plus {

// Reads a file's record, edits a copy of its metadata from the named arguments and hands the whole
// map back to the provider layer. A failed read ends the command before anything is changed.
PlusMetaMod::PlusMetaMod() {
  Name = "METAMOD";
  Named(*this, {{"filename", types::NewToken(types::TokenType::STRING, "")}});
  Stack->Open = true;
}

Error PlusMetaMod::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  interfaces::Interpretable* ent = GetEntity();
  if (!ent || GaveWorkDir(*this, *ent)) return {};
  const std::string full = Value(*this, "filename")->Content;
  // Without a file name there is nothing to edit, so the command ends quietly.
  if (full.empty()) return {};
  auto layer = files::Layer();
  if (!layer) return Error(kInvalidPath);
  const std::string dir = files::GetPath(full), name = files::GetFilename(full);
  Result<filerecord::FileRecord> rec = layer->ReadBytesViaProvider(dir, name);
  if (!rec.Ok()) return rec.Err();
  std::map<std::string, std::string> meta = std::move(rec->MetaData);
  for (const auto& [key, value] : ValueMap) {
    // The map of named arguments also holds the file name itself, which must not end up as a
    // metadata entry.
    if (key == "filename" || !value) continue;
    // With author=Ann stored, an empty author drops the entry, and author=Bob overwrites it.
    if (value->Content.empty()) {
      meta.erase(key);
    } else {
      meta[key] = value->Content;
    }
  }
  (void)layer->MetaUpdateViaProvider(dir, name, meta);
  return {};
}

}  // namespace kestrodyn::plus
