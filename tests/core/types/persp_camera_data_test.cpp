/*
 * Checks a camera whose whole state lives in a block of machine memory words, read and written
 * through PerspCameraData. The fixture maps one camera record, and the tests compare either the
 * getters or the raw words, since other views over the same words must agree. Movement and orbit
 * tests start from a standard frame with the eye on the z axis. The remaining tests cover the JSON
 * text form, which carries only part of the record and must restore that part exactly.
 */
#include "core/types/persp_camera_data.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "base/console.h"
#include "core/memory/cells.h"
#include "core/memory/memory_map.h"
#include "support/json_doubles.h"
#include "support/verbose.h"

namespace kestrodyn::types {
namespace {

constexpr int kCameraSlot = 2;
const double kDeg = 3.141592653589793 / 180;

struct CameraTest : ::testing::Test {
  CameraTest() : cam(Block()) {}

  memory::MemoryControlBlock Block() {
    // The record's address counts words from the start of all memory, so the slot's base is added
    // to the cell's offset within the slot.
    const int64_t g = int64_t{kCameraSlot} * memory::kSlotWords + memory::cell::GFXCameraRecords;
    memory::MemoryControlBlock mcb(mm.get());
    mcb.Add(mm->BlockRead(g, PerspCameraData::kWords), g);
    return mcb;
  }
  uint64_t Word(int w) const { return cam.MCB.Read(w); }
  // Resets the axes first, so that turns made earlier in a test do not carry over. The view
  // direction is then (0, 0, 1), pointing from the target back towards the eye.
  void StandardFrame(glm::dvec3 eye, glm::dvec3 lookAt) {
    cam.ResetOrientation();
    cam.SetPosition(eye);
    cam.SetLookAt(lookAt);
  }

  // Must stay declared before cam: members are built in declaration order, and cam's initialiser
  // calls Block(), which already uses the map.
  std::unique_ptr<memory::MemoryMap> mm = memory::NewMemoryMap();
  PerspCameraData cam;
};

void ExpectNear(const glm::dvec3& got, const glm::dvec3& want) {
  for (int i = 0; i < 3; i++) EXPECT_NEAR(got[i], want[i], 1e-12) << i;
}

TEST_F(CameraTest, WordEncodings) {
  cam.SetZoom(1);
  // The record holds the zoom times sixteen, so zoom 1 is stored as the bits of 16.0, and a stored
  // 256.0 reads back as 16. The field of view below is stored unscaled.
  EXPECT_EQ(Word(35), 0x4030000000000000u);
  cam.MCB.Write(35, std::bit_cast<uint64_t>(256.0));
  EXPECT_EQ(cam.GetZoom(), 16);
  cam.SetFOV(60);
  EXPECT_EQ(Word(15), 0x404E000000000000u);
  cam.SetShakeFrames(-2);
  EXPECT_EQ(cam.GetShakeFrames(), -2);
  // Any nonzero word counts as locked, while the setter writes exactly 0 or 1. The view lock and
  // the pivot lock share word 27, so setting one changes the other.
  cam.MCB.Write(27, 7);
  EXPECT_TRUE(cam.GetLockView());
  cam.SetPivotLock(false);
  EXPECT_EQ(Word(27), 0u);
  cam.SetPivotLock(true);
  EXPECT_EQ(Word(27), 1u);
  cam.SetLookAt({1, 2, 3});
  EXPECT_EQ(std::bit_cast<double>(Word(13)), 2.0);
  // Another view over the same record sees the same camera.
  PerspCameraData other(Block());
  EXPECT_EQ(other.GetLookAt(), glm::dvec3(1, 2, 3));
}

TEST_F(CameraTest, FirstPositionBecomesTheDefault) {
  cam.SetPos(1, 2, 3);
  // Only the first position set is recorded as the default; this second one moves the camera and
  // leaves the default at (1, 2, 3).
  cam.SetPos(4, 5, 6);
  EXPECT_EQ(cam.GetPosition(), glm::dvec3(4, 5, 6));
  EXPECT_EQ(cam.GetDefaultPos(), glm::dvec3(1, 2, 3));
  EXPECT_TRUE(cam.GetDPos());

  // The first look-at only records the default; later ones turn the frame.
  cam.ResetOrientation();
  cam.SetLookAtV({0, 0, 0.5});
  EXPECT_EQ(cam.GetDefaultView(), glm::dvec3(0, 0, 0.5));
  EXPECT_EQ(cam.GetViewDir(), glm::dvec3(0, 0, 1));
  cam.SetLookAtV({0.5, 0, 0.5});
  EXPECT_NEAR(cam.GetViewDir().x, std::sin(60 * kDeg), 1e-12);
}

TEST_F(CameraTest, Movement) {
  StandardFrame({0, 0, 10}, {0, 0, 0});
  // Moves eye and target together. Forward runs against the view direction, so 3 forward takes z
  // from 10 to 7 and the target's z from 0 to -3.
  cam.Move(1, 2, 3);
  EXPECT_EQ(cam.GetPosition(), glm::dvec3(1, 2, 7));
  EXPECT_EQ(cam.GetLookAt(), glm::dvec3(1, 2, -3));
  // The Lock variants move only the eye by one along each axis, from (1, 2, 7) to (2, 3, 6), and
  // leave the target where it is.
  cam.AdvanceLock(1);
  cam.StrafeLock(1);
  cam.AscendLock(1);
  EXPECT_EQ(cam.GetPosition(), glm::dvec3(2, 3, 6));
  EXPECT_EQ(cam.GetLookAt(), glm::dvec3(1, 2, -3));
}

TEST_F(CameraTest, Rotations) {
  cam.ResetOrientation();
  // A turn by zero degrees is not without effect: after X alone the up axis is (0, -1, 0), and
  // after Y alone the right axis is (-1, 0, 0). Only Z leaves both as they were.
  cam.Rotate3DX(0);
  EXPECT_EQ(cam.GetViewDir(), glm::dvec3(0, 0, 1));
  EXPECT_EQ(cam.GetUpDir(), glm::dvec3(0, -1, 0));
  cam.ResetOrientation();
  cam.Rotate3DY(0);
  EXPECT_EQ(cam.GetRightDir(), glm::dvec3(-1, 0, 0));
  cam.ResetOrientation();
  cam.Rotate3DZ(0);
  EXPECT_EQ(cam.GetRightDir(), glm::dvec3(1, 0, 0));
  EXPECT_EQ(cam.GetUpDir(), glm::dvec3(0, 1, 0));

  cam.ResetOrientation();
  // With all three turns made in this order, up comes out as (0, c, -s) and right as (1, 0, 0),
  // without the signs seen after a single turn.
  cam.Rotate3DX(10);
  cam.Rotate3DY(0);
  cam.Rotate3DZ(0);
  const double s = std::sin(10 * kDeg), c = std::cos(10 * kDeg);
  EXPECT_EQ(cam.GetViewDir(), glm::dvec3(0, s, c));
  // The axes are not normalised again, so they carry the rounding of s² + c².
  ExpectNear(cam.GetUpDir(), {0, c, -s});
  ExpectNear(cam.GetRightDir(), {1, 0, 0});
  EXPECT_EQ(cam.GetRotatedX(), 10);
  EXPECT_EQ(cam.GetRotatedY(), 0);

  cam.ResetOrientation();
  // The axis has length 2, yet the results are unit vectors, so its length must not scale the
  // turn. A quarter turn about y takes the view from +z to +x and right from +x to -z.
  cam.RotateAxis(90, {0, 2, 0});
  ExpectNear(cam.GetViewDir(), {1, 0, 0});
  ExpectNear(cam.GetRightDir(), {0, 0, -1});
}

TEST_F(CameraTest, Orbit) {
  StandardFrame({0, 0, 10}, {0, 0, 0});
  cam.Orbit(0, 0);
  ExpectNear(cam.GetPosition(), {0, 0, 10});
  EXPECT_EQ(cam.GetViewDir(), glm::dvec3(0, 0, 1));

  // The eye swings round the target at its distance of 10, from (0, 0, 10) to (10, 0, 0), and the
  // view direction turns with it, still pointing away from the target.
  cam.Orbit(90, 0);
  ExpectNear(cam.GetPosition(), {10, 0, 0});
  ExpectNear(cam.GetViewDir(), {1, 0, 0});
  ExpectNear(cam.GetRightDir(), {0, 0, -1});
  EXPECT_EQ(cam.GetUpDir(), glm::dvec3(0, 1, 0));

  StandardFrame({0, 0, 10}, {0, 0, 0});
  // Only computes where the orbit would end; the camera itself must stay at (0, 0, 10).
  const glm::dvec3 eye = cam.CalculateOrbit(0, 90);
  ExpectNear(eye, {0, -10, 0});
  EXPECT_EQ(cam.GetPosition(), glm::dvec3(0, 0, 10));
}

TEST_F(CameraTest, ResetAllAndTextForm) {
  // Set before the reset because the reset keeps the aspect and centres the camera by it: 480 *
  // 1.458 gives the x of 699.84 expected below.
  cam.SetAspect(1.458);
  cam.SetRotatedX(5);
  ConsoleCapture out;
  cam.ResetALL();
  EXPECT_EQ(out.Output(), "");
  EXPECT_EQ(cam.GetAspect(), 1.458);
  EXPECT_EQ(cam.GetFar(), 15000);
  EXPECT_EQ(cam.GetNear(), 12750);
  EXPECT_EQ(cam.GetLookAt(), glm::dvec3(699.84, 480, 0));
  cam.SetRotatedX(0);
  // Z is the zoom as GetZoom gives it, not the stored word, which is sixteen times larger.
  EXPECT_EQ(cam.String(),
            R"({"P":[699.84,480,13632],"U":[0,1,0],"R":[1,0,0],"V":[0,0,1],"L":true,"Z":16,"RX":0,"RY":0,"RZ":0})");

  cam.ResetZoom();
  EXPECT_EQ(out.Output(), "") << "every start resets the zoom: nothing on the terminal without -verbose";
  const kestrodyn::testing::Verbose verbose;
  cam.ResetZoom();
  EXPECT_EQ(out.Output(), "ZOOM HAS BEEN RESET!!!!\n");
}

TEST_F(CameraTest, NumberFormat) {
  // Numbers use the shortest digits that read back the same. The exponent form starts at 1e6 and
  // again below 0.0001, with at least two exponent digits.
  struct Case {
    double v;
    const char* text;
  } cases[] = {{1e6, "1e+06"},        {1.5e-5, "1.5e-05"}, {0.0001, "0.0001"},    {123456.5, "123456.5"},
               {-1234567, "-1.234567e+06"}, {1e100, "1e+100"}, {-0.0, "-0"},       {0.1, "0.1"},
               {5e-324, "5e-324"},    {100, "100"},        {1.0 / 3, "0.3333333333333333"}};
  for (const Case& k : cases) {
    cam.SetRotatedZ(k.v);
    const std::string s = cam.String();
    // RZ is the last member, so what follows its key is the number and the closing brace.
    EXPECT_EQ(s.substr(s.find("\"RZ\":") + 5), std::string(k.text) + "}") << k.text;
  }
  // JSON has no way to write infinity, so the whole text becomes empty rather than carrying a
  // broken member.
  cam.SetRotatedY(std::numeric_limits<double>::infinity());
  EXPECT_EQ(cam.String(), "");
}

TEST_F(CameraTest, TextFormRoundTrips) {
  cam.SetPosition({1.0 / 3, -2e-7, 1e300});
  cam.SetUpDir({0.1, 0.2, 0.30000000000000004});
  cam.SetRightDir({-0.0, 5, 6});
  cam.SetViewDir({7, 8, 9.5});
  cam.SetLockView(true);
  cam.SetZoom(2.5);
  cam.SetRotatedX(-33.3);
  cam.SetRotatedY(1e-10);
  cam.SetRotatedZ(360);
  std::vector<uint64_t> before = cam.MCB.ReadSlice(0, PerspCameraData::kWords);
  const std::string text = cam.String();
  // An empty object zeroes every member the text carries, so the match below can only come from
  // reading the text back. Comparing words instead of doubles also catches a lost sign on -0.0.
  cam.FromString("{}");
  cam.FromString(text);
  EXPECT_EQ(cam.MCB.ReadSlice(0, PerspCameraData::kWords), before);
}

// Every member of the text form carries any double there and back bit for bit.
TEST_F(CameraTest, TextFormCarriesEveryDouble) {
  for (double d : kestrodyn::testing::RoundTripDoubles()) {
    cam.SetPosition({d, -d, 1});
    cam.SetUpDir({d, d, d});
    cam.SetRightDir({-d, 0, d});
    cam.SetViewDir({1, d, -d});
    // Near the top of the double range 16 * d overflows to infinity, which the text form cannot
    // carry, so zoom 1 stands in there. Otherwise scaling by a power of two is exact.
    cam.SetZoom(std::isfinite(16 * d) ? d : 1);  // the record holds the zoom sixteen times over
    cam.SetRotatedX(d);
    cam.SetRotatedY(-d);
    cam.SetRotatedZ(d);
    const std::vector<uint64_t> before = cam.MCB.ReadSlice(0, PerspCameraData::kWords);
    const std::string text = cam.String();
    cam.FromString("{}");
    cam.FromString(text);
    EXPECT_EQ(cam.MCB.ReadSlice(0, PerspCameraData::kWords), before) << text;
  }
}

// A member that cannot be used, a number no double holds among them, reads as zero and the others are kept.
TEST_F(CameraTest, FromStringKeepsTheMembersItCanUse) {
  struct Case {
    const char* text;
    glm::dvec3 p;
    double z;
  } cases[] = {
      {.text = R"({"P":[1e400,1,1],"Z":3})", .p = {0, 1, 1}, .z = 3},
      {.text = R"({"P":[1e300,1,1],"Z":3})", .p = {1e300, 1, 1}, .z = 3},
      {.text = R"({"P":[1,-1e400,2],"Z":1e999})", .p = {1, 0, 2}, .z = 0},
      {.text = R"({"Z":3,"P":1e400,"RX":-1e400})", .p = {0, 0, 0}, .z = 3},
  };
  for (const Case& c : cases) {
    // Nonzero values first, so that a zero afterwards was written by FromString. RX is missing
    // from the first three texts and out of range in the last, and reads as zero either way.
    cam.SetPosition({9, 9, 9});
    cam.SetZoom(5);
    cam.SetRotatedX(7);
    cam.FromString(c.text);
    EXPECT_EQ(cam.GetPosition(), c.p) << c.text;
    EXPECT_EQ(cam.GetZoom(), c.z) << c.text;
    EXPECT_EQ(cam.GetRotatedX(), 0) << c.text;
  }
}

TEST_F(CameraTest, FromStringIsLenient) {
  cam.SetLookAt({1, 1, 1});
  cam.SetFOV(60);
  cam.SetNear(5);
  // Keys match in either case. A short array is filled with zeros, extra elements and the unknown
  // Q are ignored, and a value of the wrong type reads as zero, even the string "3".
  cam.FromString(R"({"p":[1,2],"u":[1,2,3,4],"r":"x","V":[1,"y",3],"l":true,"z":2,"rx":1,"Ry":2,"RZ":"3","Q":[1]})");
  EXPECT_EQ(cam.GetPosition(), glm::dvec3(1, 2, 0));
  EXPECT_EQ(cam.GetUpDir(), glm::dvec3(1, 2, 3));
  EXPECT_EQ(cam.GetRightDir(), glm::dvec3(0, 0, 0));
  EXPECT_EQ(cam.GetViewDir(), glm::dvec3(1, 0, 3));
  EXPECT_TRUE(cam.GetLockView());
  EXPECT_EQ(cam.GetZoom(), 2);
  EXPECT_EQ(cam.GetRotatedX(), 1);
  EXPECT_EQ(cam.GetRotatedY(), 2);
  EXPECT_EQ(cam.GetRotatedZ(), 0);

  // Numbers read exactly, the sign of zero included.
  cam.FromString(R"({"P":[-0,null,2.5e-3],"Z":[1],"RX":{"a":1}})");
  // The sign is tested by itself because -0.0 compares equal to 0.
  EXPECT_TRUE(std::signbit(cam.GetPosition().x));
  EXPECT_EQ(cam.GetPosition(), glm::dvec3(0, 0, 0.0025));
  EXPECT_EQ(cam.GetZoom(), 0);

  // A text that fails to parse clears the members instead of keeping the old ones, and nothing is
  // applied in part: the valid object followed by x gives (0, 0, 0), not (1, 2, 3).
  for (const char* bad : {"not json", R"({"P":[1,2,3]} x)", "[1,2]", ""}) {
    cam.SetPosition({9, 9, 9});
    cam.SetLockView(true);
    cam.FromString(bad);
    EXPECT_EQ(cam.GetPosition(), glm::dvec3(0, 0, 0)) << bad;
    EXPECT_FALSE(cam.GetLockView());
    EXPECT_EQ(cam.GetZoom(), 0);
  }
  // Nesting as deep as a hostile text likes ends the parse instead of the
  // process; a NUL and what follows it make a text that is no JSON.
  cam.SetPosition({9, 9, 9});
  cam.FromString(R"({"Q":)" + std::string(1'000'000, '[') + std::string(1'000'000, ']') + "}");
  EXPECT_EQ(cam.GetPosition(), glm::dvec3(0, 0, 0));
  cam.SetZoom(5);
  // Joined from pieces so that the NUL is part of the string; a single literal would end at it,
  // and Z would read as 3.
  cam.FromString(std::string(R"({"Z":3})") + '\0' + "junk");
  EXPECT_EQ(cam.GetZoom(), 0);

  // The look-at point, field of view and near distance are not in the text form, so all the parses
  // above must leave them untouched.
  EXPECT_EQ(cam.GetLookAt(), glm::dvec3(1, 1, 1));
  EXPECT_EQ(cam.GetFOV(), 60);
  EXPECT_EQ(cam.GetNear(), 5);
}

}  // namespace
}  // namespace kestrodyn::types
