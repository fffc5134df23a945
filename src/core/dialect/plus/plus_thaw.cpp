// @system.thaw: the save state the slot's restart loads, inside the user folder.
#include "core/dialect/plus/plus_thaw.h"

#include "core/dialect/plus/support.h"
#include "core/hardware/apple2helpers/osd.h"
#include "core/interfaces/interpretable.h"
#include "files/host.h"
#include "freeze/freeze_state.h"

namespace kestrodyn::plus {

namespace {

// A piece that climbs out of $HOME/Kestrodyn, or that no file name can hold.
bool Climbs(std::string_view piece) {
  if (piece.find('\0') != std::string_view::npos) return true;
  for (size_t from = 0;;) {
    const size_t slash = piece.find('/', from);
    if (piece.substr(from, slash - from) == "..") return true;
    if (slash == std::string_view::npos) return false;
    from = slash + 1;
  }
}

}  // namespace

PlusThaw::PlusThaw() {
  Name = "CD";
  Named(*this, {{"path", types::NewToken(types::TokenType::STRING, "~")}});
  Stack->Open = true;
}

Error PlusThaw::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  interfaces::Interpretable* ent = GetEntity();
  if (!ent) return {};
  if (Query) {
    PushString(*this, ent->GetWorkDir());
    return {};
  }
  const std::string path = Value(*this, "path")->Content;
  constexpr std::string_view kLocal = "local/";
  const size_t at = path.rfind(kLocal);
  const std::string piece = at == std::string::npos ? path : path.substr(at + kLocal.size());
  if (Climbs(piece)) return Error("Invalid path");
  // A state that cannot be restored stops nothing: the program goes on with its next statement.
  const std::string file = files::GetUserDirectory("Kestrodyn/" + piece);
  if (Error err = freeze::AskRestore(ent->GetMemoryMap(), SlotOf(*ent), file))
    apple2helpers::OSDNotice(*ent, "Restore failed: " + err.Text());
  return {};
}

}  // namespace kestrodyn::plus
