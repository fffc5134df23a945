// PerspCameraData: a view over a 40-word camera record in slot memory, with the word forms of its fields.
#pragma once

#include <cstdint>
#include <string>

#include <glm/vec3.hpp>

#include "core/memory/memory_control_block.h"

namespace kestrodyn::types {

// Word functions of camera records; offsets are within the block.
void memPackFloat32(memory::MemoryControlBlock& mcb, int64_t a, double v);
double memUnpackFloat32(const memory::MemoryControlBlock& mcb, int64_t a);
void memPackInt(memory::MemoryControlBlock& mcb, int64_t a, int64_t v);
int64_t memUnpackInt(const memory::MemoryControlBlock& mcb, int64_t a);
void memPackBool(memory::MemoryControlBlock& mcb, int64_t a, bool v);
bool memUnpackBool(const memory::MemoryControlBlock& mcb, int64_t a);
void memPackVec3(memory::MemoryControlBlock& mcb, int64_t a, const glm::dvec3& v);
glm::dvec3 memUnpackVec3(const memory::MemoryControlBlock& mcb, int64_t a);

// A view over a camera record: 40 words of slot memory that every user of the
// camera shares. Getters read the words when called and setters write them
// at once; the view copies nothing. Angles are in degrees.
class PerspCameraData {
 public:
  static constexpr int kWords = 40;

  explicit PerspCameraData(memory::MemoryControlBlock mcb) : MCB(std::move(mcb)) {}

  glm::dvec3 GetPosition() const { return memUnpackVec3(MCB, kPosition); }
  void SetPosition(const glm::dvec3& v) { memPackVec3(MCB, kPosition, v); }
  glm::dvec3 GetViewDir() const { return memUnpackVec3(MCB, kViewDir); }
  void SetViewDir(const glm::dvec3& v) { memPackVec3(MCB, kViewDir, v); }
  glm::dvec3 GetUpDir() const { return memUnpackVec3(MCB, kUpDir); }
  void SetUpDir(const glm::dvec3& v) { memPackVec3(MCB, kUpDir, v); }
  glm::dvec3 GetRightDir() const { return memUnpackVec3(MCB, kRightDir); }
  void SetRightDir(const glm::dvec3& v) { memPackVec3(MCB, kRightDir, v); }
  glm::dvec3 GetLookAt() const { return memUnpackVec3(MCB, kLookAt); }
  void SetLookAt(const glm::dvec3& v) { memPackVec3(MCB, kLookAt, v); }
  glm::dvec3 GetDefaultPos() const { return memUnpackVec3(MCB, kDefaultPos); }
  void SetDefaultPos(const glm::dvec3& v) { memPackVec3(MCB, kDefaultPos, v); }
  glm::dvec3 GetDefaultView() const { return memUnpackVec3(MCB, kDefaultView); }
  void SetDefaultView(const glm::dvec3& v) { memPackVec3(MCB, kDefaultView, v); }

  double GetFOV() const { return memUnpackFloat32(MCB, kFOV); }
  void SetFOV(double v) { memPackFloat32(MCB, kFOV, v); }
  double GetAspect() const { return memUnpackFloat32(MCB, kAspect); }
  void SetAspect(double v) { memPackFloat32(MCB, kAspect, v); }
  double GetNear() const { return memUnpackFloat32(MCB, kNear); }
  void SetNear(double v) { memPackFloat32(MCB, kNear, v); }
  double GetFar() const { return memUnpackFloat32(MCB, kFar); }
  void SetFar(double v) { memPackFloat32(MCB, kFar, v); }
  double GetRotatedX() const { return memUnpackFloat32(MCB, kRotatedX); }
  void SetRotatedX(double v) { memPackFloat32(MCB, kRotatedX, v); }
  double GetRotatedY() const { return memUnpackFloat32(MCB, kRotatedY); }
  void SetRotatedY(double v) { memPackFloat32(MCB, kRotatedY, v); }
  double GetRotatedZ() const { return memUnpackFloat32(MCB, kRotatedZ); }
  void SetRotatedZ(double v) { memPackFloat32(MCB, kRotatedZ, v); }
  double GetDollyRate() const { return memUnpackFloat32(MCB, kDollyRate); }
  void SetDollyRate(double v) { memPackFloat32(MCB, kDollyRate, v); }
  // The word holds 16 times the zoom.
  double GetZoom() const { return memUnpackFloat32(MCB, kZoom) / 16; }
  void SetZoom(double v) { memPackFloat32(MCB, kZoom, 16 * v); }
  double GetShakeMax() const { return memUnpackFloat32(MCB, kShakeMax); }
  void SetShakeMax(double v) { memPackFloat32(MCB, kShakeMax, v); }
  int64_t GetShakeFrames() const { return memUnpackInt(MCB, kShakeFrames); }
  void SetShakeFrames(int64_t v) { memPackInt(MCB, kShakeFrames, v); }
  bool GetDPos() const { return memUnpackBool(MCB, kDPos); }
  void SetDPos(bool v) { memPackBool(MCB, kDPos, v); }
  bool GetDView() const { return memUnpackBool(MCB, kDView); }
  void SetDView(bool v) { memPackBool(MCB, kDView, v); }
  bool GetLockView() const { return memUnpackBool(MCB, kLockView); }
  void SetLockView(bool v) { memPackBool(MCB, kLockView, v); }

  void Move(double dx, double dy, double dz);
  void Advance(double d);
  void Ascend(double d);
  void Strafe(double d);
  void AdvanceLock(double d);
  void AscendLock(double d);
  void StrafeLock(double d);
  void Rotate3DX(double a);
  void Rotate3DY(double a);
  void Rotate3DZ(double a);
  void RotateAxis(double a, const glm::dvec3& axis);
  // Turns the frame and returns the orbited eye; the eye is not written.
  glm::dvec3 CalculateOrbit(double yaw, double pitch);
  void Orbit(double yaw, double pitch);
  void SetPos(double x, double y, double z) { SetPosV({x, y, z}); }
  void SetPosV(const glm::dvec3& v);
  void SetLookAtV(const glm::dvec3& v);
  void SetPivotLock(bool b) { SetLockView(b); }
  void ResetPosition();
  void ResetLookAt();
  void ResetOrientation();
  void ResetZoom();
  void ResetALL();

  // The compact JSON text form; empty when a value is not finite.
  std::string String() const;
  // Loads the text form; a malformed text loads zeros.
  void FromString(const std::string& text);

  memory::MemoryControlBlock MCB;

 private:
  enum Word : int {
    kPosition = 0,
    kViewDir = 3,
    kUpDir = 6,
    kRightDir = 9,
    kLookAt = 12,
    kFOV = 15,
    kAspect = 16,
    kNear = 17,
    kFar = 18,
    kDefaultPos = 19,
    kDefaultView = 22,
    kDPos = 25,
    kDView = 26,
    kLockView = 27,
    kDollyRate = 29,
    kShakeFrames = 30,
    kShakeMax = 31,
    kRotatedX = 32,
    kRotatedY = 33,
    kRotatedZ = 34,
    kZoom = 35,
  };

  // Moves the eye, and the look-at point unless locked, by d along the axis
  // stored at word axis.
  void Shift(int axis, double d, bool moveLookAt);
};

}  // namespace kestrodyn::types
