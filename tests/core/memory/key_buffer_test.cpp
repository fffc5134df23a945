// The key buffer as a ring with the queue in front of it: order across both and the bound with its tone, wrapping,
// scans, stray counters, the older form of the cells, and a writer and a reader on two threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "core/memory/key_codes.h"
#include "core/memory/memory_map.h"

namespace kestrodyn::memory {
namespace {

std::vector<uint64_t> Drain(MemoryMap& mm, int slot) {
  std::vector<uint64_t> got;
  while (uint64_t k = mm.KeyBufferGet(slot)) got.push_back(k);
  return got;
}

uint64_t Cell(MemoryMap& mm, int slot, int off) { return mm.R(MemoryMap::MEMBASE(slot) + off); }

// The ring shows 16 keys; the rest wait behind them and come in as it drains.
TEST(KeyBuffer, KeysAddedBeforeOneReadAllArriveInOrder) {
  constexpr uint64_t kAll = cell::KeyBufferLength + MemoryMap::kKeyQueueLength;
  struct Case {
    const char* name;
    int taken = 0;  // keys added and read before, moving the ring on
    uint64_t added = 0;
    uint64_t wantKept = 0;
    bool wantTone = false;
  };
  const Case cases[] = {
      {.name = "two", .added = 2, .wantKept = 2},
      {.name = "sixteen", .added = 16, .wantKept = 16},
      {.name = "seventeen: one waits", .added = 17, .wantKept = 17},
      {.name = "sixteen across the end of the ring", .taken = 10, .added = 16, .wantKept = 16},
      {.name = "as many as ring and queue hold", .taken = 10, .added = kAll, .wantKept = kAll},
      {.name = "one more: refused with the error tone", .added = kAll + 1, .wantKept = kAll, .wantTone = true},
  };
  for (const Case& c : cases) {
    auto mm = NewMemoryMap();
    for (int i = 0; i < c.taken; i++) {
      mm->KeyBufferAdd(1, 'z');
      ASSERT_EQ(mm->KeyBufferGet(1), uint64_t{'z'});
    }
    uint64_t refused = 0;
    for (uint64_t i = 0; i < c.added; i++) refused += mm->KeyBufferAdd(1, 1 + i) ? 0 : 1;
    EXPECT_EQ(refused, c.added - c.wantKept) << c.name;
    EXPECT_EQ(mm->KeyBufferTakeRefused(1), c.added - c.wantKept) << c.name;
    EXPECT_EQ(mm->KeyBufferTakeRefused(1), 0u) << c.name;
    EXPECT_EQ(mm->KeyBufferSize(1), std::min<uint64_t>(c.wantKept, cell::KeyBufferLength)) << c.name;
    EXPECT_EQ(mm->KeyBufferPeek(1), 1u) << c.name;
    std::vector<uint64_t> want;
    for (uint64_t i = 0; i < c.wantKept; i++) want.push_back(1 + i);
    EXPECT_EQ(Drain(*mm, 1), want) << c.name;
    EXPECT_EQ(Cell(*mm, 1, cell::SpeakerTone), c.wantTone ? 200u : 0u) << c.name;
    EXPECT_EQ(Cell(*mm, 1, cell::SpeakerTone + 1), c.wantTone ? 200u : 0u) << c.name;
    // Read empty, the buffer takes keys again.
    mm->KeyBufferAdd(1, '!');
    EXPECT_EQ(Drain(*mm, 1), std::vector<uint64_t>{'!'}) << c.name;
  }
}

// A paste goes in behind the keys already waiting; what does not fit is refused whole from the first key that
// does not, and counted once.
TEST(KeyBuffer, TextGoesInBehindWaitingKeysUpToTheBound) {
  auto mm = NewMemoryMap();
  for (uint64_t k : {'a', 'b'}) mm->KeyBufferAdd(4, k);
  const std::u32string whole(MemoryMap::kKeyQueueLength, U'x');
  EXPECT_EQ(mm->KeyBufferAddRunes(4, whole), whole.size());
  EXPECT_EQ(mm->KeyBufferTakeRefused(4), 0u);
  EXPECT_EQ(mm->KeyBufferAddRunes(4, U"0123456789ABCDEFGH"), 14u) << "the ring's 16 less the two waiting";
  EXPECT_EQ(mm->KeyBufferTakeRefused(4), 4u);
  EXPECT_FALSE(mm->KeyBufferAdd(4, 'y'));
  std::vector<uint64_t> got = Drain(*mm, 4);
  ASSERT_EQ(got.size(), 2 + whole.size() + 14);
  EXPECT_EQ(got[0], uint64_t{'a'});
  EXPECT_EQ(got[1], uint64_t{'b'});
  EXPECT_EQ(got[2 + whole.size()], uint64_t{'0'});
  EXPECT_EQ(got.back(), uint64_t{'D'});
  // Emptied, ring and queue take keys again; a slot without a keyboard refuses nothing.
  EXPECT_EQ(mm->KeyBufferAddRunes(4, whole), whole.size());
  mm->KeyBufferEmpty(4);
  EXPECT_EQ(mm->KeyBufferSize(4), 0u);
  EXPECT_EQ(mm->KeyBufferAddRunes(4, U"hi"), 2u);
  EXPECT_EQ(Drain(*mm, 4), (std::vector<uint64_t>{'h', 'i'}));
  mm->InputToggle(0);
  EXPECT_EQ(mm->KeyBufferAddRunes(4, U"hi"), 2u);
  EXPECT_EQ(mm->KeyBufferTakeRefused(4), 0u);
}

// A paste typed where its key was: its characters go in front of the keys typed after that key, wherever those
// wait, and the bound cuts the end of the whole, in order.
TEST(KeyBuffer, TextInsertedGoesInFrontOfEveryKeyWaiting) {
  constexpr uint64_t kAll = cell::KeyBufferLength + MemoryMap::kKeyQueueLength;
  struct Case {
    const char* name;
    int taken = 0;            // keys added and read before, moving the ring on
    uint64_t waiting = 0;     // keys 1000.. waiting when the text goes in
    uint64_t inserted = 0;    // characters 'a'.. ('a' + n % 26)
    uint64_t more = 0;        // refused after the text
    uint64_t wantTaken = 0;   // of the text
    uint64_t wantKept = 0;    // of the keys that waited
  };
  const Case cases[] = {
      {.name = "nothing waiting", .inserted = 3, .wantTaken = 3},
      {.name = "in front of keys in the ring", .waiting = 5, .inserted = 3, .wantTaken = 3, .wantKept = 5},
      {.name = "a ring's worth in front of ring and queue", .taken = 9, .waiting = 40, .inserted = 16,
       .wantTaken = 16, .wantKept = 40},
      {.name = "fewer than the ring holds, queued keys move up", .waiting = 20, .inserted = 2, .wantTaken = 2,
       .wantKept = 20},
      {.name = "past the bound the waiting keys at the end go", .taken = 3, .waiting = 100, .inserted = kAll - 30,
       .wantTaken = kAll - 30, .wantKept = 30},
      {.name = "text past the bound is cut and every waiting key goes", .waiting = 20, .inserted = kAll + 7,
       .wantTaken = kAll},
      {.name = "more counts as refused though all fits", .waiting = 1, .inserted = 1, .more = 9, .wantTaken = 1,
       .wantKept = 1},
  };
  for (const Case& c : cases) {
    auto mm = NewMemoryMap();
    for (int i = 0; i < c.taken; i++) {
      mm->KeyBufferAdd(2, 'z');
      ASSERT_EQ(mm->KeyBufferGet(2), uint64_t{'z'});
    }
    for (uint64_t i = 0; i < c.waiting; i++) mm->KeyBufferAdd(2, 1000 + i);
    std::u32string text;
    for (uint64_t i = 0; i < c.inserted; i++) text += static_cast<char32_t>('a' + i % 26);
    EXPECT_EQ(mm->KeyBufferInsertRunes(2, text, c.more), c.wantTaken) << c.name;
    const uint64_t refused = (c.inserted - c.wantTaken) + (c.waiting - c.wantKept) + c.more;
    EXPECT_EQ(mm->KeyBufferTakeRefused(2), refused) << c.name;
    EXPECT_EQ(Cell(*mm, 2, cell::SpeakerTone), refused ? 200u : 0u) << c.name;
    std::vector<uint64_t> want;
    for (uint64_t i = 0; i < c.wantTaken; i++) want.push_back('a' + i % 26);
    for (uint64_t i = 0; i < c.wantKept; i++) want.push_back(1000 + i);
    EXPECT_EQ(Drain(*mm, 2), want) << c.name;
    // Keys added after it come after it.
    mm->KeyBufferAdd(2, '!');
    EXPECT_EQ(Drain(*mm, 2), std::vector<uint64_t>{'!'}) << c.name;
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
  mm->KeyBufferAdd(3, memory::key::SpecialBreak);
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

// One task types, another reads. Typing ahead of the reader, every key arrives once and in order through ring and
// queue; typing no faster than the ring drains, with the buffer emptied now and then as the break key does, every
// key read is read once, in order, and only the emptying drops keys.
TEST(KeyBuffer, AWriterAndAReaderOnTwoThreads) {
  struct Case {
    const char* name;
    bool waitForRoom = false;
    uint64_t emptyEvery = 0;
  };
  for (const Case& c : {Case{.name = "ahead"}, Case{.name = "emptied", .waitForRoom = true, .emptyEvery = 997}}) {
    auto mm = NewMemoryMap();
    constexpr uint64_t kKeys = 20000;
    std::atomic<bool> done{false};
    std::thread writer([&] {
      for (uint64_t k = 1; k <= kKeys; k++) {
        while (c.waitForRoom && mm->KeyBufferSize(0) == cell::KeyBufferLength) std::this_thread::yield();
        mm->KeyBufferAdd(0, k);
        if (c.emptyEvery != 0 && k % c.emptyEvery == 0) mm->KeyBufferEmpty(0);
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
    ASSERT_FALSE(got.empty()) << c.name;
    for (size_t i = 1; i < got.size(); i++) ASSERT_LT(got[i - 1], got[i]) << c.name << " at " << i;
    if (c.emptyEvery == 0) EXPECT_EQ(got.size(), kKeys) << c.name;
    else EXPECT_GE(got.size(), kKeys - (kKeys / c.emptyEvery) * cell::KeyBufferLength) << c.name;
    EXPECT_EQ(got.back(), kKeys) << c.name;
  }
}

}  // namespace
}  // namespace kestrodyn::memory
