// What the camera commands share: the slot's camera records as views over their words, the camera the slot's
// camera-configure cell selects, and the frame of the commands that steer it (count check, values, result).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/dialect/core_function.h"

namespace kestrodyn::interfaces {
class Interpretable;
}
namespace kestrodyn::types {
class PerspCameraData;
}

namespace kestrodyn::plus {

// The record of 40 words at the offset of the slot's area.
types::PerspCameraData CameraAt(interfaces::Interpretable& ent, int64_t slot, int offset);
// The graphics camera the slot's camera-configure cell names. The cell is a word any program can poke, so it is
// read as a camera 0 to 7 (the non-negative remainder): the record never lies outside the camera area.
types::PerspCameraData SelectedCamera(interfaces::Interpretable& ent);
// n reduced to a camera 0 to 7, also for a negative n.
int CameraNumber(int64_t n);

// A command on the selected camera: after the count check it hands the camera to Apply, which takes its values
// from Stack first to last; then it leaves NUMBER 1 when done is set, else nothing.
class CameraCommand : public dialect::CoreFunction {
 public:
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return std::vector(count_, type_); }

 protected:
  CameraCommand(const char* name, int count, types::TokenType type, bool done);
  virtual void Apply(types::PerspCameraData& camera) = 0;
  // The next value, as a number.
  double Next();

 private:
  int count_;
  types::TokenType type_;
  bool done_;
};

}  // namespace kestrodyn::plus
