/*
 * Exercises a camera whose numbers live in 40 words of shared memory, reached through MCB, while
 * its dolly queues and ZoomViewport are held by the object. Move queues positions and look-at
 * targets, Step takes them off the queues and returns matrices, and WindowRect uses up shake
 * frames. ToJSON and FromJSON carry words, queues and flag together. The words outlive a camera
 * object, so the fixture clears them before it builds the camera that a test uses.
 */
#include "vantor/persp_camera.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <deque>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>

#include "core/memory/cells.h"
#include "fakes.h"
#include "support/assert_ok.h"
#include "support/json_doubles.h"

namespace kestrodyn::vantor {
namespace {

// A slot spans 0x100000 cells, so this camera's record starts at 0x400000 + GFXCameraRecords, the
// value expected in GStart below.
constexpr int kCameraSlot = 4;

struct CameraTest : ::testing::Test {
  CameraTest() : cam(SharedMap(), kCameraSlot, memory::cell::GFXCameraRecords, 60, 1.458, 12750, 15000, {699.84, 480, 0}) {
    // The member has to be constructed before this body runs, so the camera is built a second time
    // once the words are zero. Without the clear, words left by an earlier test could reach the
    // new camera.
    ClearWords(kCameraSlot, memory::cell::GFXCameraRecords, 40);
    cam = PerspCamera(SharedMap(), kCameraSlot, memory::cell::GFXCameraRecords, 60, 1.458, 12750, 15000, {699.84, 480, 0});
  }
  PerspCamera cam;
};

void ExpectNear(const glm::dvec3& got, const glm::dvec3& want, double eps = 1e-9) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], eps) << "axis " << i;
}

// The digest follows every record word the matrices come from; queued moves and shakes count as moving.
TEST_F(CameraTest, ViewSignatureFollowsTheRecordAndMovingTheQueues) {
  const uint64_t fresh = cam.ViewSignature();
  EXPECT_EQ(cam.ViewSignature(), fresh);
  EXPECT_FALSE(cam.Moving());
  cam.SetFOV(45);
  EXPECT_NE(cam.ViewSignature(), fresh);
  cam.SetFOV(60);
  // Setting the old angle again brings the old digest back: it depends on the values held, not on
  // how often they were written.
  EXPECT_EQ(cam.ViewSignature(), fresh);
  cam.Move(1, 0, 0);
  EXPECT_TRUE(cam.Moving());
  while (!cam.DollyPos.empty() || !cam.DollyTarget.empty()) (void)cam.Step({}, 1.7, 60, {}, 1);
  // With both queues drained the camera is at rest, but its record now holds another position and
  // so gives another digest.
  EXPECT_FALSE(cam.Moving());
  EXPECT_NE(cam.ViewSignature(), fresh);
  cam.SetShakeFrames(2);
  EXPECT_TRUE(cam.Moving());
}

TEST_F(CameraTest, FreshCameraViewportAndRecord) {
  // The numbers fit a picture of aspect 1.458 centred in a 16:9 window: 1.458 / 1.7778 = 0.8201 of
  // the width, which leaves 0.0899 at either side and uses the full height.
  EXPECT_NEAR(cam.ViewPort.X0, 0.0899, 1e-4);
  EXPECT_EQ(cam.ViewPort.Y0, 0);
  EXPECT_NEAR(cam.ViewPort.X1, 0.9101, 1e-4);
  EXPECT_EQ(cam.ViewPort.Y1, 1);
  ExpectNear(cam.GetViewDir(), {0, 0, 1});
  ExpectNear(cam.GetLookAt(), {699.84, 480, 0}, 1e-3);
  EXPECT_EQ(cam.GetZoom(), 1);
  EXPECT_FALSE(cam.GetLockView());
  EXPECT_EQ(cam.MCB.GStart[0], int64_t{kCameraSlot} * 0x100000 + memory::cell::GFXCameraRecords);
}

TEST_F(CameraTest, ProjectionTranslatesByTheLayerOffset) {
  const CRect cr{.L = 0, .R = 1399.68, .T = 960, .B = 0};
  // Without a layer offset the result must equal the plain right-handed projection with depth from
  // -1 to 1, built from the aspect and angle passed to Step.
  const glm::dmat4 base = glm::perspectiveRH_NO(60 * M_PI / 180, 1.6, cam.GetNear(), cam.GetFar());
  EXPECT_EQ(cam.Step(cr, 1.6, 60, {}, 16).Projection, base);
  const glm::dmat4 moved = cam.Step(cr, 1.6, 60, {.XPercent = 0.5, .YPercent = 0}, 16).Projection;
  // Half the width of 1399.68 is 699.84, and times the last argument, 16, that gives 11197.44. The
  // cast matters: the float differs from the double by about 0.0004, far more than the tolerance
  // of 1e-9. glm::translate multiplies on the right, so the shift acts before the projection.
  const glm::dmat4 want = glm::translate(base, glm::dvec3(static_cast<float>(11197.44), 0, 0));
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) EXPECT_NEAR(moved[c][r], want[c][r], 1e-9);
}

TEST_F(CameraTest, DollyQueues) {
  // Rate 0: one entry, replacing anything queued; the view queue likewise.
  cam.DollyPos.assign(3, glm::dvec3(1, 1, 1));
  cam.Move(10, 0, 0);
  ASSERT_EQ(cam.DollyPos.size(), 1u);
  ExpectNear(cam.DollyPos[0], {10, 0, 0});
  ASSERT_EQ(cam.DollyTarget.size(), 1u);
  // The target entry is the new position plus the view direction (0, 0, 1), so the camera keeps
  // looking the same way while it moves.
  ExpectNear(cam.DollyTarget[0], {10, 0, 1});

  // Rate 2, (3, 4, 0) from the origin: three steps of (6/7, 8/7, 0), the fourth cut to land.
  cam.DollyPos.clear();
  cam.DollyTarget.clear();
  cam.SetDollyRate(2);
  // With the pivot locked a move queues positions only, which is why DollyTarget is expected to
  // stay empty.
  cam.SetPivotLock(true);
  cam.Move(3, 4, 0);
  ASSERT_EQ(cam.DollyPos.size(), 4u);
  // The rate is shared out by each axis's part of |3| + |4| = 7, not by the distance of 5: x gets
  // 2 * 3 / 7 = 6/7 and y 2 * 4 / 7 = 8/7. After three steps x is at 18/7, and a fourth full step
  // would pass 3, so the last entry is the target itself, compared exactly.
  ExpectNear(cam.DollyPos[0], {6.0 / 7, 8.0 / 7, 0});
  ExpectNear(cam.DollyPos[2], {18.0 / 7, 24.0 / 7, 0});
  EXPECT_EQ(cam.DollyPos[3], glm::dvec3(3, 4, 0));
  EXPECT_TRUE(cam.DollyTarget.empty());
  // Each Apply takes one step.
  cam.Step({}, 1, 60, {}, 1);
  ExpectNear(cam.GetPosition(), {6.0 / 7, 8.0 / 7, 0}, 1e-6);
  EXPECT_EQ(cam.DollyPos.size(), 3u);

  // A zero move queues nothing with a rate, and the position once without.
  cam.DollyPos.clear();
  cam.SetPivotLock(false);
  cam.Move(0, 0, 0);
  EXPECT_TRUE(cam.DollyPos.empty());
  EXPECT_TRUE(cam.DollyTarget.empty());
  cam.SetDollyRate(0);
  cam.Move(0, 0, 0);
  EXPECT_EQ(cam.DollyPos.size(), 1u);
}

TEST_F(CameraTest, RatesAndTargetsThatWouldNeverArrive) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  // A rate that is not positive and finite means a jump in one entry, whereas an end point that is
  // not finite queues nothing, so no such number reaches the position.
  struct Case {
    const char* name;
    double rate;
    glm::dvec3 end;
    size_t want;  // entries queued
  };
  const Case cases[] = {
      {.name = "negative rate jumps", .rate = -2, .end = {100, 0, 0}, .want = 1},
      {.name = "infinite rate jumps", .rate = inf, .end = {100, 0, 0}, .want = 1},
      {.name = "NaN rate jumps", .rate = nan, .end = {100, 0, 0}, .want = 1},
      {.name = "NaN target ignored", .rate = 2, .end = {nan, 0, 0}, .want = 0},
      {.name = "infinite target ignored", .rate = 2, .end = {0, inf, 0}, .want = 0},
      {.name = "tiny rate over a long way is capped", .rate = 1e-30, .end = {1e9, 0, 0}, .want = kMaxDollySteps},
  };
  for (const Case& c : cases) {
    cam.DollyPos.clear();
    cam.SetDollyRate(c.rate);
    cam.CalculateMotion({0, 0, 0}, c.end);
    EXPECT_EQ(cam.DollyPos.size(), c.want) << c.name;
    // Even a capped path has to end exactly on its target. At 1e-30 a step, 1e9 would need 1e39
    // entries, so the cap cuts the count but must not leave the camera short.
    if (c.want > 0) {
      EXPECT_EQ(cam.DollyPos.back(), c.end) << c.name;
    }
  }
  // An axis whose step underflows to zero still lands, within the bound.
  cam.DollyPos.clear();
  cam.SetDollyRate(1);
  // 5e-324 is the smallest positive double, and its share of the rate, about 5e-324 / 1e10, rounds
  // to zero. Adding that step would never move x, while y alone would need some 1e10 steps.
  cam.CalculateMotion({0, 0, 0}, {5e-324, 1e10, 0});
  EXPECT_LE(cam.DollyPos.size(), size_t{kMaxDollySteps} + 2);
  EXPECT_EQ(cam.DollyPos.back(), glm::dvec3(5e-324, 1e10, 0));
}

TEST_F(CameraTest, ShakeMovesThePixelViewportForItsFrames) {
  double next = 0.25;
  // A constant random source makes the shake repeatable: at 0.25 with a maximum of 10, both axes
  // shift by -2.5 pixels in each frame.
  cam.Random = [&] { return next; };
  cam.SetShakeFrames(3);
  cam.SetShakeMax(10);
  const PRect master{0, 0, 1000, 500};
  const PRect still = cam.ViewPort.ApplyTo(&master, {});
  for (int i = 0; i < 3; ++i) {
    const PRect r = cam.WindowRect(&master, {});
    EXPECT_DOUBLE_EQ(r.X0, still.X0 - 2.5);
    EXPECT_DOUBLE_EQ(r.Y1, still.Y1 - 2.5);
  }
  // Each WindowRect call uses up one shake frame, so asking twice for one picture would shorten
  // the shake.
  EXPECT_EQ(cam.GetShakeFrames(), 0);
  EXPECT_EQ(cam.WindowRect(&master, {}), still);
}

TEST_F(CameraTest, ResetAll) {
  cam.SetAspect(2);
  cam.DollyPos.assign(2, glm::dvec3(1, 2, 3));
  cam.DollyTarget.assign(2, glm::dvec3(1, 2, 3));
  cam.ResetALL();
  EXPECT_TRUE(cam.DollyPos.empty() && cam.DollyTarget.empty());
  EXPECT_NEAR(cam.GetAspect(), 1.458, 1e-6);
  EXPECT_NEAR(cam.ViewPort.X0, 0.0899, 1e-4);
  // A reset places the camera here, unlike construction, after which moves start from the origin,
  // as the DollyQueues test shows.
  ExpectNear(cam.GetPosition(), {699.84, 480, 13632}, 1e-3);
}

TEST_F(CameraTest, JSONRoundTrip) {
  const std::string fresh = cam.ToJSON();
  // Empty queues are left out of the text altogether, which is what lets a text without them leave
  // the current queues alone.
  EXPECT_EQ(fresh.find("\"DP\""), std::string::npos);
  EXPECT_EQ(fresh.find("\"DT\""), std::string::npos);
  EXPECT_EQ(fresh.rfind("{\"MCB\":{\"Data\":[[", 0), 0u);
  EXPECT_NE(fresh.find("\"Size\":40,\"UseMM\":false},\"ZoomViewport\":false}"), std::string::npos);

  cam.SetPos(1.5, -2.25, 1e7);
  cam.SetZoom(3);
  cam.DollyPos = {{0.1, 0.2, 0.3}, {1.0 / 3, 2e-300, -7}};
  cam.DollyTarget = {{0, 0, 1}};
  cam.ZoomViewport = true;
  const std::string text = cam.ToJSON();
  std::vector<uint64_t> words;
  // The raw words are kept, so the comparison after loading is exact and covers words that no
  // getter used here reads.
  for (int i = 0; i < 40; ++i) words.push_back(cam.MCB.Read(i));

  cam.ResetALL();
  cam.ZoomViewport = false;
  ASSERT_OK(cam.FromJSON(text));
  for (int i = 0; i < 40; ++i) EXPECT_EQ(cam.MCB.Read(i), words[i]) << "word " << i;
  ASSERT_EQ(cam.DollyPos.size(), 2u);
  EXPECT_EQ(cam.DollyPos[1], glm::dvec3(1.0 / 3, 2e-300, -7));
  EXPECT_EQ(cam.DollyTarget.size(), 1u);
  EXPECT_TRUE(cam.ZoomViewport);
  EXPECT_EQ(cam.ToJSON(), text);

  // A text without queues leaves the current ones in place.
  cam.DollyPos.clear();
  cam.DollyTarget.clear();
  cam.ZoomViewport = false;
  const std::string bare = cam.ToJSON();
  cam.DollyPos = {{9, 9, 9}};
  ASSERT_OK(cam.FromJSON(bare));
  EXPECT_EQ(cam.DollyPos.size(), 1u);

  // A queued value that is not finite cannot be written.
  cam.DollyPos = {{std::numeric_limits<double>::infinity(), 0, 0}};
  // JSON has no number for infinity, so the whole text is given up, not just the queue entry.
  EXPECT_EQ(cam.ToJSON(), "");
}

// The queues carry any double there and back bit for bit: 33e-300 read a few units in the last place off once,
// and a queue drifted at every save and load.
TEST_F(CameraTest, JSONQueuesCarryEveryDouble) {
  // Bit patterns are compared because == calls 0 and -0 equal and would miss a lost sign.
  const auto bits = [](const std::deque<glm::dvec3>& q) {
    std::vector<uint64_t> out;
    for (const glm::dvec3& v : q)
      for (int a = 0; a < 3; ++a) out.push_back(std::bit_cast<uint64_t>(v[a]));
    return out;
  };
  cam.DollyPos = {{1.3, 33e-300, -7}};
  cam.DollyTarget.clear();
  for (double d : kestrodyn::testing::RoundTripDoubles()) {
    cam.DollyPos.push_back({d, -d, 1});
    cam.DollyTarget.push_back({-d, d, d});
  }
  const std::string text = cam.ToJSON();
  ASSERT_NE(text, "");
  const auto pos = bits(cam.DollyPos), target = bits(cam.DollyTarget);
  cam.DollyPos.clear();
  cam.DollyTarget.clear();
  ASSERT_OK(cam.FromJSON(text));
  EXPECT_EQ(bits(cam.DollyPos), pos);
  EXPECT_EQ(bits(cam.DollyTarget), target);
  EXPECT_EQ(cam.ToJSON(), text);
}

TEST_F(CameraTest, ForeignJSONIsRefused) {
  cam.SetPos(5, 6, 7);
  cam.DollyPos = {{1, 1, 1}};
  const std::string good = cam.ToJSON();
  std::vector<uint64_t> words;
  for (int i = 0; i < 40; ++i) words.push_back(cam.MCB.Read(i));
  // This text is well formed and consistent, with 39 words and a Size of 39, so only the camera's
  // own count of 40 can refuse it. The next one gets two more words before the closing brackets,
  // 41 in all, but still states 39.
  std::string data39 = "{\"MCB\":{\"Data\":[[";
  for (int i = 0; i < 39; ++i) data39 += (i ? ",1" : "1");
  data39 += "]],\"GStart\":[0],\"Size\":39,\"UseMM\":false},\"ZoomViewport\":false}";
  std::string data41 = data39;
  data41.replace(data41.find("]]"), 0, ",1,1");
  std::string wordText = good;
  wordText.replace(wordText.find("[[") + 2, 0, "\"x\",");
  const std::string texts[] = {
      "", "not json", "[1,2]", "{}", "{\"MCB\":null}", "{\"MCB\":{\"Data\":[]}}", data39, data41, wordText,
      good.substr(0, good.size() - 1),
      std::string(good).replace(good.find("\"ZoomViewport\":false"), 20, "\"ZoomViewport\":7"),
      std::string(good).replace(good.find("\"DP\":[[1"), 8, "\"DP\":[[\"a\""),
  };
  for (const std::string& t : texts) {
    EXPECT_FALSE(cam.FromJSON(t).Ok()) << t;
    // A refused text must change nothing, even when its only fault is in ZoomViewport or a queue
    // and its words are good.
    for (int i = 0; i < 40; ++i) ASSERT_EQ(cam.MCB.Read(i), words[i]) << t;
    EXPECT_EQ(cam.DollyPos.size(), 1u) << t;
  }
  // Deep nesting is refused without exhausting the stack.
  EXPECT_FALSE(cam.FromJSON("{\"MCB\":" + std::string(200000, '[') + std::string(200000, ']') + "}").Ok());
  // Another camera's start address never retargets this one: its own words take the data.
  std::string other = good;
  // The search text is 10 characters long, so g is at the first digit of the start address and the
  // replacement ends before the bracket.
  const size_t g = other.find("\"GStart\":[") + 10;
  other.replace(g, other.find(']', g) - g, "0");
  cam.SetPos(0, 0, 0);
  ASSERT_OK(cam.FromJSON(other));
  EXPECT_EQ(cam.MCB.GStart[0], int64_t{kCameraSlot} * 0x100000 + memory::cell::GFXCameraRecords);
  ExpectNear(cam.GetPosition(), {5, 6, 7}, 1e-6);
}

TEST_F(CameraTest, ScreenPosToWorldPos) {
  cam.SetPosition({0, 0, 10});
  cam.SetLookAt({0, 0, 0});
  cam.SetNear(1);
  cam.SetFar(100);
  // The middle of a 100 x 100 view at depth 0 lies on the near plane straight ahead of the eye: z
  // = 10 - 1 = 9.
  auto p = cam.ScreenPosToWorldPos({50, 50, 0}, 1, 90, 0, 0, 100, 100);
  ASSERT_OK(p);
  EXPECT_NEAR(p->x, 0, 1e-4);
  EXPECT_NEAR(p->z, 9, 1e-4);
  cam.SetLookAt({0, 0, 10});  // eye on the look-at point: no view
  auto bad = cam.ScreenPosToWorldPos({50, 50, 0}, 1, 90, 0, 0, 100, 100);
  EXPECT_FALSE(bad.Ok());
}

}  // namespace
}  // namespace kestrodyn::vantor
