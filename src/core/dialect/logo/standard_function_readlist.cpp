// READLIST.
#include "core/dialect/logo/standard_function_readlist.h"

#include <string>
#include <vector>

#include "core/dialect/logo/device_support.h"
#include "core/dialect/logo/values.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"
#include "runestring/rune_string.h"

namespace kestrodyn::logo {

Error StandardFunctionREADLIST::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  std::vector<types::TokenPtr> items;
  interfaces::Interpretable* ent = GetEntity();
  if (auto dialect = ent ? ent->GetDialect() : nullptr) {
    const std::string line = ReadTypedLine(*ent);
    if (types::TokenListPtr tl = dialect->Tokenize(runestring::Cast(line))) items = tl->Content.ToVector();
    // What the line reads as stays a word at the top, a number or a command name included.
    for (const types::TokenPtr& t : items)
      if (!IsList(*t)) t->Type = types::TokenType::WORD;
  }
  Stack->Push(NewList(std::move(items)));
  return {};
}

}  // namespace kestrodyn::logo
