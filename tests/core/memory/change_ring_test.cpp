#include "core/memory/change_ring.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>
#include <vector>

#include "core/memory/memory_range.h"

namespace kestrodyn::memory {
namespace {

constexpr int64_t kSlot2 = 0x200000;

std::vector<ChangeRing::Entry> Drain(ChangeRing& ring) {
  std::vector<ChangeRing::Entry> out;
  ChangeRing::Entry e;
  while (ring.Pop(e)) out.push_back(std::move(e));
  return out;
}

TEST(ChangeRing, KeepsOrderAndFiltersPagesThatNeverTravel) {
  ChangeRing ring;
  const std::vector<MemoryRange> hints = {{.Base = 0x0000, .Size = 0x0200}, {.Base = 0x0400, .Size = 0x0400}};
  ring.SetHintedPages(hints);
  ring.Capture(kSlot2 + 0x0050, 1, 0, 2);   // zero page: hinted, yet never captured
  ring.Capture(kSlot2 + 0x0300, 2, 0, 1);   // machine memory in no hint
  ring.Capture(kSlot2 + 0x0400, 3, 0, 2);
  ring.Capture(kSlot2 + 0xB9F54, 4, 0, 1);  // the global area always travels
  ring.CaptureBlock(kSlot2 + 0x07FE, std::vector<uint64_t>{5, 6, 7});
  ring.CaptureBlock(kSlot2 + 0x0100, std::vector<uint64_t>{8, 9});  // the stack page, by its first word
  ring.Post(kSlot2 + 0x0050, 10);  // the share's own Post tests hints only
  ring.Post(kSlot2 + 0x0300, 11);

  auto got = Drain(ring);
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].global, kSlot2 + 0x0400);
  EXPECT_EQ(got[0].word, 3u);
  EXPECT_EQ(got[1].word, 4u);
  ASSERT_TRUE(got[2].words);
  EXPECT_EQ(*got[2].words, (std::vector<uint64_t>{5, 6, 7}));
  EXPECT_FALSE(got[3].words);
  EXPECT_EQ(got[3].word, 10u);
  EXPECT_EQ(ring.TakeReports(), 2u + 1 + 2 + 1 + 1 + 1);  // every capture counts, sent or not
  EXPECT_EQ(ring.TakeReports(), 0u);
}

TEST(ChangeRing, FullWithoutASenderDropsAtOnce) {
  ChangeRing ring;
  for (size_t i = 0; i < ChangeRing::kRoom + 5; ++i) ring.Post(kSlot2 + 0xB9F54, i);
  EXPECT_EQ(ring.Dropped(), 5u);
  auto got = Drain(ring);
  ASSERT_EQ(got.size(), ChangeRing::kRoom);
  EXPECT_EQ(got.back().word, ChangeRing::kRoom - 1);
  ring.Post(kSlot2 + 0xB9F54, 1);  // room again
  ring.Discard();
  EXPECT_TRUE(Drain(ring).empty());
}

TEST(ChangeRing, FullWriterWaitsForARunningSenderAndAClosedOneReleasesIt) {
  ChangeRing ring;
  ring.Open();
  for (size_t i = 0; i < ChangeRing::kRoom; ++i) ring.Post(kSlot2 + 0xB9F54, i);
  std::atomic<bool> done{false};
  std::thread writer([&] {
    ring.Post(kSlot2 + 0xB9F54, 999999);  // full: wakes the sender and waits for room
    done = true;
  });
  ring.WaitForWork(std::chrono::seconds(10));  // the writer's wake
  auto got = Drain(ring);
  writer.join();
  EXPECT_TRUE(done);
  auto rest = Drain(ring);
  EXPECT_EQ(got.size() + rest.size(), ChangeRing::kRoom + 1);
  EXPECT_EQ(ring.Dropped(), 0u);

  for (size_t i = 0; i < ChangeRing::kRoom; ++i) ring.Post(kSlot2 + 0xB9F54, i);
  std::thread blocked([&] { ring.Post(kSlot2 + 0xB9F54, 1); });
  ring.WaitForWork(std::chrono::seconds(10));
  ring.Close();  // the sender is gone: the writer drops its change rather than wait on
  blocked.join();
  EXPECT_EQ(ring.Dropped(), 1u);
}

TEST(ChangeRing, BatchHandsOverInGroupsAndKeepsTheTasksOrder) {
  ChangeRing ring(true), other(true);  // a recording's rings
  constexpr int64_t g = kSlot2 + 0x2000;
  {
    ChangeRing::Batch batch;
    ring.Capture(g, 1, 0, 2);
    ring.Capture(g + 0x10000, 2, 0, 1);  // an auxiliary page too
    other.Capture(g, 3, 0, 1);           // another ring: at once
    EXPECT_TRUE(Drain(ring).empty());
    EXPECT_EQ(Drain(other).size(), 1u);
    ring.Post(g + 1, 4);  // the task's own post goes after its captures
    auto got = Drain(ring);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].word, 1u);
    EXPECT_EQ(got[1].word, 2u);
    EXPECT_EQ(got[2].word, 4u);
    EXPECT_EQ(ring.TakeReports(), 3u);

    ring.Capture(g, 5, 4, 1);
    const size_t mark = ring.Mark();  // hands the group over first
    ring.Capture(g, 6, 5, 1);
    batch.Flush();
    got.clear();
    ChangeRing::Entry e;
    while (ring.Pop(e, mark)) got.push_back(std::move(e));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].word, 5u);
    EXPECT_EQ(got[0].old, 4u);

    // A full group goes by itself.
    for (uint64_t i = 0; i < 64; i++) ring.Capture(g, 100 + i, 0, 1);
    got = Drain(ring);
    ASSERT_EQ(got.size(), 65u);
    EXPECT_EQ(got[0].word, 6u);
    EXPECT_EQ(got.back().word, 163u);
    ring.Capture(g, 7, 0, 1);
  }
  auto got = Drain(ring);  // the rest went when the batch ended
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].word, 7u);
  EXPECT_EQ(ring.TakeReports(), 1u + 1 + 64 + 1);
}

TEST(ChangeRing, BatchIntoAFullRingGoesAWriteAtATime) {
  ChangeRing ring(true);
  for (size_t i = 0; i < ChangeRing::kRoom - 10; ++i) ring.Post(kSlot2 + 0xB9F54, i);
  {
    ChangeRing::Batch batch;
    for (uint64_t i = 0; i < 64; i++) ring.Capture(kSlot2 + 0x2000, i, 0, 1);
  }
  EXPECT_EQ(ring.Dropped(), 54u);  // no sender: what did not fit is dropped and counted
  auto got = Drain(ring);
  ASSERT_EQ(got.size(), ChangeRing::kRoom);
  EXPECT_EQ(got.back().word, 9u);
}

TEST(ChangeRing, ManyWritersOneSenderKeepEachWritersOrder) {
  ChangeRing ring;
  ring.Open();
  constexpr int kWriters = 4, kEach = 50000;
  std::atomic<int> finished{0};
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w)
    writers.emplace_back([&ring, &finished, w] {
      // Half the writers capture in groups, as a running processor does.
      std::optional<ChangeRing::Batch> batch;
      if (w % 2 == 1) batch.emplace();
      for (int i = 0; i < kEach; ++i) {
        if (batch && i % 1000 != 0)
          ring.Capture(kSlot2 + 0x30000 + w, static_cast<uint64_t>(i), 0, 1);
        else if (i % 1000 == 0)
          ring.PostBlock(kSlot2 + 0x30000 + w, std::vector<uint64_t>{uint64_t(i), uint64_t(i)});
        else
          ring.Post(kSlot2 + 0x30000 + w, static_cast<uint64_t>(i));
      }
      batch.reset();
      finished.fetch_add(1);
    });
  // A sender held off the processor for longer than a writer waits may see drops (counted); what arrives keeps
  // each writer's order.
  std::vector<uint64_t> next(kWriters, 0);
  int total = 0;
  ChangeRing::Entry e;
  for (;;) {
    if (!ring.Pop(e)) {
      // Every writer done and nothing left: the end. Otherwise wait for more.
      const bool done = finished.load() == kWriters;
      if (!ring.Pop(e)) {
        if (done) break;
        ring.WaitForWork(std::chrono::milliseconds(1));
        continue;
      }
    }
    const int w = static_cast<int>(e.global - kSlot2 - 0x30000);
    ASSERT_GE(w, 0);
    ASSERT_LT(w, kWriters);
    const uint64_t v = e.words ? (*e.words)[0] : e.word;
    ASSERT_GE(v, next[w]) << "writer " << w;
    next[w] = v + 1;
    ++total;
  }
  for (auto& t : writers) t.join();
  EXPECT_EQ(total + static_cast<int>(ring.Dropped()), kWriters * kEach);
}

}  // namespace
}  // namespace kestrodyn::memory
