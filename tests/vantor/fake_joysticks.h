// A joystick source whose joysticks and readings the test sets.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "vantor/controller.h"

namespace kestrodyn::vantor::testing {

// Joysticks whose readings the test sets.
class FakeJoysticks final : public JoystickSource {
 public:
  struct Pad {
    std::string name = "";
    std::vector<uint8_t> buttons = {};
    std::vector<float> axes = {};
  };
  bool Present(Joystick id) override {
    ++presentCalls[id];
    return pads.count(id) != 0;
  }
  std::string Name(Joystick id) override { return pads.at(id).name; }
  void Buttons(Joystick id, std::vector<uint8_t>& out) override { out = pads.at(id).buttons; }
  void Axes(Joystick id, std::vector<float>& out) override { out = pads.at(id).axes; }

  std::map<Joystick, Pad> pads;
  std::map<Joystick, int> presentCalls;
};

}  // namespace kestrodyn::vantor::testing
