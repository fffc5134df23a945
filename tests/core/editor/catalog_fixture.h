// The editor fixture with a file catalog of the launcher's settings on its slot, the slot's boot settings cleared
// before and after, and helpers that read the catalog's screen on the monitor layer while it runs.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/editor/file_catalog.h"
#include "core/hardware/diskii_functions.h"
#include "core/memory/key_codes.h"
#include "editor_fixture.h"

namespace kestrodyn::editor::testing {

class CatalogFixture : public EditorFixture {
 protected:
  CatalogFixture() { ClearBootSettings(); }
  ~CatalogFixture() override {
    cat.reset();
    ClearBootSettings();
  }
  static void ClearBootSettings() {
    settings::PureBootVolume[0].Set("");
    settings::PureBootVolume2[0].Set("");
    settings::PureBootVolumeWP[0] = false;
    settings::PureBootVolumeWP2[0] = false;
    settings::PBState[0] = false;
    settings::SlotZPEmu[0] = false;
  }

  // Reads the screen once a key has been handled and the listing drawn again.
  void Look(std::function<void()> check) {
    Key(memory::key::Left);
    Then(std::move(check));
  }
  std::vector<std::string> Moni() { return Rows("MONI"); }
  // The rows of the listing: the title bar and footer left out, trailing empty rows dropped.
  std::vector<std::string> Listed() {
    std::vector<std::string> rows = Moni();
    rows.erase(rows.begin() + 46, rows.end());
    rows.erase(rows.begin());
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    return rows;
  }
  // Moves the listing's cursor onto the entry of that name.
  void Select(const std::string& name) {
    Then([this, name] {
      auto lock = cat->edit->Lock();
      for (size_t i = 0; i < cat->recs.size(); i++)
        if (cat->recs[i].Name == name) {
          cat->edit->GotoLine(static_cast<int64_t>(i));
          return;
        }
      ADD_FAILURE() << "no entry " << name;
    });
  }
  hardware::HardwareHost& Host() { return *ent; }

  std::unique_ptr<FileCatalog> cat = std::make_unique<FileCatalog>(*ent, FileCatalog::LauncherSettings());
};

}  // namespace kestrodyn::editor::testing
