// What a controller event does: press or release a paddle button, nudge or set a paddle, or
// one of the game keys.
#pragma once

#include <string>

namespace kestrodyn::clientperipherals {

enum class ControlAction : int {
  None = 1,
  PressPaddleButton0,
  PressPaddleButton1,
  PressPaddleButton2,
  PressPaddleButton3,
  ReleasePaddleButton0,
  ReleasePaddleButton1,
  ReleasePaddleButton2,
  ReleasePaddleButton3,
  DecreasePaddle0,
  DecreasePaddle1,
  DecreasePaddle2,
  DecreasePaddle3,
  IncreasePaddle0,
  IncreasePaddle1,
  IncreasePaddle2,
  IncreasePaddle3,
  ValuePaddle0,
  ValuePaddle1,
  ValuePaddle2,
  ValuePaddle3,
  ModValuePaddle0,
  ModValuePaddle1,
  ModValuePaddle2,
  ModValuePaddle3,
  GameStart,
  GameSelect,
  GameBack,
  GameAccept,
};

// The action's name, "Unknown" for a value outside the list.
std::string String(ControlAction a);

}  // namespace kestrodyn::clientperipherals
