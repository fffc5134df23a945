#include <gtest/gtest.h>

#include <mutex>
#include <tuple>

#include "core/memory/change_ring.h"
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
  // Slot 2 as a share captures it, with the text screen hinted.
  ChangeRing& ShareSlot2() {
    ram = testing::MapFlatRAM(*mm, 2);
    mm->CreateMemoryHint(2, "text", {{.Base = 0x400, .Size = 0x400}});
    ChangeRing& ring = mm->ShareRing(2);
    ring.SetHintedPages(mm->HintRanges(2));
    mm->SetShareLoggers(2, Collect(), nullptr);
    return ring;
  }
  std::shared_ptr<MemoryBlock> ram;
};

TEST_F(ChangeLogTest, HookSeesWritesOfAnUntrackedSlotAndNothingIsCaptured) {
  testing::HookRecorder hook;
  hook.Attach(*mm, 3);
  mm->WriteGlobal(0x3B9F50, 4);
  EXPECT_EQ(hook.calls, (std::vector<std::tuple<int, int64_t, uint64_t>>{{3, 0x3B9F50, 4}}));
  EXPECT_TRUE(mm->GetRemoteLoggedChanges(3).empty());
}

TEST_F(ChangeLogTest, RecordModeQueuesNewAndOldInItsRingButNotSingleAudioCells) {
  ram = testing::MapFlatRAM(*mm, 1);
  auto other = testing::MapFlatRAM(*mm, 5);
  mm->SetRecordLogger(1, Collect(), [](int, int, bool, const std::vector<uint64_t>&) {});
  EXPECT_FALSE(mm->IsSlotShared(1));
  // A recording reads no clock per write, so other slots stay on their plain path.
  EXPECT_TRUE(mm->WritePlain(5, 0x400, 1));
  mm->WriteGlobal(0x100000 + cell::LED0, 1);
  mm->WriteGlobal(0x100000 + cell::LED0, 2);
  mm->WriteInterpreterMemory(1, 0x0050, 9);  // the zero page too; the bank and the machine path report it
  mm->WriteGlobal(0x100000 + 0xBBF80, 5);    // an audio sample word
  mm->BlockWrite(0x100000 + cell::AudioSamples, {7, 8});
  EXPECT_TRUE(captured.empty());  // the ring, not the logger call

  ChangeRing& ring = mm->RecordRing(1);
  std::vector<std::tuple<int64_t, uint64_t, uint64_t>> words;
  ChangeRing::Entry e;
  while (ring.Pop(e)) {
    if (e.words) {
      EXPECT_EQ(*e.words, (std::vector<uint64_t>{7, 8, 0, 0}));
      words.emplace_back(e.global, e.words->size(), 0);
    } else {
      words.emplace_back(e.global, e.word, e.old);
    }
  }
  EXPECT_EQ(words, (std::vector<std::tuple<int64_t, uint64_t, uint64_t>>{{0x100000 + cell::LED0, 1, 0},
                                                                         {0x100000 + cell::LED0, 2, 1},
                                                                         {0x100050, 9, 0},
                                                                         {0x100000 + cell::AudioSamples, 4, 0}}));
  EXPECT_EQ(ring.TakeReports(), 1u + 1 + 2 + 1);

  mm->SetRecordLogger(1, nullptr, nullptr);
  mm->WriteGlobal(0x100000 + cell::LED0, 3);
  EXPECT_FALSE(ring.Pop(e));
  EXPECT_TRUE(captured.empty());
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

TEST_F(ChangeLogTest, ShareCaptureQueuesEachWriteOnceAndNumbersInBulk) {
  ChangeRing& ring = ShareSlot2();
  EXPECT_TRUE(mm->IsSlotShared(2));
  // Nothing else captures: another slot's writes skip the change log.
  auto other = testing::MapFlatRAM(*mm, 5);
  EXPECT_TRUE(mm->WritePlain(5, 0x400, 1));

  mm->WriteInterpreterMemory(2, 0x0050, 1);  // zero page
  mm->WriteInterpreterMemory(2, 0x0400, 7);  // reported by the bank and the machine path
  mm->WriteInterpreterMemory(2, 0x0401, 0);  // unchanged: the machine path alone
  mm->WriteGlobal(0x200000 + cell::LED0, 3);
  mm->BlockWrite(0x200000 + 0x30000, {1, 2, 3, 4});
  EXPECT_TRUE(captured.empty());  // the ring, not the logger call
  ChangeRing::Entry e;
  std::vector<std::pair<int64_t, uint64_t>> words;
  while (ring.Pop(e)) words.emplace_back(e.global, e.words ? e.words->size() : e.word);
  EXPECT_EQ(words, (std::vector<std::pair<int64_t, uint64_t>>{
                       {0x200400, 7}, {0x200401, 0}, {0x200000 + cell::LED0, 3}, {0x230000, 4}}));

  // The numbers those writes used up reach the counter when the sender hands them on.
  mm->UseSequenceNumbers(ring.TakeReports());
  mm->DoCustomLog(MemoryChange{0, 2, 0x200400, {9}, {}, {}});  // a logger call still reaches the logger
  ASSERT_EQ(captured.size(), 1u);
  EXPECT_EQ(captured[0].Sequence, 2u + 2 + 1 + 1 + 1 + 1);

  mm->SetShareLoggers(2, nullptr, nullptr);
  EXPECT_FALSE(mm->IsSlotShared(2));
  mm->WriteInterpreterMemory(2, 0x0402, 5);
  EXPECT_FALSE(ring.Pop(e));
}

TEST_F(ChangeLogTest, ShareCaptureKeepsHooksAndTimesWhenOthersNeedThem) {
  ChangeRing& ring = ShareSlot2();
  testing::HookRecorder hook;
  hook.Attach(*mm, 2);
  std::vector<MemoryChange> recorded;
  mm->SetCustomLogger(4, [&](const MemoryChange& c) { recorded.push_back(c); });

  mm->WriteInterpreterMemory(2, 0x0400, 7);
  EXPECT_EQ(hook.calls.size(), 2u);  // a hook still sees both reports
  ChangeRing::Entry e;
  ASSERT_TRUE(ring.Pop(e));
  EXPECT_EQ(e.word, 7u);
  EXPECT_FALSE(ring.Pop(e));
  // A logger elsewhere still gets the time since the last logged write, the shared slot's included.
  mm->WriteGlobal(0x400000 + cell::LED0, 1);
  ASSERT_EQ(recorded.size(), 1u);
  EXPECT_LT(recorded[0].Delta, std::chrono::seconds(5));
  mm->SetCustomLogger(4, nullptr);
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
