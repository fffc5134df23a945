/*
 * Drives a PerspCamera through the command cells and mailbox cells of one memory slot, then checks
 * the camera, the cells and the sound mailbox. Post writes operands and a code and runs one
 * RunCameraCommands pass; Cell and Mailbox read the answer back. The mailbox path splits the same
 * work in two: PostCameraMailbox leaves a request and ConsumeCameraMailbox later applies it. All
 * tests share one memory map, so the fixture clears its words before it builds a camera.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "core/memory/cells.h"
#include "fakes.h"
#include "vantor/camera_mailbox.h"
#include "vantor/persp_camera.h"

namespace kestrodyn::vantor {
namespace {

using memory::cell::CameraCommands;
using memory::cell::CameraMailbox;
using memory::cell::SoundMailbox;

constexpr int kSlot = 6;
// Stored at SoundMailbox and expected back unchanged, so a camera reply or restore that strays
// into that cell shows up.
constexpr uint64_t kSentinel = 0x5EA5EA5EA5ull;

// Operands travel as raw 64-bit words, so a double is passed by its bit pattern: D(1) is
// 0x3FF0000000000000. The shake case passes plain integers instead.
uint64_t D(double v) { return std::bit_cast<uint64_t>(v); }

struct CommandTest : ::testing::Test {
  CommandTest() : cam(Make()) {}
  // The camera is given the record's offset in the shared map, so the words are zeroed first;
  // otherwise it would be built over what an earlier case left there.
  static PerspCamera Make() {
    ClearWords(kSlot, memory::cell::TextCameraRecord, 40);
    ClearWords(kSlot, CameraCommands, 1024);
    return PerspCamera(SharedMap(), kSlot, memory::cell::TextCameraRecord, 60, 1.458, 12750, 15000, {0, 0, 0});
  }
  memory::MemoryMap& mm() { return SharedMap(); }
  uint64_t Cell(int off) { return mm().ReadInterpreterMemorySilent(kSlot, off); }
  // Operands first, the code last, then one frame's pass.
  bool Post(int64_t code, std::vector<uint64_t> operands = {}) {
    // Operand i lands in cell CameraCommands + 1 + i, so a position fills the three cells after
    // the code.
    for (size_t i = 0; i < operands.size(); ++i)
      mm().WriteInterpreterMemorySilent(kSlot, CameraCommands + 1 + int(i), operands[i]);
    mm().WriteInterpreterMemorySilent(kSlot, CameraCommands, static_cast<uint64_t>(code));
    return RunCameraCommands(mm(), kSlot, cam);
  }
  // A reply is laid out as code, length, then one character per cell, so the count is at
  // CameraMailbox + 1 and the text starts at + 2.
  std::string Mailbox() {
    std::string s;
    for (uint64_t i = 0; i < Cell(CameraMailbox + 1); ++i) s += char(Cell(CameraMailbox + 2 + int(i)));
    return s;
  }
  PerspCamera cam;
};

void ExpectVec(const glm::dvec3& got, const glm::dvec3& want, double eps = 1e-4) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], eps) << "axis " << i;
}

TEST_F(CommandTest, EachCommandActsOnTheCamera) {
  struct Case {
    const char* name;
    int64_t code;
    std::vector<uint64_t> ops;
    std::function<void(PerspCamera&)> check;
  };
  // Codes 7, 13, 17 and 18 have tests of their own below. Case 6 takes degrees, then an axis: the
  // up vector (0, 1, 0) turned 90 degrees about z becomes (-1, 0, 0). The resets expect x at
  // 699.84, which is 480 times the aspect 1.458.
  const Case cases[] = {
      {"1 position", 1, {D(1), D(2), D(3)},
       [](PerspCamera& c) {
         ExpectVec(c.GetPosition(), {1, 2, 3});
         ExpectVec(c.GetDefaultPos(), {1, 2, 3});
       }},
      {"2 queued move", 2, {D(5), D(0), D(0)}, [](PerspCamera& c) { EXPECT_EQ(c.DollyPos.size(), 1u); }},
      {"3 pitch", 3, {D(10)}, [](PerspCamera& c) { EXPECT_NEAR(c.GetRotatedX(), 10, 1e-4); }},
      {"4 yaw", 4, {D(20)}, [](PerspCamera& c) { EXPECT_NEAR(c.GetRotatedY(), 20, 1e-4); }},
      {"5 roll", 5, {D(30)}, [](PerspCamera& c) { EXPECT_NEAR(c.GetRotatedZ(), 30, 1e-4); }},
      {"6 axis", 6, {D(90), D(0), D(0), D(1)}, [](PerspCamera& c) { ExpectVec(c.GetUpDir(), {-1, 0, 0}); }},
      {"8 up and right", 8, {}, [](PerspCamera& c) {
         ExpectVec(c.GetUpDir(), {0, 1, 0});
         ExpectVec(c.GetRightDir(), {1, 0, 0});
       }},
      {"9 reset position", 9, {}, [](PerspCamera& c) { ExpectVec(c.GetPosition(), {699.84, 480, 13632}, 1e-2); }},
      {"10 reset look-at", 10, {}, [](PerspCamera& c) { ExpectVec(c.GetLookAt(), {699.84, 480, 0}, 1e-2); }},
      {"11 reset all", 11, {}, [](PerspCamera& c) { EXPECT_NEAR(c.GetAspect(), 1.458, 1e-6); }},
      {"12 lock", 12, {}, [](PerspCamera& c) { EXPECT_TRUE(c.GetLockView()); }},
      {"14 look-at", 14, {D(4), D(5), D(6)}, [](PerspCamera& c) { ExpectVec(c.GetLookAt(), {4, 5, 6}); }},
      {"15 zoom", 15, {D(2.5)}, [](PerspCamera& c) { EXPECT_NEAR(c.GetZoom(), 2.5, 1e-6); }},
      {"16 dolly rate", 16, {D(3)}, [](PerspCamera& c) { EXPECT_NEAR(c.GetDollyRate(), 3, 1e-6); }},
      {"19 nothing", 19, {}, [](PerspCamera& c) { EXPECT_TRUE(c.DollyPos.empty()); }},
      {"20 shake", 20, {5, 3}, [](PerspCamera& c) {
         EXPECT_EQ(c.GetShakeFrames(), 5);
         EXPECT_EQ(c.GetShakeMax(), 3);
       }},
      {"21 nothing", 21, {D(1)}, [](PerspCamera& c) { EXPECT_TRUE(c.DollyPos.empty()); }},
      {"-1 nothing", -1, {D(1)}, [](PerspCamera& c) { EXPECT_TRUE(c.DollyPos.empty()); }},
  };
  for (const Case& c : cases) {
    cam = Make();
    // True means a nonzero code was found, not that it did something: 19, 21 and -1 also return
    // true and have their code cell cleared.
    EXPECT_TRUE(Post(c.code, c.ops)) << c.name;
    c.check(cam);
    EXPECT_EQ(Cell(CameraCommands), 0u) << c.name;
  }
  // Code 0: nothing runs and nothing is written.
  cam = Make();
  // Make has just zeroed the code cell, so this lone operand must survive the pass.
  mm().WriteInterpreterMemorySilent(kSlot, CameraCommands + 1, 77);
  EXPECT_FALSE(RunCameraCommands(mm(), kSlot, cam));
  EXPECT_EQ(Cell(CameraCommands + 1), 77u);
}

TEST_F(CommandTest, OrbitAndLocks) {
  cam.SetPosition({0, 0, 10});
  cam.SetLookAt({0, 0, 0});
  // The twin takes the direct call and cam the command, so no orbit maths is needed here. The
  // command's operands 10, 20 match Orbit(20, 10): their order is swapped.
  PerspCamera twin = cam;
  twin.Orbit(20, 10);
  Post(7, {D(10), D(20)});
  ExpectVec(cam.GetPosition(), twin.GetPosition());
  Post(12);
  Post(13);
  EXPECT_FALSE(cam.GetLockView());
  Post(2, {D(1), D(0), D(0)});
  // The case table checks DollyPos for this code; here the entry must be in DollyTarget once the
  // view is unlocked again.
  EXPECT_EQ(cam.DollyTarget.size(), 1u);
}

TEST_F(CommandTest, ReplyAndRestoreThroughTheMailbox) {
  mm().WriteInterpreterMemorySilent(kSlot, SoundMailbox, kSentinel);
  // A freshly made camera's text fits the mailbox.
  Post(18);
  EXPECT_EQ(Cell(CameraMailbox), 19u);
  const std::string reply = Mailbox();
  EXPECT_EQ(reply, cam.ToJSON());
  EXPECT_GT(reply.size(), 200u);
  EXPECT_EQ(Cell(CameraCommands), 0u);

  // 17 with the reply's text restores the record and keeps the queues.
  std::vector<uint64_t> before;
  // Raw record words are kept so that the comparison after the restore is exact, without a
  // tolerance.
  for (int i = 0; i < 40; ++i) before.push_back(cam.MCB.Read(i));
  cam.SetPos(1, 2, 3);
  cam.DollyPos = {{7, 7, 7}};
  // Code 17 takes the length first, then one character per cell. Going through uint8_t keeps a
  // negative char from being sign-extended into the 64-bit word.
  std::vector<uint64_t> ops = {reply.size()};
  for (char ch : reply) ops.push_back(uint8_t(ch));
  Post(17, ops);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(cam.MCB.Read(i), before[i]) << i;
  EXPECT_EQ(cam.DollyPos.size(), 1u);
  EXPECT_EQ(Cell(SoundMailbox), kSentinel);
}

TEST_F(CommandTest, LengthsThatDoNotFitAreRefused) {
  mm().WriteInterpreterMemorySilent(kSlot, SoundMailbox, kSentinel);
  // A moved camera with queued steps writes a text longer than the mailbox holds.
  cam.DollyPos.assign(30, glm::dvec3(1.0 / 3, 2.0 / 3, 1e-17));
  // Were the text 510 characters or shorter, the reply would fit and the refusal below would not
  // be tested.
  ASSERT_GT(cam.ToJSON().size(), 510u);
  mm().WriteInterpreterMemorySilent(kSlot, CameraMailbox + 2, 0xAB);
  Post(18);
  EXPECT_EQ(Cell(CameraMailbox), 19u);
  // A reply that is too long still posts code 19, but with length 0, so a reader gets an empty
  // text and not a cut one.
  EXPECT_EQ(Cell(CameraMailbox + 1), 0u);
  EXPECT_EQ(Cell(SoundMailbox), kSentinel);

  // 17 with a length past the cells, negative, or far past the map does nothing.
  const std::string good = cam.ToJSON();
  cam.DollyPos.clear();
  // 511 is one past the limit. The negative lengths turn into huge unsigned words in the cast, so
  // they have to be rejected before they serve as a loop bound.
  for (int64_t len : {int64_t{511}, int64_t{-1}, int64_t{1} << 40, std::numeric_limits<int64_t>::min()}) {
    Post(17, {static_cast<uint64_t>(len)});
    EXPECT_TRUE(cam.DollyPos.empty()) << len;
    EXPECT_EQ(Cell(CameraCommands), 0u);
  }
  // 510 characters is the most that fits.
  std::vector<uint64_t> ops = {510};
  for (int i = 0; i < 510; ++i) ops.push_back(' ');
  Post(17, ops);
  EXPECT_TRUE(cam.DollyPos.empty());
}

TEST_F(CommandTest, MailboxRequestsAreConsumedEachFrame) {
  StepClock clock{1'000'000'000};
  // Reset request: the frame consumes it and frees the mailbox.
  EXPECT_TRUE(PostCameraMailbox(mm(), kSlot, 11, 0, 0, clock));
  // Changed after the request is posted, so the return to 1.458 shows that the reset runs when the
  // mailbox is consumed.
  cam.SetAspect(2);
  EXPECT_TRUE(ConsumeCameraMailbox(mm(), kSlot, cam));
  EXPECT_NEAR(cam.GetAspect(), 1.458, 1e-6);
  EXPECT_EQ(Cell(CameraMailbox), 0u);
  // The second poster does not wait.
  EXPECT_TRUE(PostCameraMailbox(mm(), kSlot, 11, 0, 0, clock));
  EXPECT_EQ(clock.slept.load(), 0);
  ConsumeCameraMailbox(mm(), kSlot, cam);

  // Orbit request with single-precision values: first pitch, second yaw.
  cam.SetPosition({0, 0, 10});
  cam.SetLookAt({0, 0, 0});
  PerspCamera twin = cam;
  twin.Orbit(20, 10);
  PostCameraMailbox(mm(), kSlot, 7, 10, 20, clock);
  EXPECT_TRUE(ConsumeCameraMailbox(mm(), kSlot, cam));
  ExpectVec(cam.GetPosition(), twin.GetPosition());

  // A reply in the mailbox counts as free; nothing consuming it makes a poster wait a bounded time.
  mm().WriteInterpreterMemorySilent(kSlot, CameraMailbox, 19);
  EXPECT_FALSE(ConsumeCameraMailbox(mm(), kSlot, cam));
  EXPECT_TRUE(PostCameraMailbox(mm(), kSlot, 11, 0, 0, clock));
  EXPECT_FALSE(PostCameraMailbox(mm(), kSlot, 11, 0, 0, clock));
  // The first poster took the mailbox over from the reply, so the second finds an unconsumed 11
  // and gives up after about half a second of fake time, counted in nanoseconds.
  EXPECT_GE(clock.slept.load(), 500000000);
  EXPECT_LE(clock.slept.load(), 502000000);
}

}  // namespace
}  // namespace kestrodyn::vantor
