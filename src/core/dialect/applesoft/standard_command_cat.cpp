// CAT: sets up the catalog panel on the first call and reopens it, as it was left, on every later one.
#include "core/dialect/applesoft/standard_command_cat.h"

#include <chrono>

#include "core/editor/file_catalog.h"
#include "core/editor/view_guard.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"
#include "files/file_meta.h"
#include "runestring/rune_string.h"

namespace kestrodyn::applesoft {

StandardCommandCAT::StandardCommandCAT() = default;
StandardCommandCAT::~StandardCommandCAT() = default;

std::string StandardCommandCAT::CleanPath(std::string path) {
  while (path.size() > 1 && path.ends_with("//")) {
    std::string single;
    for (size_t i = 0; i < path.size(); i++)
      if (!(path[i] == '/' && i + 1 < path.size() && path[i + 1] == '/')) single += path[i];
    path = single;
  }
  return path;
}

std::pair<int64_t, Error> StandardCommandCAT::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                      interfaces::Interpretable& caller,
                                                      const types::TokenList& tokens, std::shared_ptr<types::Algorithm>,
                                                      types::CodeRef) {
  caller.SetBuffer(runestring::RuneString{});
  std::string pattern = files::GetPatternAll();
  const std::string path = CleanPath(caller.GetWorkDir());
  if (tokens.Size() > 0) {
    if (types::TokenPtr r = caller.ParseTokensForResult(tokens)) pattern = r->Content;
  }
  if (!filepanel) {
    filepanel = std::make_unique<editor::FileCatalog>(caller, editor::FileCatalogSettings{
                                                                  .BootstrapDisk = false,
                                                                  .Pattern = pattern,
                                                                  .Title = "RareRadu File Manager",
                                                                  .Path = path,
                                                                  .DiskExtensions = files::GetExtensionsDisk(),
                                                                  .HidePaths = {"system", "FILECACHE"},
                                                              });
    filepanel->RepeatStart = std::chrono::seconds(1);
    filepanel->RepeatInterval = std::chrono::milliseconds(100);
  }
  // The slot's interpreter of this call: the one of an earlier call may be gone since.
  filepanel->Int = &caller;
  // The catalog takes the screen itself; the guard holds the meta keys off until it is left, however.
  editor::ViewGuard guard(caller, {.metaOff = true, .monitor = false, .ignoreSpecial = false});
  lastindex = filepanel->Do(lastindex).first;
  return {0, {}};
}

}  // namespace kestrodyn::applesoft
