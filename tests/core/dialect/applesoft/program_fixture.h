// The statement fixture with stored programs run to their end and keys fed to the keyboard register one at a time
// whenever a statement sleeps waiting for one.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "statement_fixture.h"

namespace kestrodyn::applesoft::testing {

class ProgramFixture : public StatementFixture {
 protected:
  ProgramFixture() {
    clock.onSleep = [this] {
      sleeps++;
      if (!keys.empty() && mm->KeyBufferSize(0) == 0) {
        mm->KeyBufferAdd(0, keys.front());
        keys.pop_front();
        idle = 0;
      } else if (keys.empty() && ++idle > 1000) {
        // A statement still waiting once the keys have run out is let go, so a failing test ends.
        starved = true;
        mm->IntSetSlotInterrupt(0, true);
      }
    };
  }

  // Stores the lines, clears the screen and runs the program to its end; the screen rows joined by "|".
  std::string RunProgram(const std::vector<std::string>& lines) {
    ent->Clear();
    for (const auto& l : lines) Type(l);
    Home();
    ent->Run(false);
    Drive();
    return Released(ScreenText());
  }
  // What the line prints on a cleared screen, rows joined by "|".
  std::string Say(const std::string& line) { return Released(Output(line)); }
  std::string Released(std::string text) {
    if (starved) text += " (starved)";
    starved = false;
    idle = 0;
    mm->IntSetSlotInterrupt(0, false);
    return text;
  }
  std::string ScreenText() {
    std::string out;
    for (const auto& r : Screen()) out += (out.empty() ? "" : "|") + r;
    return out;
  }
  void Keys(const std::string& text) {
    for (const char c : text) keys.push_back(static_cast<unsigned char>(c));
  }

  std::deque<uint64_t> keys;
  int sleeps = 0;
  int idle = 0;
  bool starved = false;
};

}  // namespace kestrodyn::applesoft::testing
