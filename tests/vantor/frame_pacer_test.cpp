#include "vantor/frame_pacer.h"

#include <gtest/gtest.h>

namespace kestrodyn::vantor {
namespace {

TEST(FramePacer, SkipAndBudgetForTheWantedRate) {
  struct Case {
    int fps;
    int skip;
  };
  // 0 and rates above the clock are clamped into 1 to 60.
  const Case cases[] = {{60, 0}, {30, 1}, {25, 1}, {20, 2}, {7, 7}, {1, 59}, {0, 59}, {-3, 59}, {61, 0}, {1000, 0}};
  for (const Case& c : cases) EXPECT_EQ(DefaultSkipFor(c.fps, 60), c.skip) << c.fps;
  EXPECT_EQ(BudgetNanos(0, 60), 16666666);
  EXPECT_EQ(BudgetNanos(1, 60), 33333333);
  EXPECT_EQ(BudgetNanos(2, 60), 50000000);
  EXPECT_EQ(BudgetNanos(3, 60), 66666666);
  // A skip at or past the clock keeps a defined budget.
  EXPECT_EQ(BudgetNanos(60, 60), 1000000000);
  EXPECT_EQ(BudgetNanos(500, 60), 1000000000);
  EXPECT_EQ(DefaultSkipFor(30, 0), 0);
}

TEST(FramePacer, VoteRule) {
  struct Case {
    const char* name;
    const char* frames;  // s = slow, f = fast
    int startSkip = 1;
    int wantSkip = 1;
    int wantVotes = 0;
    int raises = 0;
  };
  const Case cases[] = {
      {.name = "nine slow frames raise the skip", .frames = "sssssssss", .wantSkip = 2, .raises = 1},
      {.name = "eight slow then one fast", .frames = "ssssssssf", .wantVotes = 79},
      {.name = "votes never below zero", .frames = "fffs", .wantVotes = 10},
      {.name = "eighteen slow raise twice", .frames = "ssssssssssssssssss", .wantSkip = 3, .raises = 2},
      {.name = "capped one below the clock", .frames = "sssssssss", .startSkip = 59, .wantSkip = 59},
      {.name = "reaching the cap", .frames = "sssssssss", .startSkip = 58, .wantSkip = 59, .raises = 1},
  };
  for (const Case& c : cases) {
    FrameVotes v;
    std::atomic<int> skip{c.startSkip};
    int raises = 0;
    for (const char* p = c.frames; *p; ++p) {
      const int64_t budget = BudgetNanos(skip.load(), 60);
      raises += v.Vote(*p == 's' ? budget : budget - 1, budget, skip, 60, 10, 1, 80);
    }
    EXPECT_EQ(skip.load(), c.wantSkip) << c.name;
    EXPECT_EQ(v.Votes(), c.wantVotes) << c.name;
    EXPECT_EQ(raises, c.raises) << c.name;
  }
}

// Slow start-up frames raise the skip; frames that fit the lower skip's budget bring it back, never below the
// default.
TEST(FrameVotes, FastFramesLowerTheSkipBackToTheDefault) {
  FrameVotes v;
  std::atomic<int> skip{1};
  const auto frame = [&](bool slow) {
    const int64_t budget = BudgetNanos(skip.load(), 60);
    const int64_t lower = skip.load() > 0 ? BudgetNanos(skip.load() - 1, 60) : budget;
    return v.Vote(slow ? budget : lower - 1, budget, skip, 60, 10, 1, 80, 1);
  };
  for (int i = 0; i < 18; i++) frame(true);
  ASSERT_EQ(skip.load(), 3);
  for (int i = 0; i < 8; i++) EXPECT_FALSE(frame(false));
  EXPECT_TRUE(frame(false)) << "the ninth fast frame lowers the skip";
  EXPECT_EQ(skip.load(), 2);
  // A frame too slow for the lower skip takes one vote away, as a fast one does for raising.
  for (int i = 0; i < 8; i++) frame(false);
  EXPECT_EQ(v.DownVotes(), 80);
  const int64_t budget = BudgetNanos(2, 60);
  EXPECT_FALSE(v.Vote(budget - 1, budget, skip, 60, 10, 1, 80, 1));
  EXPECT_EQ(v.DownVotes(), 79);
  for (int i = 0; i < 20; i++) frame(false);
  EXPECT_EQ(skip.load(), 1) << "never below the default";
  for (int i = 0; i < 20; i++) frame(false);
  EXPECT_EQ(skip.load(), 1);
}

}  // namespace
}  // namespace kestrodyn::vantor
