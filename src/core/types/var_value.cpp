// A shared variable's value read from its queue and assigned, now or queued.
#include "core/types/var_value.h"

namespace kestrodyn::types {

std::string VarValue::GetValue() {
  if (!Content.empty()) {
    Value = std::move(Content.front().Value);
    Published = Content.front().Published;
    Content.pop_front();
  }
  return Value;
}

void VarValue::Assign(const std::string& text, bool stacked) {
  if (stacked) {
    AssignStacked(text);
    return;
  }
  Value = text;
  Published = false;
}

}  // namespace kestrodyn::types
