// Slot 0 of a fresh memory map running Applesoft on a scripted clock, in the 80 x 48 text mode, with a home folder
// of the test's own: the editor, the catalog and the help browser run on it as on a real slot. Each sleep of the
// tools' waits, when the key buffer is empty, plays the next step of a script (a key, a mouse move, a check); a
// script that has run out ends the tool through the slot's restart cell, so no test can hang.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/clock.h"
#include "core/dialect/applesoft/dialect_applesoft.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/hardware/apple2helpers/clipboard.h"
#include "core/interpreter/dialect_registry.h"
#include "core/interpreter/interpreter.h"
#include "core/memory/memory_map.h"
#include "core/settings/settings.h"
#include "core/types/packed_char.h"
#include "core/types/text_buffer.h"
#include "files/file_layer.h"
#include "hardware/test_host.h"
#include "support/assert_ok.h"
#include "support/key_script.h"
#include "utils/files.h"
#include "utils/utf8.h"

namespace kestrodyn::editor::testing {

// Time moves by what the test's own thread sleeps; another thread's sleep (a key-repeat task) waits a moment of
// real time and leaves the clock alone.
class ScriptClock final : public Clock {
 public:
  int64_t NowNanos() override { return now.load(); }
  void Sleep(std::chrono::nanoseconds d) override {
    if (std::this_thread::get_id() != owner) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      return;
    }
    now.fetch_add(d.count());
    sleeps++;
    if (onSleep) onSleep();
  }
  std::atomic<int64_t> now{1'700'000'000'000'000'000};
  int64_t sleeps = 0;
  std::function<void()> onSleep;
  const std::thread::id owner = std::this_thread::get_id();
};

class EditorFixture : public ::testing::Test, protected kestrodyn::testing::KeyScript {
 protected:
  EditorFixture() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    home = std::filesystem::path(::testing::TempDir()) /
           ("editor_" + std::string(info->test_suite_name()) + "_" + std::string(info->name()));
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home / "Kestrodyn");
    if (const char* old = std::getenv("HOME")) oldHome = old;
    setenv("HOME", home.c_str(), 1);
    files::SetLayer(std::make_shared<files::FileLayer>(files::FileLayer::Options{.home = home.string()}));
    apple2helpers::SetClock(clock);
    interpreter::RegisterDialect("fp", [] { return applesoft::NewDialectApplesoft(); });
    mm = memory::NewMemoryMap();
    auto made = interpreter::NewInterpreter("main", applesoft::NewDialectApplesoft(), nullptr, *mm, 0, "apple2.yaml",
                                            &clock);
    EXPECT_OK(made);
    ent = *made;
    ent->Zero(true);
    ent->ScreenReset();
    apple2helpers::TEXTMAX(*ent);
    scriptMap = mm.get();
    clock.onSleep = [this] { Feed(); };
  }
  ~EditorFixture() override {
    clock.onSleep = nullptr;
    // The selection is the process's, not the map's.
    if (apple2helpers::TextSelect(0) != "TEXT") apple2helpers::SelectHUD(*ent, "TEXT");
    ent.reset();
    interpreter::RegisterDialect("fp", nullptr);
    files::SetLayer(nullptr);
    apple2helpers::SetClock(SystemClock());
    apple2helpers::SetClipboardReader(nullptr);
    apple2helpers::SetClipboardWriter(nullptr);
    settings::DisableMetaMode = false;
    if (oldHome.empty()) {
      unsetenv("HOME");
    } else {
      setenv("HOME", oldHome.c_str(), 1);
    }
    std::filesystem::remove_all(home);
  }

  void Mouse(int x, int y, bool left = false) {
    Then([this, x, y, left] {
      mm->IntSetMouseX(0, static_cast<uint64_t>(x));
      mm->IntSetMouseY(0, static_cast<uint64_t>(y));
      mm->IntSetMouseButtons(0, left, false);
    });
  }

  // The screen of a text layer ("" for the selected one), row by row in characters of its size, trailing blanks
  // dropped; characters other than printable ASCII read as '?'.
  types::TextBuffer& Layer(const std::string& id = "") {
    return id.empty() ? apple2helpers::TEXT(*ent) : *apple2helpers::GETHUD(*ent, id)->Control;
  }
  std::string Row(int y, const std::string& id = "") {
    const types::TextBuffer& t = Layer(id);
    std::string row;
    for (int x = 0; x < types::TextBuffer::kColumns; x += std::max(1, t.FontW())) {
      auto r = t.RuneAt(x, y);
      const int c = r.Ok() ? *r : ' ';
      row += c >= 32 && c < 127 ? static_cast<char>(c) : '?';
    }
    return row.substr(0, row.find_last_not_of(' ') + 1);
  }
  std::vector<std::string> Rows(const std::string& id = "") {
    std::vector<std::string> rows;
    const int step = std::max(1, Layer(id).FontH());
    for (int y = 0; y < types::TextBuffer::kRows; y += step) rows.push_back(Row(y, id));
    return rows;
  }
  // How often the text occurs on the screen.
  int Shown(const std::string& text, const std::string& id = "") {
    int n = 0;
    for (const std::string& row : Rows(id))
      for (size_t at = row.find(text); at != std::string::npos; at = row.find(text, at + 1)) n++;
    return n;
  }
  types::PackedChar CellAt(int x, int y, const std::string& id = "") {
    return types::decodePackedCharLegacy(Layer(id).GetValueXY(x, y));
  }
  // A file under the user folder (the local volume).
  void WriteFile(const std::string& rel, const std::string& content) {
    const auto p = home / "Kestrodyn" / rel;
    std::filesystem::create_directories(p.parent_path());
    ASSERT_OK(utils::WriteBinaryFile(p.string(), std::vector<uint8_t>(content.begin(), content.end())));
  }

  std::filesystem::path home;
  std::string oldHome;
  ScriptClock clock;
  hardware::testing::TestRoms roms;
  std::unique_ptr<memory::MemoryMap> mm;
  std::shared_ptr<interpreter::Interpreter> ent;
};

}  // namespace kestrodyn::editor::testing
