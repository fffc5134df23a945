// Game controllers reduced to change events: a button went up or down, an axis moved.
//
//   std::vector<Controller> cs = EnumerateControllers();   // joysticks 0-14 present now
//   for (Controller& c : cs)
//     for (const ControllerEvent& e : c.GetEvents()) ...   // changes since the last poll
//
// The joystick is reached through a JoystickSource, so tests drive a fake one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kestrodyn::vantor {

using Joystick = int;

enum class ControllerEventType : int { Button = 1, Axis = 2 };

struct ControllerEvent {
  ControllerEventType Type = ControllerEventType::Button;
  Joystick ID = 0;
  int Index = 0;
  float Value = 0;
  bool Pressed = false;
};

// What the window system tells of one joystick. Reads fill the vectors (empty when absent).
class JoystickSource {
 public:
  virtual ~JoystickSource() = default;
  virtual bool Present(Joystick id) = 0;
  virtual std::string Name(Joystick id) = 0;
  virtual void Buttons(Joystick id, std::vector<uint8_t>& out) = 0;
  virtual void Axes(Joystick id, std::vector<float>& out) = 0;
};

// GLFW's joysticks; GLFW must be initialised before any read.
JoystickSource& GLFWJoysticks();

class Controller {
 public:
  Controller(Joystick id, std::string name, JoystickSource* source);

  // The changes since the previous poll: axes first, then buttons, each in index order. A poll
  // whose button or axis count differs from the last one yields nothing and starts afresh.
  std::vector<ControllerEvent> GetEvents();
  // Both keep what they read as the last state.
  bool ButtonPressed(int id);
  float AxisValue(int index);

  Joystick ID = 0;
  std::string Name;
  std::vector<uint8_t> lastButton;
  std::vector<float> lastAxisValues;

 private:
  JoystickSource* source_;  // not owned; outlives the controller
  std::vector<uint8_t> buttons_;
  std::vector<float> axes_;
};

// Every joystick index 0 to 14 present now, in index order.
std::vector<Controller> EnumerateControllers(JoystickSource& source = GLFWJoysticks());

}  // namespace kestrodyn::vantor
