// An Applesoft slot on the service double whose full-screen views are driven by a script of keys, mouse steps
// and checks, with readers of the monitor panel and of the screen state a view takes.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/hardware/apple2helpers/clipboard.h"
#include "core/settings/settings.h"
#include "core/types/text_buffer.h"
#include "service_fixture.h"
#include "support/key_script.h"

namespace kestrodyn::plus::testing {

class ViewsTest : public ServiceFixture {
 protected:
  ViewsTest() {
    script.scriptMap = mm.get();
    clock.onSleep = [this] { script.Feed(); };
  }
  ~ViewsTest() override {
    clock.onSleep = nullptr;
    apple2helpers::SetClipboardReader(nullptr);
    apple2helpers::SetClipboardWriter(nullptr);
    settings::DisableMetaMode = false;
  }

  void Then(std::function<void()> step) { script.Then(std::move(step)); }
  void Key(int64_t key) { script.Key(key); }
  void Keys(std::initializer_list<int64_t> keys) { script.Keys(keys); }
  void Typed(std::string_view text) { script.Type(text); }
  void Mouse(int x, int y, bool left) {
    Then([this, x, y, left] {
      mm->IntSetMouseX(0, static_cast<uint64_t>(x));
      mm->IntSetMouseY(0, static_cast<uint64_t>(y));
      mm->IntSetMouseButtons(0, left, false);
    });
  }
  // Runs the line with the script; true when the view ended by itself before the script ran out.
  bool RunView(const std::string& line) {
    Output(line);
    const bool ranOut = script.RanOut();
    const bool ended = script.steps.empty() && !ranOut;
    script.steps.clear();
    return ended;
  }
  // The monitor panel's rows, trailing blanks dropped.
  std::vector<std::string> Monitor() {
    types::TextBuffer& t = *apple2helpers::GETHUD(*ent, "MONI")->Control;
    std::vector<std::string> rows;
    for (int y = 0; y < types::TextBuffer::kRows; y += std::max(1, t.FontH())) {
      std::string row;
      for (int x = 0; x < types::TextBuffer::kColumns; x += std::max(1, t.FontW())) {
        auto r = t.RuneAt(x, y);
        const int c = r.Ok() ? *r : ' ';
        row += c >= 32 && c < 127 ? static_cast<char>(c) : '?';
      }
      rows.push_back(row.substr(0, row.find_last_not_of(' ') + 1));
    }
    return rows;
  }
  bool MonitorShows(const std::string& text) {
    for (const std::string& row : Monitor())
      if (row.find(text) != std::string::npos) return true;
    return false;
  }
  // DisableMetaMode, the monitor panel shown, the ignore-special flag.
  std::string ScreenState() {
    return std::string(settings::DisableMetaMode ? "meta off" : "meta on") +
           (apple2helpers::GETHUD(*ent, "MONI")->GetActive() ? ", monitor" : ", text") +
           (ent->IsIgnoreSpecial() ? ", ignore special" : "");
  }
  void Login() { ASSERT_EQ(Output("@auth.login{\"ann\",\"pw\",900,\"S$\"}"), "Ok"); }
  filerecord::BugReport Kept(size_t i) { return svc.Reports().at(i); }

  ::kestrodyn::testing::KeyScript script;
};

}  // namespace kestrodyn::plus::testing
