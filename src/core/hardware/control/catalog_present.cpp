// The launcher of the slots' catalogs: one catalog a slot, kept for the process, with the index it last gave.
#include "core/hardware/control/catalog_present.h"

#include <array>
#include <memory>
#include <mutex>

#include "core/editor/file_catalog.h"
#include "core/interfaces/interpretable.h"
#include "core/memory/memory_map.h"
#include "core/settings/settings.h"
#include "files/file_layer.h"

namespace kestrodyn::control {

namespace {

std::mutex panelsMu;  // the tables; each slot's entries are used by that slot's task only
std::array<std::unique_ptr<editor::FileCatalog>, settings::kSlots> filepanel;
std::array<int64_t, settings::kSlots> lastindex{};

}  // namespace

void CatalogPresent(interfaces::Interpretable& ent) {
  const int slot = static_cast<int>(((ent.GetMemIndex() % settings::kSlots) + settings::kSlots) % settings::kSlots);
  const std::shared_ptr<files::FileLayer> layer = files::Layer();
  struct Restore {
    interfaces::Interpretable& ent;
    int slot;
    std::shared_ptr<files::FileLayer> layer;
    bool eboot = settings::EBOOT.load(std::memory_order_relaxed);
    bool project = layer->Project.load(std::memory_order_relaxed);
    bool system = layer->System.load(std::memory_order_relaxed);
    ~Restore() {
      settings::DisableMetaMode = false;
      settings::EBOOT = eboot;
      layer->Project = project;
      layer->System = system;
      ent.GetMemoryMap().IntSetSlotInterrupt(slot, false);
    }
  } restore{.ent = ent, .slot = slot, .layer = layer};
  editor::FileCatalog* panel = nullptr;
  {
    const std::lock_guard lock(panelsMu);
    auto& kept = filepanel[static_cast<size_t>(slot)];
    if (!kept) kept = std::make_unique<editor::FileCatalog>(ent, editor::FileCatalog::LauncherSettings());
    // The slot's interpreter of this opening: an earlier one may be gone since.
    kept->Int = &ent;
    panel = kept.get();
  }
  settings::DisableMetaMode = true;
  int64_t& last = lastindex[static_cast<size_t>(slot)];
  last = panel->Do(last).first;
}

}  // namespace kestrodyn::control
