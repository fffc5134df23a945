// Integer BASIC statements run as a user runs them: lines typed at the prompt, a program stored and RUN, the slot
// driven until it is idle, the screen and the variables read back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "appleinteger_fixture.h"
#include "core/dialect/reported.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/types/entity_state.h"
#include "core/types/var_manager.h"
#include "core/types/variable.h"

namespace kestrodyn::appleinteger::testing {

class StatementRunTest : public AppleIntegerTest {
 protected:
  // Types the line and runs what it starts until the slot is idle, each statement's wait let pass; false when the
  // limit of statements was reached first.
  bool Type(const std::string& line, int limit = 20000) {
    ent().Parse(line);
    return Drive(limit);
  }
  bool Drive(int limit = 20000) {
    for (int n = 0; n < limit; ++n) {
      const auto s = ent().GetState();
      if (s != types::EntityState::RUNNING && s != types::EntityState::RUNNING_INTERACTIVE) return true;
      if (const int64_t until = ent().GetWaitUntil().time_since_epoch().count(); clock.now < until) clock.now = until;
      if (s == types::EntityState::RUNNING)
        ent().RunStatement();
      else
        ent().RunStatementDirect();
    }
    return false;
  }
  void Home() {
    apple2helpers::Clearscreen(ent());
    apple2helpers::Gotoxy(ent(), 0, 0);
  }
  // The screen's rows after the lines are typed on a cleared screen, joined by "|", empty rows left out.
  std::string Output(const std::vector<std::string>& lines) {
    Home();
    for (const auto& l : lines) Type(l);
    return Screen();
  }
  std::string Screen() {
    std::string out;
    for (int y = 0; y < 24; ++y) {
      const std::string row = Row(y);
      if (!row.empty()) out += (out.empty() ? "" : "|") + row;
    }
    return out;
  }
  // The scalar's text, or the element's; "?" when the store has no such variable.
  std::string Var(const std::string& name, std::vector<int64_t> indices = {}) {
    auto local = ent().GetLocal();
    if (!local || !local->Exists(name)) return "?";
    auto v = local->Get(name);
    auto text = indices.empty() ? v->GetContentScalar() : v->GetContentByIndex(10, 65535, indices);
    return text ? *text : "!" + text.Err().Text();
  }
  // The text of the last error shown, past the marker of one already shown.
  std::string LastError() {
    for (auto it = dialect->reported.rbegin(); it != dialect->reported.rend(); ++it)
      if (*it != dialect::Reported().Text()) return *it;
    return "";
  }
};

}  // namespace kestrodyn::appleinteger::testing
