// The key buffer as a ring: order and the 16-key bound with its tone, wrapping, scans, stray counters, the older
// form of the cells, and a writer and a reader on two threads.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/memory/memory_map.h"

namespace kestrodyn::memory {
namespace {

std::vector<uint64_t> Drain(MemoryMap& mm, int slot) {
  std::vector<uint64_t> got;
  while (uint64_t k = mm.KeyBufferGet(slot)) got.push_back(k);
  return got;
}

uint64_t Cell(MemoryMap& mm, int slot, int off) { return mm.R(MemoryMap::MEMBASE(slot) + off); }

TEST(KeyBuffer, KeysAddedBeforeOneReadAllArriveInOrderUpToSixteen) {
  struct Case {
    const char* name;
    int taken = 0;  // keys added and read before, moving the ring on
    int added = 0;
    int wantKept = 0;
    bool wantTone = false;
  };
  const Case cases[] = {
      {.name = "two", .added = 2, .wantKept = 2},
      {.name = "five", .added = 5, .wantKept = 5},
      {.name = "sixteen", .added = 16, .wantKept = 16},
      {.name = "seventeen: the last is dropped with the error tone", .added = 17, .wantKept = 16, .wantTone = true},
      {.name = "sixteen across the end of the ring", .taken = 10, .added = 16, .wantKept = 16},
  };
  for (const Case& c : cases) {
    auto mm = NewMemoryMap();
    for (int i = 0; i < c.taken; i++) {
      mm->KeyBufferAdd(1, 'z');
      ASSERT_EQ(mm->KeyBufferGet(1), uint64_t{'z'});
    }
    for (int i = 0; i < c.added; i++) mm->KeyBufferAdd(1, 'A' + i);
    EXPECT_EQ(mm->KeyBufferSize(1), static_cast<uint64_t>(c.wantKept)) << c.name;
    EXPECT_EQ(mm->KeyBufferPeek(1), uint64_t{'A'}) << c.name;
    std::vector<uint64_t> want;
    for (int i = 0; i < c.wantKept; i++) want.push_back('A' + i);
    EXPECT_EQ(Drain(*mm, 1), want) << c.name;
    EXPECT_EQ(Cell(*mm, 1, cell::SpeakerTone), c.wantTone ? 200u : 0u) << c.name;
    EXPECT_EQ(Cell(*mm, 1, cell::SpeakerTone + 1), c.wantTone ? 200u : 0u) << c.name;
    // Read empty, the buffer takes keys again.
    mm->KeyBufferAdd(1, '!');
    EXPECT_EQ(Drain(*mm, 1), std::vector<uint64_t>{'!'}) << c.name;
  }
}

TEST(KeyBuffer, LatestAndEmptyTakeEverythingWaiting) {
  auto mm = NewMemoryMap();
  for (uint64_t k : {'a', 'b', 'c'}) mm->KeyBufferAdd(0, k);
  EXPECT_EQ(mm->KeyBufferGetLatest(0), uint64_t{'c'});
  EXPECT_EQ(mm->KeyBufferSize(0), 0u);
  EXPECT_EQ(mm->KeyBufferGetLatest(0), 0u);
  for (uint64_t k : {'d', 'e'}) mm->KeyBufferAdd(0, k);
  mm->KeyBufferEmpty(0);
  EXPECT_EQ(mm->KeyBufferPeek(0), 0u);
  mm->KeyBufferAdd(0, 'f');
  EXPECT_EQ(Drain(*mm, 0), std::vector<uint64_t>{'f'});
}

// The entries of keys already taken still hold them: a scan looks at the waiting keys only, wherever in the ring
// they lie.
TEST(KeyBuffer, ScansSeeTheWaitingKeysOnly) {
  auto mm = NewMemoryMap();
  for (int i = 0; i < 12; i++) {
    mm->KeyBufferAdd(3, 3);
    mm->KeyBufferGet(3);
  }
  for (uint64_t k : {'R', 'U', 'N', 'X'}) mm->KeyBufferAdd(3, k);
  EXPECT_FALSE(mm->KeyBufferHasBreak(3));
  mm->KeyBufferAdd(3, 0x10003);  // Ctrl+C: only the low 16 bits count
  mm->KeyBufferAdd(3, 0xE073);
  EXPECT_TRUE(mm->KeyBufferHasBreak(3));
  EXPECT_TRUE(mm->KeyBufferHasSpecialBreak(3));
  EXPECT_TRUE(mm->KeyBufferHasRune(3, 'X'));
  EXPECT_FALSE(mm->KeyBufferHasRune(3, 'X'));
  EXPECT_EQ(mm->KeyBufferSize(3), 6u);
  for (uint64_t want : {uint64_t{'R'}, uint64_t{'U'}, uint64_t{'N'}, uint64_t{0}, uint64_t{0x10003}})
    EXPECT_EQ(mm->KeyBufferGet(3), want);
  EXPECT_FALSE(mm->KeyBufferHasBreak(3));
  EXPECT_TRUE(mm->KeyBufferHasSpecialBreak(3));
}

// Counters the ring never makes (a stray write, a foreign save state) read as an empty buffer, which the next key
// sets right; a count with nothing taken, the cells' older form, reads as that many keys from the first entry.
TEST(KeyBuffer, StrayAndOlderCounters) {
  auto mm = NewMemoryMap();
  const int64_t base = MemoryMap::MEMBASE(0);
  for (int k = 0; k < 3; k++) mm->WriteGlobal(base + cell::KeyEntries + k, 10 + k);
  mm->WriteGlobal(base + cell::KeyTail, 3);
  EXPECT_EQ(mm->KeyBufferGet(0), 10u);
  EXPECT_EQ(mm->KeyBufferSize(0), 2u);
  EXPECT_EQ(mm->KeyBufferPeek(0), 11u);
  EXPECT_EQ(mm->KeyBufferGetLatest(0), 12u);

  for (auto [head, tail] : {std::pair<uint64_t, uint64_t>{0, 1000}, {50, 7}}) {
    mm->WriteGlobal(base + cell::KeyHead, head);
    mm->WriteGlobal(base + cell::KeyTail, tail);
    mm->WriteGlobal(base + cell::KeyEntries, 3);
    EXPECT_EQ(mm->KeyBufferSize(0), 0u) << tail;
    EXPECT_FALSE(mm->KeyBufferHasBreak(0)) << tail;
    EXPECT_EQ(mm->KeyBufferGetLatest(0), 0u) << tail;
    EXPECT_EQ(mm->KeyBufferGet(0), 0u) << tail;
    mm->KeyBufferAdd(0, 'A');
    mm->KeyBufferAdd(0, 'B');
    EXPECT_EQ(Drain(*mm, 0), (std::vector<uint64_t>{'A', 'B'})) << tail;
  }
}

// One task types, another reads, with no lock between them; the typing task also empties the buffer now and then,
// as the break key does. Every key read is read once, and in the order typed.
TEST(KeyBuffer, AWriterAndAReaderOnTwoThreads) {
  auto mm = NewMemoryMap();
  constexpr uint64_t kKeys = 20000;
  std::atomic<bool> done{false};
  std::thread writer([&] {
    for (uint64_t k = 1; k <= kKeys; k++) {
      while (mm->KeyBufferSize(0) == cell::KeyBufferLength) std::this_thread::yield();
      mm->KeyBufferAdd(0, k);
      if (k % 997 == 0) mm->KeyBufferEmpty(0);
    }
    done.store(true);
  });
  std::vector<uint64_t> got;
  for (;;) {
    const bool last = done.load();
    if (uint64_t k = mm->KeyBufferGet(0)) {
      got.push_back(k);
      continue;
    }
    if (last) break;
    std::this_thread::yield();
  }
  writer.join();
  ASSERT_FALSE(got.empty());
  for (size_t i = 1; i < got.size(); i++) ASSERT_LT(got[i - 1], got[i]) << "at " << i;
  // Only the emptying drops keys, and at most a buffer's worth each time.
  EXPECT_GE(got.size(), kKeys - (kKeys / 997) * cell::KeyBufferLength);
  EXPECT_EQ(got.back(), kKeys);
}

}  // namespace
}  // namespace kestrodyn::memory
