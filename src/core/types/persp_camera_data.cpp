// The camera record's work: its fields in words, moves, rotations and orbits, resets, and its text form.
#include "core/types/persp_camera_data.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "core/types/axis_rotation.h"
#include "fmt/kfmt.h"
#include "utils/bounded_json.h"
#include "utils/text.h"

namespace kestrodyn::types {

void memPackFloat32(memory::MemoryControlBlock& mcb, int64_t a, double v) { mcb.Write(a, std::bit_cast<uint64_t>(v)); }
double memUnpackFloat32(const memory::MemoryControlBlock& mcb, int64_t a) { return std::bit_cast<double>(mcb.Read(a)); }
void memPackInt(memory::MemoryControlBlock& mcb, int64_t a, int64_t v) { mcb.Write(a, static_cast<uint64_t>(v)); }
int64_t memUnpackInt(const memory::MemoryControlBlock& mcb, int64_t a) { return static_cast<int64_t>(mcb.Read(a)); }
void memPackBool(memory::MemoryControlBlock& mcb, int64_t a, bool v) { mcb.Write(a, v ? 1 : 0); }
bool memUnpackBool(const memory::MemoryControlBlock& mcb, int64_t a) { return mcb.Read(a) != 0; }

void memPackVec3(memory::MemoryControlBlock& mcb, int64_t a, const glm::dvec3& v) {
  memPackFloat32(mcb, a, v.x);
  memPackFloat32(mcb, a + 1, v.y);
  memPackFloat32(mcb, a + 2, v.z);
}

glm::dvec3 memUnpackVec3(const memory::MemoryControlBlock& mcb, int64_t a) {
  return {memUnpackFloat32(mcb, a), memUnpackFloat32(mcb, a + 1), memUnpackFloat32(mcb, a + 2)};
}

namespace {

const glm::dvec3 kStandardPosition{699.84, 480, 13632};
const glm::dvec3 kStandardLookAt{699.84, 480, 0};
constexpr double kStandardFOV = 60;
constexpr double kStandardNear = 12750;
constexpr double kStandardFar = 15000;
constexpr double kStandardZoom = 16;

// The shortest digits that read back as the same double, in plain form, or
// in exponent form (sign, at least two digits) when the decimal exponent is
// below -4 or at least 6: 13632, 699.84, 0.0001, 1e+06, 1.5e-05.
std::string FormatNumber(double v) {
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  const std::string sci(buf, res.ptr);
  const size_t e = sci.find('e');
  const bool negative = sci[0] == '-';
  std::string digits;
  for (size_t i = negative ? 1 : 0; i < e; i++)
    if (sci[i] != '.') digits += sci[i];
  const int exp = std::atoi(sci.c_str() + e + 1);
  std::string out = negative ? "-" : "";
  if (exp < -4 || exp >= 6) {
    out += digits[0];
    if (digits.size() > 1) out += "." + digits.substr(1);
    out += exp < 0 ? "e-" : "e+";
    const int mag = exp < 0 ? -exp : exp;
    if (mag < 10) out += '0';
    out += std::to_string(mag);
  } else if (exp < 0) {
    out += "0." + std::string(static_cast<size_t>(-exp - 1), '0') + digits;
  } else if (static_cast<size_t>(exp) + 1 >= digits.size()) {
    out += digits + std::string(static_cast<size_t>(exp) + 1 - digits.size(), '0');
  } else {
    out += digits.substr(0, static_cast<size_t>(exp) + 1) + "." + digits.substr(static_cast<size_t>(exp) + 1);
  }
  return out;
}

// The text form has fixed keys and numbers in a form of its own, so it is written directly.
void WriteVector(std::string& out, const char* key, const glm::dvec3& v) {
  out += '"';
  out += key;
  out += "\":[";
  for (int i = 0; i < 3; i++) out += (i ? "," : "") + FormatNumber(v[i]);
  out += "],";
}

// The members of the text form, zero until decoded.
struct CamText {
  glm::dvec3 P{0, 0, 0}, U{0, 0, 0}, R{0, 0, 0}, V{0, 0, 0};
  bool L = false;
  double Z = 0, RX = 0, RY = 0, RZ = 0;
};

// Decodes the text form the way a decoder into fixed fields does: keys match without regard to case, a later
// member over an earlier one; unknown keys, members of the wrong kind and numbers no double holds are skipped; an
// array fills at most three elements and leaves the others zero. Numbers read exactly as written, -0 included.
CamText Decode(const utils::JSONValue& root) {
  CamText t;
  for (size_t i = 0; i < root.Size(); ++i) {
    const std::string key = utils::LowerASCII(root.Keys()[i]);
    const utils::JSONValue& v = root[i];
    glm::dvec3* vec = key == "p" ? &t.P : key == "u" ? &t.U : key == "r" ? &t.R : key == "v" ? &t.V : nullptr;
    double* field = key == "z" ? &t.Z : key == "rx" ? &t.RX : key == "ry" ? &t.RY : key == "rz" ? &t.RZ : nullptr;
    if (vec && v.IsArray()) {
      *vec = {0, 0, 0};
      for (size_t k = 0; k < 3 && k < v.Size(); ++k)
        if (const std::optional<double> d = v[k].Double()) (*vec)[static_cast<int>(k)] = *d;
    } else if (field) {
      if (const std::optional<double> d = v.Double()) *field = *d;
    } else if (key == "l" && v.IsBool()) {
      t.L = v.Bool();
    }
  }
  return t;
}

}  // namespace

void PerspCameraData::Shift(int axis, double d, bool moveLookAt) {
  SetPosition(GetPosition() + d * memUnpackVec3(MCB, axis));
  if (moveLookAt) SetLookAt(GetLookAt() + d * memUnpackVec3(MCB, axis));
}

void PerspCameraData::Move(double dx, double dy, double dz) {
  Advance(dz);
  Strafe(dx);
  Ascend(dy);
}

// The view axis points from the scene to the eye, so forward is against it.
void PerspCameraData::Advance(double d) { Shift(kViewDir, -d, true); }
void PerspCameraData::Ascend(double d) { Shift(kUpDir, d, true); }
void PerspCameraData::Strafe(double d) { Shift(kRightDir, d, true); }
void PerspCameraData::AdvanceLock(double d) { Shift(kViewDir, -d, false); }
void PerspCameraData::AscendLock(double d) { Shift(kUpDir, d, false); }
void PerspCameraData::StrafeLock(double d) { Shift(kRightDir, d, false); }

void PerspCameraData::Rotate3DX(double a) {
  SetRotatedX(GetRotatedX() + a);
  const double r = Radians(a);
  SetViewDir(GetViewDir() * std::cos(r) + GetUpDir() * std::sin(r));
  SetUpDir(-glm::cross(GetViewDir(), GetRightDir()));
}

void PerspCameraData::Rotate3DY(double a) {
  SetRotatedY(GetRotatedY() + a);
  const double r = Radians(a);
  SetViewDir(GetViewDir() * std::cos(r) - GetRightDir() * std::sin(r));
  SetRightDir(glm::cross(GetViewDir(), GetUpDir()));
}

void PerspCameraData::Rotate3DZ(double a) {
  SetRotatedZ(GetRotatedZ() + a);
  const double r = Radians(a);
  SetRightDir(GetRightDir() * std::cos(r) + GetUpDir() * std::sin(r));
  SetUpDir(glm::cross(GetViewDir(), GetRightDir()));
}

void PerspCameraData::RotateAxis(double a, const glm::dvec3& axis) {
  const glm::dmat3 m = Rotation(Radians(a), axis);
  SetUpDir(Normalise(m * GetUpDir()));
  SetRightDir(Normalise(m * GetRightDir()));
  SetViewDir(Normalise(m * GetViewDir()));
}

glm::dvec3 PerspCameraData::CalculateOrbit(double yaw, double pitch) {
  const glm::dvec3 p = GetPosition();
  const glm::dvec3 l = GetLookAt();
  const glm::dmat3 m1 = Rotation(Radians(yaw), GetUpDir());
  const glm::dmat3 m2 = Rotation(Radians(pitch), GetRightDir());
  glm::dvec3 d = p - l;
  d = m2 * (m1 * d);
  // Read again: the record is shared, another task may have moved it.
  const glm::dvec3 l2 = GetLookAt();
  SetUpDir(m1 * GetUpDir());
  SetUpDir(m2 * GetUpDir());
  SetRightDir(m1 * GetRightDir());
  SetRightDir(m2 * GetRightDir());
  SetViewDir(m1 * GetViewDir());
  SetViewDir(m2 * GetViewDir());
  return l2 + d;
}

void PerspCameraData::Orbit(double yaw, double pitch) { SetPosV(CalculateOrbit(yaw, pitch)); }

void PerspCameraData::SetPosV(const glm::dvec3& v) {
  SetPosition(v);
  if (!GetDPos()) {
    SetDPos(true);
    SetDefaultPos(v);
  }
}

void PerspCameraData::SetLookAtV(const glm::dvec3& v) {
  SetLookAt(v);
  const glm::dvec3 view = GetViewDir();
  // The angle is taken with the point itself, not a direction towards it.
  const double angle = std::acos(glm::dot(view, v)) * 180 / kPi;
  const glm::dvec3 axis = Normalise(glm::cross(view, v));
  if (GetDView()) {
    RotateAxis(angle, axis);
  } else {
    SetDView(true);
    SetDefaultView(GetLookAt());
  }
}

void PerspCameraData::ResetPosition() { SetPosV(kStandardPosition); }
void PerspCameraData::ResetLookAt() { SetLookAt(kStandardLookAt); }

void PerspCameraData::ResetOrientation() {
  SetViewDir({0, 0, 1});
  SetUpDir({0, 1, 0});
  SetRightDir({1, 0, 0});
}

void PerspCameraData::ResetZoom() {
  SetZoom(kStandardZoom);
  kfmt::Printf("ZOOM HAS BEEN RESET!!!!\n");
}

void PerspCameraData::ResetALL() {
  SetFOV(kStandardFOV);
  SetNear(kStandardNear);
  SetFar(kStandardFar);
  SetPosV(kStandardPosition);
  SetLookAt(kStandardLookAt);
  SetPivotLock(true);
  SetZoom(kStandardZoom);
  ResetLookAt();
  ResetOrientation();
}

std::string PerspCameraData::String() const {
  const glm::dvec3 p = GetPosition(), u = GetUpDir(), r = GetRightDir(), v = GetViewDir();
  const double z = GetZoom(), rx = GetRotatedX(), ry = GetRotatedY(), rz = GetRotatedZ();
  for (double x : {p.x, p.y, p.z, u.x, u.y, u.z, r.x, r.y, r.z, v.x, v.y, v.z, z, rx, ry, rz})
    if (!std::isfinite(x)) return "";
  std::string out = "{";
  WriteVector(out, "P", p);
  WriteVector(out, "U", u);
  WriteVector(out, "R", r);
  WriteVector(out, "V", v);
  out += GetLockView() ? "\"L\":true" : "\"L\":false";
  for (auto [key, value] : {std::pair{"Z", z}, {"RX", rx}, {"RY", ry}, {"RZ", rz}}) {
    out += ",\"";
    out += key;
    out += "\":" + FormatNumber(value);
  }
  return out + "}";
}

void PerspCameraData::FromString(const std::string& text) {
  // A text that is not well-formed JSON, or not an object, decodes nothing; a number past a double's range is a
  // member that cannot be used, and the others are kept.
  const std::optional<utils::JSONValue> doc = utils::ParseBoundedJSON(text, false, utils::HugeNumbers::Kept);
  const CamText t = doc && doc->IsObject() ? Decode(*doc) : CamText{};
  SetPosition(t.P);
  SetUpDir(t.U);
  SetRightDir(t.R);
  SetViewDir(t.V);
  SetLockView(t.L);
  SetZoom(t.Z);
  SetRotatedX(t.RX);
  SetRotatedY(t.RY);
  SetRotatedZ(t.RZ);
}

}  // namespace kestrodyn::types
