// LANG name.
#include "core/dialect/applesoft/standard_command_dialect.h"

#include <string>
#include <vector>

#include "core/dialect/token_classes.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interfaces/interpretable.h"
#include "core/interpreter/dialect_registry.h"

namespace kestrodyn::applesoft {

std::pair<int64_t, Error> StandardCommandDIALECT::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                          interfaces::Interpretable& caller,
                                                          const types::TokenList& tokens,
                                                          std::shared_ptr<types::Algorithm>, types::CodeRef) {
  if (tokens.Size() == 0) return {0, Error("SYNTAX ERROR")};
  const std::string name = dialect::Lower(caller.TokenListAsString(tokens));
  // The two mode words are the switch's own to map; any other name must be a language before the screen goes.
  if (name != "classic" && name != "plus" && !interpreter::MakeDialect(name)) {
    // The names that would have worked, as LANG takes them.
    const std::vector<std::string> known = interpreter::DialectNames();
    std::string names;
    for (size_t i = 0; i < known.size(); ++i)
      names += (i == 0 ? "" : i + 1 == known.size() ? " OR " : ", ") + dialect::Upper(known[i]);
    return {0, Error("INVALID DIALECT [" + name + "]: USE " + names)};
  }
  apple2helpers::Attribute(caller, types::AttrNormal);
  apple2helpers::Clearscreen(caller);
  apple2helpers::Gotoxy(caller, 0, 0);
  if (Error err = caller.Bootstrap(name, false)) return {0, err};
  caller.SetBuffer(runestring::RuneString{});
  return {0, {}};
}

}  // namespace kestrodyn::applesoft
