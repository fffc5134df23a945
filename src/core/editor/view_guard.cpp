// The full-screen views' scope guard: what a view takes of its slot's screen state, and giving it back.
#include "core/editor/view_guard.h"

#include "core/hardware/apple2helpers/osd.h"
#include "core/interfaces/interpretable.h"
#include "core/settings/settings.h"

namespace kestrodyn::editor {

ViewGuard::ViewGuard(interfaces::Interpretable& ent, ViewGuardOptions options) : ent_(ent), options_(options) {
  if (options_.metaOff) settings::DisableMetaMode.store(true, std::memory_order_relaxed);
  if (options_.monitor) apple2helpers::MonitorPanel(ent_, true);
  if (options_.ignoreSpecial) ent_.SetIgnoreSpecial(true);
}

ViewGuard::~ViewGuard() { Release(); }

void ViewGuard::Release() noexcept {
  if (!held_) return;
  held_ = false;
  // Each part is given back even when an earlier one throws: a meta mode left off would hold every slot's keys.
  if (options_.ignoreSpecial) ent_.SetIgnoreSpecial(false);
  if (options_.monitor) {
    try {
      apple2helpers::MonitorPanel(ent_, false);
    } catch (...) {
    }
  }
  if (options_.metaOff) settings::DisableMetaMode.store(false, std::memory_order_relaxed);
}

}  // namespace kestrodyn::editor
