// Booting from a product container: its start file, the restart request and its presentation.
#include "core/editor/boot_strap.h"

#include "core/interfaces/interpretable.h"
#include "core/interfaces/producable.h"
#include "core/memory/memory_map.h"
#include "core/settings/settings.h"
#include "files/path.h"
#include "files/vsk_container.h"
#include "fmt/kfmt.h"
#include "presentation/presentation.h"

namespace kestrodyn::editor {

std::string WithExtension(const std::string& name, const std::string& ext) {
  const std::string own = files::GetExt(name);
  if (own.empty()) return name + "." + ext;
  const std::string from = "." + own, to = "." + ext;
  std::string out = name;
  for (size_t at = 0; (at = out.find(from, at)) != std::string::npos; at += to.size()) out.replace(at, from.size(), to);
  return out;
}

Error bootStrap(const std::string& path, files::VskContainer& container, interfaces::Interpretable& ent) {
  const std::string start = container.GetStartup();
  kfmt::Printf("Starting %s\n", start);
  if (start.empty()) return {};
  // The boot.ini of a container comes from outside: its start file must be one of its own members.
  if (!files::CheckedParts(path, start).Ok()) return Error("Invalid path");
  const int slot = static_cast<int>(ent.GetMemIndex());
  settings::PureBootVolume[slot].Set(path + "/" + start);
  ent.GetMemoryMap().IntSetSlotRestart(slot, true);
  const std::string pre = WithExtension(start, "pre");
  const std::string folder = files::GetPath(pre), name = files::GetFilename(pre);
  if (!container.Exists(folder, name)) return {};
  kfmt::Printf("Prefile exists: %s\n", pre);
  Result<filerecord::FileRecord> rec = container.GetFileContent(folder, name);
  if (!rec.Ok()) return rec.Err();
  auto presentation = presentation::NewPresentation();
  // A document that does not parse is not handed on: it would apply nothing.
  if (Error err = presentation->LoadBytes(rec->Content)) return err;
  if (auto producer = ent.GetProducer()) producer->SetPState(slot, presentation);
  return {};
}

}  // namespace kestrodyn::editor
