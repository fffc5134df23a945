// The text screen's colour and shade settings.
#include "core/dialect/plus/text_setting.h"

#include "core/dialect/plus/support.h"

namespace kestrodyn::plus {

// Construction fixes the setter and mask; each call lets the base class take the parameters, runs
// the setter unless Query is set, then pushes 0.
TextSetting::TextSetting(const char* name, const char* fallback, Setter set, uint64_t mask) : set_(set), mask_(mask) {
  Name = name;
  Named(*this, {{"color", types::NewToken(types::TokenType::INTEGER, fallback)}});
  Stack->Open = true;
}

Error TextSetting::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  interfaces::Interpretable* ent = GetEntity();
  // A negative number wraps before the mask: -1 with mask 15 hands over 15.
  if (ent && !Query) set_(*ent, static_cast<uint64_t>(Value(*this, "color")->AsInteger()) & mask_);
  PushNumber(*this, 0);
  return {};
}

}  // namespace kestrodyn::plus
