// LOAD name: the lines of name.lgo run as typed lines, once the whole file is read.
#include "core/dialect/logo/workspace_files.h"
#include "core/dialect/token_classes.h"
#include "files/file_layer.h"
#include "files/path.h"

namespace kestrodyn::logo {

std::pair<int64_t, Error> StandardCommandLOAD::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                       interfaces::Interpretable& caller,
                                                       const types::TokenList& tokens,
                                                       std::shared_ptr<types::Algorithm>, types::CodeRef) {
  auto name = WorkspaceFileName(*this, caller, tokens);
  if (!name) return {0, name.Err()};
  const std::string lower = dialect::Lower(*name);
  auto layer = files::Layer();
  if (!layer) return {0, Error("File Not Found")};
  // A file past the DOS limit is refused before anything of it runs.
  auto read = layer->ReadBytesViaProvider(files::GetPath(lower), files::GetFilename(lower),
                                          files::FileLayer::kMaxDOSFileBytes);
  if (!read) return {0, read.Err()};
  const std::vector<uint8_t>& bytes = read->Content;
  return {0, ApplyLogoText(caller, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))};
}

}  // namespace kestrodyn::logo
