// The language switch into a child interpreter.
#include "core/dialect/shell/standard_command_dialect.h"

#include "core/dialect/token_classes.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interfaces/interpretable.h"
#include "core/interpreter/dialect_registry.h"
#include "core/types/packed_char.h"
#include "core/types/text_buffer.h"

namespace kestrodyn::shell {

namespace {

// The profile reload adopts the screen in memory while this is held.
struct WarmStartScope {
  WarmStartScope() { types::WarmStart.store(true, std::memory_order_relaxed); }
  ~WarmStartScope() { types::WarmStart.store(false, std::memory_order_relaxed); }
};

}  // namespace

std::pair<int64_t, Error> StandardCommandDIALECT::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                          interfaces::Interpretable& ent,
                                                          const types::TokenList& tokens,
                                                          std::shared_ptr<types::Algorithm>, types::CodeRef) {
  if (tokens.Size() == 0) return {0, Error("SYNTAX ERROR")};
  const std::string name = dialect::Lower(ent.TokenListAsString(tokens));
  // Checked before anything changes, so a bad name leaves no child behind.
  if (!interpreter::MakeDialect(name)) return {0, Error("INVALID DIALECT [" + name + "]")};

  apple2helpers::TextSaveScreen(ent);
  auto child = ent.NewChild(name);
  if (!child) return {0, Error("INVALID DIALECT [" + name + "]")};
  // NewChild has made the caller the child's parent; the caller learns of
  // its child here.
  ent.SetChild(child);
  apple2helpers::TEXT40(*child);
  apple2helpers::Attribute(*child, types::AttrNormal);
  if (Error err = child->Bootstrap(name, false)) {
    ent.SetChild(nullptr);
    return {0, err};
  }
  child->SetBuffer(runestring::RuneString{});
  Error err;
  {
    WarmStartScope warm;
    err = child->LoadSpec(ent.GetSpec());
  }
  return {0, err};
}

}  // namespace kestrodyn::shell
