// Action names, indexed by value.
#include "clientperipherals/control_action.h"

#include <array>

namespace kestrodyn::clientperipherals {

namespace {

// String finds a name by the action's value less one, so this table must keep the enum's order and
// length. An action added to the enum alone reads as "Unknown", while a name removed without
// shrinking the array leaves a null pointer at its end.
constexpr std::array<const char*, 29> kNames = {
    "None",
    "PressPaddleButton0",
    "PressPaddleButton1",
    "PressPaddleButton2",
    "PressPaddleButton3",
    "ReleasePaddleButton0",
    "ReleasePaddleButton1",
    "ReleasePaddleButton2",
    "ReleasePaddleButton3",
    "DecreasePaddle0",
    "DecreasePaddle1",
    "DecreasePaddle2",
    "DecreasePaddle3",
    "IncreasePaddle0",
    "IncreasePaddle1",
    "IncreasePaddle2",
    "IncreasePaddle3",
    "ValuePaddle0",
    "ValuePaddle1",
    "ValuePaddle2",
    "ValuePaddle3",
    "ModValuePaddle0",
    "ModValuePaddle1",
    "ModValuePaddle2",
    "ModValuePaddle3",
    "GameStart",
    "GameSelect",
    "GameBack",
    "GameAccept",
};

}  // namespace

std::string String(ControlAction a) {
  // None is 1 and gives index 0, GameAccept is 29 and gives 28; a value of 0 gives -1 and is
  // refused below.
  const int i = static_cast<int>(a) - 1;
  if (i < 0 || i >= static_cast<int>(kNames.size())) return "Unknown";
  return kNames[static_cast<size_t>(i)];
}

}  // namespace kestrodyn::clientperipherals
