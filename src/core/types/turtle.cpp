// The turtle at work: commands recorded, the track replayed into lines from the home pose, resumed from where
// the last render ended while the track only grew, and the block written.
#include "core/types/turtle.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "base/console.h"
#include "base/str_printf.h"
#include "core/types/axis_rotation.h"
#include "core/types/vector_buffer.h"

namespace kestrodyn::types {

namespace {

// Records turtle commands in Track and turns them into lines in vb when Render runs. Render either
// restores the pose saved by Keep and drops the lines past lines_, or starts afresh, then passes
// each remaining command to Replay, which moves, turns or changes the pen. Keep must come before
// DrawTurtleVectors, so that the turtle's own picture isn't counted among the track's lines and
// the next resumed Render cuts it off. Publish comes last and writes the lines to the block, just
// the tail when it can.
constexpr float kMinX = -140, kMaxX = 140, kMinY = -96, kMaxY = 96;
constexpr double kPictureSize = 7;
constexpr uint64_t kOuterColour = 15, kInnerColour = 14;

}  // namespace

Turtle::Turtle(VectorBuffer& vb) : vb(vb) {}

Error Turtle::AddCommand(TurtleCommandType type, float f, int32_t i) {
  // A refused command leaves Track as it was.
  if (Track.size() >= kMaxCommands) return Error("TOO MANY TURTLE COMMANDS");
  Track.push_back({type, f, i});
  return {};
}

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

// Opposite commands share one method and differ in sign. An unknown type does nothing and doesn't
// stop the track.
Error Turtle::Replay(const TurtleCommand& c) {
  const double f = c.FValue;
  const double negated = -c.FValue;
  switch (c.Type) {
    case TurtleCmdClear:
      vb.ClearVectors();
      // Lines count from 0 again, so those already in the block no longer match and Publish must
      // write everything.
      synced_ = 0;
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
      // The unsigned cast stops a negative entry from being sign-extended when AddLine takes the
      // colour as 64 bits: -1 becomes 4294967295.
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

namespace {

bool SameCommand(const TurtleCommand& a, const TurtleCommand& b) {
  // Compared as stored, so that a NaN entry is still the same entry.
  return a.Type == b.Type && std::bit_cast<uint32_t>(a.FValue) == std::bit_cast<uint32_t>(b.FValue) &&
         a.IValue == b.IValue;
}

}  // namespace

// Resuming needs the same bounds mode, as the mode changes what a move draws, an unchanged
// generation, and a track that still has its last replayed entry. Only that entry is compared, so
// code that rewrites an earlier one must also reset kept_.
bool Turtle::Resumable() const {
  return kept_ && keptMode_ == BoundsMode && generation_ == vb.Generation() && replayed_ <= Track.size() &&
         (replayed_ == 0 || SameCommand(Track[replayed_ - 1], lastEntry_)) && lines_ <= vb.Vectors.size();
}

void Turtle::Keep(size_t n) {
  kept_ = true;
  replayed_ = n;
  if (n > 0) lastEntry_ = Track[n - 1];
  keptMode_ = BoundsMode;
  pose_ = {Position, ViewDir, UpDir, RightDir, Heading, Pitch, Roll, PenUp, Hide, PenColor};
  lines_ = vb.Vectors.size();
  generation_ = vb.Generation();
}

void Turtle::Publish() {
  const auto from = static_cast<int64_t>(synced_);
  // WriteTail stands last because it writes: it runs only if the block still shows the count
  // stored last time and holds the last synced line.
  const bool patched = synced_ > 0 && vb.Data.Read(0) == blockCount_ && vb.HoldsVector(from - 1) && vb.WriteTail(from);
  // A list too long for the block leaves the block as it was.
  if (!patched && !vb.WriteToMemory().Ok()) {
    synced_ = 0;
  } else {
    // Counts the track's lines without the picture, whose lines change with the next render. With
    // 10 track lines and 6 for the picture, synced_ is 10 and blockCount_ 16.
    synced_ = lines_;
    blockCount_ = vb.Vectors.size();
  }
  generation_ = vb.Generation();
}

Error Turtle::Render() {
  size_t from = replayed_;
  if (Resumable()) {
    Position = pose_.Position;
    ViewDir = pose_.ViewDir;
    UpDir = pose_.UpDir;
    RightDir = pose_.RightDir;
    Heading = pose_.Heading;
    Pitch = pose_.Pitch;
    Roll = pose_.Roll;
    PenUp = pose_.PenUp;
    Hide = pose_.Hide;
    PenColor = pose_.PenColor;
    vb.Vectors.resize(lines_);
  } else {
    from = 0;
    synced_ = 0;
    SetHomePose();
    vb.ClearVectors();
  }
  for (size_t i = from; i < Track.size(); i++) {
    if (Error err = Replay(Track[i])) {
      ConsoleWrite(err.Text() + "\n");
      // Drops the failing command and all after it, so the next render doesn't fail on it again.
      // The lines drawn before it are kept, and Publish is skipped.
      Track.resize(i);
      Keep(i);
      DrawTurtleVectors(kPictureSize);
      return err;
    }
  }
  Keep(Track.size());
  DrawTurtleVectors(kPictureSize);
  Publish();
  return {};
}

void Turtle::SetBoundsMode(TurtleBoundsMode mode) {
  // A new mode makes Resumable false, so the whole track is replayed under it; changing to Fence
  // can cut the track at the first move that leaves the box.
  BoundsMode = mode;
  Render();
}

void Turtle::ClearScreen() {
  SetHomePose();
  Track.clear();
  // The lines in vb stay until the next Render, which now starts from home and clears them.
  kept_ = false;
}

void Turtle::Home() {
  // Drawn before the reset, which changes the position and colour used here and also puts the pen
  // down.
  if (!PenUp) AddLine(Position, {0, 0, 0}, PenColor);
  SetHomePose();
}

Error Turtle::Move(double d) {
  if (vb.Vectors.size() >= kMaxLines) return Error("Too many vectors");
  glm::dvec3 to = GetRelativePoint(0, d, 0);
  // Compared as float, so a rounding error in the direction doesn't trip the fence: 140.000001
  // becomes 140 and passes.
  float x = static_cast<float>(to.x), y = static_cast<float>(to.y);
  if (BoundsMode == TurtleBoundsMode::Fence && (x < kMinX || x > kMaxX || y < kMinY || y > kMaxY))
    return Error("TURTLE OUT OF BOUNDS");
  glm::dvec3 drawnTo = to;
  if (BoundsMode == TurtleBoundsMode::Wrap) {
    // The line stops where it leaves the box; drawn on to the wrapped end, it would cross the whole screen.
    double part = 1;
    // Finds the share of the move made before an edge is met; the smaller share of the two axes
    // wins. From x = 130 to 160 it is (140 - 130) / 30, a third, so the line ends at 140 and the
    // turtle goes on from -140.
    const auto leaves = [&](double from, double end, float low, float high) {
      if (end < low || end > high) part = std::min(part, ((end < low ? low : high) - from) / (end - from));
    };
    leaves(Position.x, x, kMinX, kMaxX);
    leaves(Position.y, y, kMinY, kMaxY);
    drawnTo = Position + std::clamp(part, 0.0, 1.0) * (to - Position);
    if (x < kMinX)
      x = kMaxX;
    else if (x > kMaxX)
      x = kMinX;
    if (y < kMinY)
      y = kMaxY;
    else if (y > kMaxY)
      y = kMinY;
    to.x = x;
    to.y = y;
  }
  if (!PenUp) AddLine(Position, drawnTo, PenColor);
  Position = to;
  return {};
}

Error Turtle::Turn(double a, const glm::dvec3& axis, double& total) {
  // Refused before anything turns, since a NaN or infinity would spoil all three directions and
  // the total.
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

// The matrix is built once, before the directions change. Normalising keeps their length at 1 over
// many turns, so a move covers the distance asked for.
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
    // fmod keeps the sign: -450 gives -90, which becomes 270.
    if (a < 0) a += 360;
    // A tiny negative angle rounds up to a whole turn.
    if (a >= 360) a = 0;
    *angle = a;
  }
}

glm::dvec3 Turtle::GetRelativePoint(double a, double b, double c) const {
  return Position + a * RightDir + b * ViewDir + c * UpDir;
}

// At home with s = 7 the outer triangle has corners (-3.5, 0), (3.5, 0) and (0, 7), its tip
// pointing along ViewDir; the inner one is half that size on the same base line.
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
