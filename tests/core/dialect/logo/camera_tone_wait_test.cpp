// CORBIT, CRESET, TOOT and WAIT: the mailbox words they leave, how long they hold the slot, and what ends a wait.
#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <cstdint>
#include <limits>
#include <string>

#include "core/memory/cells.h"
#include "device_fixture.h"

namespace kestrodyn::logo::testing {
namespace {

using memory::cell::CameraMailbox;
using memory::cell::SoundMailbox;
using std::chrono::milliseconds;

uint64_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

struct CameraCase {
  std::string line{};
  std::string err{};
  float first = 0, second = 0;
};

TEST_F(DeviceTest, CorbitPostsTwoSingleValuesThenTheCode) {
  Type("make \"zz 1");
  const CameraCase cases[] = {
      {.line = "corbit 10 20", .first = 10, .second = 20},
      {.line = "corbit [10 20]", .first = 10, .second = 20},
      {.line = "corbit [10 20 30]", .first = 10, .second = 20},
      {.line = "corbit [0.1 -2.5]", .first = 0.1f, .second = -2.5f},
      {.line = "corbit", .err = "I NEED A VALUE"},
      {.line = "corbit [10]", .err = "I NEED 2 VALUES"},
      {.line = "corbit 10", .err = "I NEED 2 VALUES"},
      {.line = "corbit :nosuch 5", .err = "NO SUCH VARIABLE :NOSUCH"},
  };
  for (const CameraCase& c : cases) {
    SCOPED_TRACE(c.line);
    for (int off = 0; off < 3; off++) SetWord(CameraMailbox + off, 0);
    dialect->reported.clear();
    Type(c.line);
    EXPECT_EQ(Reported(), c.err);
    EXPECT_EQ(Word(CameraMailbox), c.err.empty() ? 7u : 0u);
    EXPECT_EQ(Word(CameraMailbox + 1), c.err.empty() ? Bits(c.first) : 0u);
    EXPECT_EQ(Word(CameraMailbox + 2), c.err.empty() ? Bits(c.second) : 0u);
  }
  EXPECT_EQ(Bits(10), 0x41200000u);
  EXPECT_EQ(Bits(20), 0x41A00000u);
}

struct MailboxWaitCase {
  std::string name{};
  uint64_t pending = 0;
  int takenAfterMs = -1;  // a reader clears the word then; -1 none
  int restartAfterMs = -1;
  double waitedMs = 0;  // at least, and less than a poll more
  bool posted = true;
};

// A pending request is never overwritten while a reader may still take it; without one the slot is not held.
TEST_F(DeviceTest, CorbitWaitsBoundedlyForAFreeMailbox) {
  const MailboxWaitCase cases[] = {
      {.name = "free", .waitedMs = 0},
      {.name = "a reply counts as free", .pending = 19, .waitedMs = 0},
      {.name = "taken by the reader", .pending = 11, .takenAfterMs = 30, .waitedMs = 30},
      {.name = "no reader", .pending = 11, .waitedMs = 500},
      {.name = "restart", .pending = 11, .restartAfterMs = 40, .waitedMs = 40, .posted = false},
  };
  for (const MailboxWaitCase& c : cases) {
    SCOPED_TRACE(c.name);
    mm->IntSetSlotRestart(Slot(), false);
    SetWord(CameraMailbox, c.pending);
    SetWord(CameraMailbox + 1, 0);
    if (c.takenAfterMs >= 0) scripted.At(milliseconds(c.takenAfterMs), [this] { SetWord(CameraMailbox, 0); });
    if (c.restartAfterMs >= 0) RestartAt(milliseconds(c.restartAfterMs));
    const int64_t mark = clock.now;
    Type("corbit 1 2");
    EXPECT_GE(MsSince(mark), c.waitedMs);
    EXPECT_LT(MsSince(mark), c.waitedMs + 1.5);
    EXPECT_EQ(Word(CameraMailbox), c.posted ? 7u : c.pending);
    EXPECT_EQ(Word(CameraMailbox + 1), c.posted ? Bits(1) : 0u);
  }
}

TEST_F(DeviceTest, CresetOverwritesAPendingRequestAtOnce) {
  Type("corbit 1 2");
  const int64_t mark = clock.now;
  Type("creset");
  EXPECT_EQ(Word(CameraMailbox), 11u);
  EXPECT_LT(MsSince(mark), 1);
}

struct ToneCase {
  std::string line{};
  std::string err{};
  uint64_t frequency = 0, duration = 0;
  double heldMs = 0;  // at least, and less than one more slice
  uint64_t pending = 0;
  int restartAfterMs = -1;
  int breakAfterMs = -1;
};

TEST_F(DeviceTest, TootPostsTheToneAndLastsAsLongWithinItsBounds) {
  constexpr uint64_t kMax = std::numeric_limits<int64_t>::max();
  const ToneCase cases[] = {
      {.line = "toot 440 10", .frequency = 440, .duration = 160, .heldMs = 160},
      {.line = "toot 440.9 10.5", .frequency = 440, .duration = 160, .heldMs = 160},
      {.line = "toot [-5 -5]", .frequency = static_cast<uint64_t>(-5), .duration = 0, .heldMs = 0},
      {.line = "toot [440 1e12]", .frequency = 440, .duration = 16'000'000'000'000, .heldMs = 120,
       .restartAfterMs = 120},
      // A break stops the typed line with its message, the tone already posted.
      {.line = "toot [440 1e30]", .err = "BREAK", .frequency = 440, .duration = kMax, .heldMs = 100,
       .breakAfterMs = 100},
      {.line = "toot [440]", .err = "I NEED 2 VALUES"},
      {.line = "toot [440 10 5]", .err = "I NEED 2 VALUES"},
      {.line = "toot", .err = "I NEED 2 VALUES"},
      {.line = "toot :zz", .err = "NO SUCH VARIABLE :ZZ"},
      // No poller takes the earlier request: the slot is given back with an error, nothing posted.
      {.line = "toot 440 10", .err = "SOUND OUTPUT NOT RESPONDING", .heldMs = 2000, .pending = 2},
  };
  for (const ToneCase& c : cases) {
    SCOPED_TRACE(c.line);
    mm->IntSetSlotRestart(Slot(), false);
    mm->KeyBufferEmpty(Slot());
    for (int off = 0; off < 4; off++) SetWord(SoundMailbox + off, 0);
    SetWord(SoundMailbox, c.pending);
    if (c.restartAfterMs >= 0) RestartAt(milliseconds(c.restartAfterMs));
    if (c.breakAfterMs >= 0) scripted.At(milliseconds(c.breakAfterMs), [this] { Keys({3}); });
    dialect->reported.clear();
    const int64_t mark = clock.now;
    Type(c.line);
    EXPECT_EQ(Reported(), c.err);
    // The error's report beeps for 100 ms.
    const double beep = c.err.empty() ? 0 : 100;
    EXPECT_GE(MsSince(mark), c.heldMs + beep);
    EXPECT_LT(MsSince(mark), c.heldMs + beep + 50);
    const bool posted = c.err.empty() || c.breakAfterMs >= 0;
    EXPECT_EQ(Word(SoundMailbox), posted ? 7u : c.pending);
    EXPECT_EQ(Word(SoundMailbox + 1), posted ? 2u : 0u);
    EXPECT_EQ(Word(SoundMailbox + 2), c.frequency);
    EXPECT_EQ(Word(SoundMailbox + 3), c.duration);
  }
}

struct WaitCase {
  std::string line{};
  std::string err{};
  int64_t waitNs = 0;
};

// WAIT holds the next statement back without sleeping itself.
TEST_F(DeviceTest, WaitSetsTheNextStatementsTime) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  const WaitCase cases[] = {
      {.line = "wait 60", .waitNs = 960'000'000},
      {.line = "wait [60]", .waitNs = 960'000'000},
      {.line = "wait 2.9", .waitNs = 32'000'000},
      {.line = "wait", .waitNs = 0},
      {.line = "wait []", .waitNs = 0},
      {.line = "wait -5", .waitNs = 0},
      {.line = "wait 1e18", .waitNs = kMax},
      {.line = "wait :zz", .err = "NO SUCH VARIABLE :ZZ"},
  };
  for (const WaitCase& c : cases) {
    SCOPED_TRACE(c.line);
    dialect->reported.clear();
    scripted.sleeps = 0;
    ent->SetWaitUntil(interfaces::TimePoint{});
    const int64_t mark = clock.now;
    Type(c.line);
    EXPECT_EQ(Reported(), c.err);
    if (!c.err.empty()) continue;
    EXPECT_EQ(scripted.sleeps, 0);
    const int64_t until = ent->GetWaitUntil().time_since_epoch().count();
    if (c.waitNs == kMax) {
      // Saturated at the far end of what the clock holds, not wrapped round into the past.
      EXPECT_GT(until, mark + int64_t{100} * 365 * 24 * 3600 * 1'000'000'000);
    } else {
      EXPECT_GE(until - mark, c.waitNs);
      EXPECT_LT(until - mark, c.waitNs + 1'000'000);
    }
  }
}

// The statements after WAIT on its line start only once the wait is over.
TEST_F(DeviceTest, WaitHoldsBackTheRestOfItsLine) {
  log->lines.clear();
  ent->SetWaitUntil(interfaces::TimePoint{});
  Type("note \"a wait 60 note \"b");
  EXPECT_EQ(log->lines, std::vector<std::string>{"note a"});
  clock.now += 960'000'000;
  for (int n = 0; n < 100 && ent->GetState() == EntityState::RUNNING_INTERACTIVE; n++) ent->RunStatementDirect();
  EXPECT_EQ(log->lines, (std::vector<std::string>{"note a", "note b"}));
}

}  // namespace
}  // namespace kestrodyn::logo::testing
