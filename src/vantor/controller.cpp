// Controller polling and the GLFW joystick source.
#include "vantor/controller.h"

#include <GLFW/glfw3.h>

#include <utility>

#include "log/klog.h"

namespace kestrodyn::vantor {

namespace {

constexpr int kJoysticks = 15;
// GLFW reports a few dozen at most; a larger count is not a joystick we can trust.
constexpr int kMaxInputs = 1024;

class GLFWSource final : public JoystickSource {
 public:
  bool Present(Joystick id) override { return glfwJoystickPresent(id) == GLFW_TRUE; }
  std::string Name(Joystick id) override {
    const char* n = glfwGetJoystickName(id);
    // GLFW gives null for an absent joystick, and a std::string must not be built from a null
    // pointer.
    return n != nullptr ? n : "";
  }
  void Buttons(Joystick id, std::vector<uint8_t>& out) override {
    int count = 0;
    const unsigned char* b = glfwGetJoystickButtons(id, &count);
    // With count forced to 0 the assign below copies an empty range, which is valid even for a
    // null pointer, so out ends up empty instead of keeping the previous reading.
    if (b == nullptr || count < 0 || count > kMaxInputs) count = 0;
    out.assign(b, b + count);
  }
  void Axes(Joystick id, std::vector<float>& out) override {
    int count = 0;
    const float* a = glfwGetJoystickAxes(id, &count);
    if (a == nullptr || count < 0 || count > kMaxInputs) count = 0;
    out.assign(a, a + count);
  }
};

}  // namespace

JoystickSource& GLFWJoysticks() {
  // One source for the whole process, built on first use, so the pointers that controllers keep to
  // it stay valid as long as it lives.
  static GLFWSource source;
  return source;
}

Controller::Controller(Joystick id, std::string name, JoystickSource* source)
    : ID(id), Name(std::move(name)), source_(source) {}

// Reads the present state into buttons_ and axes_ and compares it index by index with the last
// state. On the first poll the last state is still empty, so a pad with 6 axes gives no events
// instead of 6 false ones.
std::vector<ControllerEvent> Controller::GetEvents() {
  source_->Buttons(ID, buttons_);
  source_->Axes(ID, axes_);
  std::vector<ControllerEvent> events;
  if (buttons_.size() == lastButton.size() && axes_.size() == lastAxisValues.size()) {
    for (size_t i = 0; i < axes_.size(); ++i) {
      // Written so that a NaN always counts as a change.
      if (!(axes_[i] == lastAxisValues[i]))
        events.push_back({.Type = ControllerEventType::Axis, .ID = ID, .Index = static_cast<int>(i), .Value = axes_[i]});
    }
    for (size_t i = 0; i < buttons_.size(); ++i) {
      // Any change of value makes an event, but Pressed is true only when the new value is exactly
      // 1.
      if (buttons_[i] != lastButton[i])
        events.push_back(
            {.Type = ControllerEventType::Button, .ID = ID, .Index = static_cast<int>(i), .Pressed = buttons_[i] == 1});
    }
  }
  // Swapped even when the counts differed, so that the next poll has a matching baseline. The old
  // vectors become the scratch space of that poll and their storage is reused.
  std::swap(lastButton, buttons_);
  std::swap(lastAxisValues, axes_);
  return events;
}

bool Controller::ButtonPressed(int id) {
  // This overwrites the baseline of GetEvents, so a change first seen here is not reported as an
  // event later.
  source_->Buttons(ID, lastButton);
  return id >= 0 && static_cast<size_t>(id) < lastButton.size() && lastButton[static_cast<size_t>(id)] == 1;
}

float Controller::AxisValue(int index) {
  source_->Axes(ID, lastAxisValues);
  // An axis the joystick lacks reads as 0, the same as a centred one.
  if (index < 0 || static_cast<size_t>(index) >= lastAxisValues.size()) return 0;
  return lastAxisValues[static_cast<size_t>(index)];
}

std::vector<Controller> EnumerateControllers(JoystickSource& source) {
  std::vector<Controller> out;
  for (Joystick j = 0; j < kJoysticks; ++j) {
    if (!source.Present(j)) continue;
    out.emplace_back(j, source.Name(j), &source);
    klog::Printf("Controller: %v\n", out.back().Name);
  }
  return out;
}

}  // namespace kestrodyn::vantor
