// Turtle: Logo's three-dimensional turtle, its track of commands replayed into a vector buffer, incrementally
// while the track only grows.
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
// Render brings the turtle and its buffer's list to what replaying the whole
// track from the home pose gives, adds the turtle's own picture and writes
// its buffer's block.
//
// Render keeps what it replayed: the pose, the lines and how much of the
// block holds them. While the track has only grown since, and nobody else
// has rebuilt or written the buffer's list, it replays only the new entries
// and writes the block's changed tail. Track may be changed other than by
// appending only through ClearScreen, or followed by Invalidate. A block
// whose count word or last written line was changed by someone else is
// compared whole; a word poked into an earlier line stays until the next
// whole replay.
class Turtle {
 public:
  static constexpr uint32_t kDefaultPenColor = 23;
  // Leaves room for the six lines of the turtle's picture in a standard block.
  static constexpr size_t kMaxLines = 8185;
  // A track beyond this would cost a replay of seconds and memory without end.
  static constexpr size_t kMaxCommands = 1'000'000;

  explicit Turtle(VectorBuffer& vb);

  // "TOO MANY TURTLE COMMANDS", with nothing recorded, once the track is full.
  Error AddCommand(TurtleCommandType type, float f, int32_t i);
  Error Forward(float amount) { return AddCommand(TurtleCmdForward, amount, 0); }
  Error Backward(float amount) { return AddCommand(TurtleCmdBackward, amount, 0); }
  Error Left(float amount) { return AddCommand(TurtleCmdLeft, amount, 0); }
  Error Right(float amount) { return AddCommand(TurtleCmdRight, amount, 0); }
  Error RollLeft(float amount) { return AddCommand(TurtleCmdRollLeft, amount, 0); }
  Error RollRight(float amount) { return AddCommand(TurtleCmdRollRight, amount, 0); }
  Error Up(float amount) { return AddCommand(TurtleCmdUp, amount, 0); }
  Error Down(float amount) { return AddCommand(TurtleCmdDown, amount, 0); }
  Error SetPenColor(int32_t colour) { return AddCommand(TurtleCmdSetPenColor, 0, colour); }
  Error SetShow() { return AddCommand(TurtleCmdShow, 0, 0); }
  Error SetHide() { return AddCommand(TurtleCmdHide, 0, 0); }
  Error SetPenDown() { return AddCommand(TurtleCmdPenDown, 0, 0); }
  Error SetPenUp() { return AddCommand(TurtleCmdPenUp, 0, 0); }
  Error DoHome() { return AddCommand(TurtleCmdHome, 0, 0); }

  // Replays the track; a failing command cuts the track before it and leaves
  // the block as the last successful render wrote it.
  Error Render();
  // The next render replays the whole track and compares the whole block.
  void Invalidate() { kept_ = false; }
  void SetBoundsMode(TurtleBoundsMode mode);
  void ClearScreen();
  void Reset() { SetHomePose(); }
  void Home();
  // A move the fence refuses leaves the turtle where it was.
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
  // set them record the turn that reaches them.
  void SetHeading(float) {}
  void SetPitch(float) {}
  void SetRoll(float) {}

  // The pose fields are what the last render left; a field written between
  // renders (SETPOS) stands until the next one, which starts from its own.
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
  struct Pose {
    glm::dvec3 Position, ViewDir, UpDir, RightDir;
    double Heading, Pitch, Roll;
    bool PenUp, Hide;
    uint32_t PenColor;
  };

  void SetHomePose();
  Error Turn(double a, const glm::dvec3& axis, double& total);
  Error Replay(const TurtleCommand& c);
  void AddLine(const glm::dvec3& from, const glm::dvec3& to, uint64_t colour);
  // Whether the kept replay still stands for the track's first entries and the buffer's list.
  bool Resumable() const;
  // Takes the state after the track's first n entries as the one to resume from.
  void Keep(size_t n);
  // Writes the list to the block, only from the first vector it may not hold yet when that is safe.
  void Publish();

  // What the last render replayed: valid while kept_.
  bool kept_ = false;
  size_t replayed_ = 0;        // track entries
  TurtleCommand lastEntry_{};  // the last of them, to notice a track changed under the turtle
  TurtleBoundsMode keptMode_ = TurtleBoundsMode::Window;
  Pose pose_{};
  size_t lines_ = 0;         // the list's vectors before the turtle's picture
  uint64_t generation_ = 0;  // the buffer's generation once the list was the turtle's own
  // The first synced_ vectors of the list are in the block as they stand, and the block's count word is
  // blockCount_; 0 when the block is to be compared whole.
  size_t synced_ = 0;
  uint64_t blockCount_ = 0;
};

std::unique_ptr<Turtle> NewTurtle(VectorBuffer& vb);

}  // namespace kestrodyn::types
