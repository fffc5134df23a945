#include "core/types/turtle.h"

#include <cmath>

#include "base/console.h"
#include "base/str_printf.h"
#include "core/types/axis_rotation.h"
#include "core/types/vector_buffer.h"

namespace kestrodyn::types {

namespace {

constexpr float kMinX = -140, kMaxX = 140, kMinY = -96, kMaxY = 96;
constexpr double kPictureSize = 7;
constexpr uint64_t kOuterColour = 15, kInnerColour = 14;

}  // namespace

Turtle::Turtle(VectorBuffer& vb) : vb(vb) {}

std::unique_ptr<Turtle> NewTurtle(VectorBuffer& vb) { return std::make_unique<Turtle>(vb); }

void Turtle::SetHomePose() {
  Position = {0, 0, 0};
  ViewDir = {0, 1, 0};
  UpDir = {0, 0, -1};
  RightDir = {1, 0, 0};
  PenUp = false;
  Hide = false;
  PenColor = kDefaultPenColor;
  Heading = Pitch = Roll = 0;
}

void Turtle::AddLine(const glm::dvec3& from, const glm::dvec3& to, uint64_t colour) {
  Vector v;
  v.Type = VectorLine;
  v.RGBA = colour;
  v.X1 = static_cast<float>(from.x);
  v.Y1 = static_cast<float>(from.y);
  v.Z1 = static_cast<float>(from.z);
  v.X2 = static_cast<float>(to.x);
  v.Y2 = static_cast<float>(to.y);
  v.Z2 = static_cast<float>(to.z);
  vb.Vectors.push_back(v);
}

Error Turtle::Replay(const TurtleCommand& c) {
  const double f = c.FValue;
  const double negated = -c.FValue;
  switch (c.Type) {
    case TurtleCmdClear:
      vb.ClearVectors();
      break;
    case TurtleCmdHome:
      Home();
      break;
    case TurtleCmdPenUp:
      PenUp = true;
      break;
    case TurtleCmdPenDown:
      PenUp = false;
      break;
    case TurtleCmdForward:
      return Move(f);
    case TurtleCmdBackward:
      return Move(negated);
    case TurtleCmdUp:
      return RotateUD(f);
    case TurtleCmdDown:
      return RotateUD(negated);
    case TurtleCmdLeft:
      return RotateLR(negated);
    case TurtleCmdRight:
      return RotateLR(f);
    case TurtleCmdRollLeft:
      return RotateRoll(f);
    case TurtleCmdRollRight:
      return RotateRoll(negated);
    case TurtleCmdSetPenColor:
      PenColor = static_cast<uint32_t>(c.IValue);
      break;
    case TurtleCmdShow:
      Hide = false;
      break;
    case TurtleCmdHide:
      Hide = true;
      break;
    default:
      break;
  }
  return {};
}

Error Turtle::Render() {
  SetHomePose();
  vb.ClearVectors();
  for (size_t i = 0; i < Track.size(); i++) {
    if (Error err = Replay(Track[i])) {
      ConsoleWrite(err.Text() + "\n");
      Track.resize(i);
      DrawTurtleVectors(kPictureSize);
      return err;
    }
  }
  DrawTurtleVectors(kPictureSize);
  // A list too long for the block leaves the block as it was.
  vb.WriteToMemory();
  return {};
}

void Turtle::SetBoundsMode(TurtleBoundsMode mode) {
  BoundsMode = mode;
  Render();
}

void Turtle::ClearScreen() {
  SetHomePose();
  Track.clear();
}

void Turtle::Home() {
  if (!PenUp) AddLine(Position, {0, 0, 0}, PenColor);
  SetHomePose();
}

Error Turtle::Move(double d) {
  if (vb.Vectors.size() >= kMaxLines) return Error("Too many vectors");
  const glm::dvec3 old = Position;
  Position = GetRelativePoint(0, d, 0);
  float x = static_cast<float>(Position.x), y = static_cast<float>(Position.y);
  if (BoundsMode == TurtleBoundsMode::Fence && (x < kMinX || x > kMaxX || y < kMinY || y > kMaxY))
    return Error("TURTLE OUT OF BOUNDS");
  if (BoundsMode == TurtleBoundsMode::Wrap) {
    if (x < kMinX)
      x = kMaxX;
    else if (x > kMaxX)
      x = kMinX;
    if (y < kMinY)
      y = kMaxY;
    else if (y > kMaxY)
      y = kMinY;
    Position.x = x;
    Position.y = y;
  }
  if (!PenUp) AddLine(old, Position, PenColor);
  return {};
}

Error Turtle::Turn(double a, const glm::dvec3& axis, double& total) {
  if (!std::isfinite(a)) return Error("TURTLE ANGLE NOT A NUMBER");
  RotateAxis(a, axis);
  total += a;
  Clamp();
  return {};
}

// The axis is copied before the turn changes it.
Error Turtle::RotateLR(double a) { return Turn(a, glm::dvec3(UpDir), Heading); }
Error Turtle::RotateUD(double a) { return Turn(a, glm::dvec3(RightDir), Pitch); }
Error Turtle::RotateRoll(double a) { return Turn(a, glm::dvec3(ViewDir), Roll); }

void Turtle::RotateAxis(double a, const glm::dvec3& axis) {
  const glm::dmat3 m = Rotation(Radians(a), axis);
  UpDir = Normalise(m * UpDir);
  RightDir = Normalise(m * RightDir);
  ViewDir = Normalise(m * ViewDir);
}

void Turtle::Clamp() {
  // Whole turns come off in one step, however large the angle.
  for (double* angle : {&Heading, &Pitch, &Roll}) {
    double a = std::fmod(*angle, 360);
    if (a < 0) a += 360;
    // A tiny negative angle rounds up to a whole turn.
    if (a >= 360) a = 0;
    *angle = a;
  }
}

glm::dvec3 Turtle::GetRelativePoint(double a, double b, double c) const {
  return Position + a * RightDir + b * ViewDir + c * UpDir;
}

void Turtle::DrawTurtleVectors(double s) {
  if (Hide) return;
  const glm::dvec3 p1 = GetRelativePoint(-s / 2, 0, 0), p2 = GetRelativePoint(s / 2, 0, 0);
  const glm::dvec3 p3 = GetRelativePoint(0, s, 0);
  const glm::dvec3 p4 = GetRelativePoint(-s / 4, 0, 0), p5 = GetRelativePoint(s / 4, 0, 0);
  const glm::dvec3 p6 = GetRelativePoint(0, s / 2, 0);
  AddLine(p1, p2, kOuterColour);
  AddLine(p2, p3, kOuterColour);
  AddLine(p3, p1, kOuterColour);
  AddLine(p4, p5, kInnerColour);
  AddLine(p5, p6, kInnerColour);
  AddLine(p6, p4, kInnerColour);
}

std::string Turtle::String() const {
  return StrPrintf("Pos: %.1f,%.1f,%.1f, facing %.1f,%.1f,%.1f, right is %.1f,%.1f,%.1f, up is %.1f,%.1f,%.1f\n",
                   Position.x, Position.y, Position.z, ViewDir.x, ViewDir.y, ViewDir.z, RightDir.x, RightDir.y,
                   RightDir.z, UpDir.x, UpDir.y, UpDir.z);
}

}  // namespace kestrodyn::types
