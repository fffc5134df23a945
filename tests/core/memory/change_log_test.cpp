#include <gtest/gtest.h>

#include <mutex>

#include "core/memory/memory_map.h"
#include "test_support.h"

namespace kestrodyn::memory {
namespace {

class ChangeLogTest : public ::testing::Test {
 protected:
  std::unique_ptr<MemoryMap> mm = NewMemoryMap();
  std::vector<MemoryChange> captured;
  ChangeLogger Collect() {
    return [this](const MemoryChange& c) { captured.push_back(c); };
  }
};

TEST_F(ChangeLogTest, HookSeesWritesOfAnUntrackedSlotAndNothingIsCaptured) {
  testing::HookRecorder hook;
  hook.Attach(*mm, 3);
  mm->WriteGlobal(0x3B9F50, 4);
  EXPECT_EQ(hook.calls, (std::vector<std::tuple<int, int64_t, uint64_t>>{{3, 0x3B9F50, 4}}));
  EXPECT_TRUE(mm->GetRemoteLoggedChanges(3).empty());
}

TEST_F(ChangeLogTest, RecordModeCapturesNewAndOldButNotSingleAudioCells) {
  mm->SetRecordLogger(1, Collect(), [](int, int, bool, const std::vector<uint64_t>&) {});
  EXPECT_FALSE(mm->IsSlotShared(1));
  mm->WriteGlobal(0x100000 + cell::LED0, 1);
  mm->WriteGlobal(0x100000 + cell::LED0, 2);
  mm->WriteGlobal(0x100000 + 0xBBF80, 5);  // an audio sample word
  mm->BlockWrite(0x100000 + cell::AudioSamples, {7, 8});
  ASSERT_EQ(captured.size(), 3u);
  EXPECT_EQ(captured[0].Value, (std::vector<uint64_t>{1, 0}));
  EXPECT_EQ(captured[1].Value, (std::vector<uint64_t>{2, 1}));
  EXPECT_GT(captured[1].Sequence, captured[0].Sequence);
  EXPECT_EQ(captured[2].Global, 0x100000 + cell::AudioSamples);
  EXPECT_EQ(captured[2].Value, (std::vector<uint64_t>{7, 8, 0, 0}));

  mm->SetRecordLogger(1, nullptr, nullptr);
  mm->WriteGlobal(0x100000 + cell::LED0, 3);
  EXPECT_EQ(captured.size(), 3u);
}

TEST_F(ChangeLogTest, CustomModeDropsUnsharedPagesAfterNumberingThem) {
  auto ram = testing::MapFlatRAM(*mm, 2);
  mm->SetCustomLogger(2, Collect());
  EXPECT_TRUE(mm->IsSlotShared(2));
  mm->WriteInterpreterMemory(2, 0x0050, 1);
  mm->WriteInterpreterMemory(2, 0x0400, 1);
  // Both the bank and the machine path report each write.
  ASSERT_EQ(captured.size(), 2u);
  for (const MemoryChange& c : captured) {
    EXPECT_EQ(c.Global, 0x200400);
    EXPECT_EQ(c.Value, std::vector<uint64_t>{1});
    EXPECT_NE(c.When, std::chrono::steady_clock::time_point{});
  }
  // The two dropped zero-page changes used up sequence numbers.
  EXPECT_EQ(captured[1].Sequence - captured[0].Sequence, 1u);
  EXPECT_EQ(captured[0].Sequence, 3u);
}

TEST_F(ChangeLogTest, AudioLoggerRunsOnlyInRecordOrCustomMode) {
  std::mutex mutex;
  int calls = 0;
  auto audio = [&](int count, int rate, bool packed, const std::vector<uint64_t>& words) {
    std::lock_guard lock(mutex);
    EXPECT_EQ(count, 64);
    EXPECT_EQ(rate, 44100);
    EXPECT_TRUE(packed);
    EXPECT_EQ(words.size(), 2u);
    calls++;
  };
  mm->RecordSendAudioPacked(0, 64, {1, 2}, 44100, true);  // untracked
  mm->SetRecordLogger(0, Collect(), audio);
  mm->RecordSendAudioPacked(0, 64, {1, 2}, 44100, true);
  mm->WaitLoggerTasks();
  EXPECT_EQ(calls, 1);
  // Custom mode on a slot without an audio logger calls nothing.
  mm->SetCustomLogger(5, Collect());
  mm->RecordSendAudioPacked(5, 64, {1, 2}, 44100, true);
  mm->WaitLoggerTasks();
  EXPECT_EQ(calls, 1);
}

TEST_F(ChangeLogTest, TrackingWithoutAModeCapturesNothing) {
  std::vector<MemoryChange> delivered;
  mm->EnableLogTracking(14, [&](int, const std::vector<MemoryChange>& list) { delivered = list; });
  mm->WriteGlobal(0x400000 + cell::LED1, 1);
  mm->CheckRecordLog(4);
  EXPECT_TRUE(delivered.empty());
  EXPECT_FALSE(mm->IsSlotShared(4));
  mm->DisableLogTracking(4);
}

TEST_F(ChangeLogTest, RemoteLogCollectsUntilTaken) {
  mm->DoRemoteLog(MemoryChange{0, 6, 0x600400, {1}, {}, {}});
  mm->DoRemoteLog(MemoryChange{0, 6, 0x600401, {2}, {}, {}});
  auto taken = mm->GetRemoteLoggedChanges(6);
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_EQ(taken[1].Value[0], 2u);
  EXPECT_TRUE(mm->GetRemoteLoggedChanges(6).empty());
}

TEST_F(ChangeLogTest, IncomingChangesApplyBeforeTheNextStore) {
  mm->AddIncoming(2, 0x400, 7);
  EXPECT_EQ(mm->R(0x200400), 0u);
  mm->WriteGlobal(0x200000 + cell::LED0, 1);  // any flat-word store into slot 2
  EXPECT_EQ(mm->R(0x200400), 7u);
  EXPECT_TRUE(mm->GetIncoming(2).empty());

  // The incoming change lands first, so a store to the same word wins.
  mm->AddIncoming(2, 0x401, 8);
  mm->WriteInterpreterMemory(2, 0x401, 9);
  EXPECT_EQ(mm->R(0x200401), 9u);
}

}  // namespace
}  // namespace kestrodyn::memory
