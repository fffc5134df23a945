#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "base/error.h"

namespace kestrodyn::types {

class VectorBuffer;

using TurtleCommandType = int64_t;
constexpr TurtleCommandType TurtleCmdClear = 0;
constexpr TurtleCommandType TurtleCmdHome = 1;
constexpr TurtleCommandType TurtleCmdPenUp = 2;
constexpr TurtleCommandType TurtleCmdPenDown = 3;
constexpr TurtleCommandType TurtleCmdForward = 4;
constexpr TurtleCommandType TurtleCmdBackward = 5;
constexpr TurtleCommandType TurtleCmdUp = 6;
constexpr TurtleCommandType TurtleCmdDown = 7;
constexpr TurtleCommandType TurtleCmdLeft = 8;
constexpr TurtleCommandType TurtleCmdRight = 9;
constexpr TurtleCommandType TurtleCmdRollLeft = 10;
constexpr TurtleCommandType TurtleCmdRollRight = 11;
constexpr TurtleCommandType TurtleCmdSetPenColor = 12;
constexpr TurtleCommandType TurtleCmdShow = 14;
constexpr TurtleCommandType TurtleCmdHide = 15;

struct TurtleCommand {
  TurtleCommandType Type = 0;
  float FValue = 0;    // a distance or an angle in degrees
  int32_t IValue = 0;  // a colour
};

enum class TurtleBoundsMode : int { Window = 0, Fence = 1, Wrap = 2 };

// Logo's three-dimensional turtle: commands are recorded on a track, and
// Render replays the whole track from the home pose into line vectors, adds
// the turtle's own picture and writes its buffer's block.
class Turtle {
 public:
  static constexpr uint32_t kDefaultPenColor = 23;
  // Leaves room for the six lines of the turtle's picture in a standard block.
  static constexpr size_t kMaxLines = 8185;

  explicit Turtle(VectorBuffer& vb);

  void AddCommand(TurtleCommandType type, float f, int32_t i) { Track.push_back({type, f, i}); }
  void Forward(float amount) { AddCommand(TurtleCmdForward, amount, 0); }
  void Backward(float amount) { AddCommand(TurtleCmdBackward, amount, 0); }
  void Left(float amount) { AddCommand(TurtleCmdLeft, amount, 0); }
  void Right(float amount) { AddCommand(TurtleCmdRight, amount, 0); }
  void RollLeft(float amount) { AddCommand(TurtleCmdRollLeft, amount, 0); }
  void RollRight(float amount) { AddCommand(TurtleCmdRollRight, amount, 0); }
  void Up(float amount) { AddCommand(TurtleCmdUp, amount, 0); }
  void Down(float amount) { AddCommand(TurtleCmdDown, amount, 0); }
  void SetPenColor(int32_t colour) { AddCommand(TurtleCmdSetPenColor, 0, colour); }
  void SetShow() { AddCommand(TurtleCmdShow, 0, 0); }
  void SetHide() { AddCommand(TurtleCmdHide, 0, 0); }
  void SetPenDown() { AddCommand(TurtleCmdPenDown, 0, 0); }
  void SetPenUp() { AddCommand(TurtleCmdPenUp, 0, 0); }
  void DoHome() { AddCommand(TurtleCmdHome, 0, 0); }

  // Replays the track; a failing command cuts the track before it and leaves
  // the block as the last successful render wrote it.
  Error Render();
  void SetBoundsMode(TurtleBoundsMode mode);
  void ClearScreen();
  void Reset() { SetHomePose(); }
  void Home();
  Error Move(double d);
  // Non-finite angles are refused.
  Error RotateLR(double a);
  Error RotateUD(double a);
  Error RotateRoll(double a);
  void RotateAxis(double a, const glm::dvec3& axis);
  void Clamp();
  glm::dvec3 GetRelativePoint(double a, double b, double c) const;
  void DrawTurtleVectors(double size);
  std::string String() const;
  // Absolute angles are not kept apart from the track; the Logo commands that
  // set them only re-render.
  void SetHeading(float) {}
  void SetPitch(float) {}
  void SetRoll(float) {}

  glm::dvec3 Position{0, 0, 0};
  glm::dvec3 ViewDir{0, 1, 0};
  glm::dvec3 UpDir{0, 0, -1};
  glm::dvec3 RightDir{1, 0, 0};
  double Heading = 0;
  double Pitch = 0;
  double Roll = 0;
  std::vector<TurtleCommand> Track;
  bool PenUp = false;
  bool PenErase = false;
  bool Hide = false;
  uint32_t PenColor = kDefaultPenColor;
  VectorBuffer& vb;
  TurtleBoundsMode BoundsMode = TurtleBoundsMode::Window;

 private:
  void SetHomePose();
  Error Turn(double a, const glm::dvec3& axis, double& total);
  Error Replay(const TurtleCommand& c);
  void AddLine(const glm::dvec3& from, const glm::dvec3& to, uint64_t colour);
};

std::unique_ptr<Turtle> NewTurtle(VectorBuffer& vb);

}  // namespace kestrodyn::types
