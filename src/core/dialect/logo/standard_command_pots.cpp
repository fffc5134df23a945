// POTS lists command procedures only, in alphabetical order; reporters never appear.
#include "core/dialect/logo/standard_command_pots.h"

#include <algorithm>

#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::logo {

// Fetches the dialect's public command names, sorts them and prints one to a line through the
// caller.
std::pair<int64_t, Error> StandardCommandPOTS::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                       interfaces::Interpretable& caller, const types::TokenList&,
                                                       std::shared_ptr<types::Algorithm>, types::CodeRef) {
  auto names = caller.GetDialect()->GetPublicDynamicCommands();
  // The sort works on a local copy, so the dialect's own order is untouched; it compares bytes,
  // which puts "B" before "a".
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) caller.PutStr(name + "\r\n");
  return {0, {}};
}

}  // namespace kestrodyn::logo
