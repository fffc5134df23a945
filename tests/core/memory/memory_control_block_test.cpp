/*
 * Tests a block that joins several address ranges of a slot into one indexed run, and a region
 * that puts read, write and exec handlers over a span of words. A block's ranges are named with
 * CreateMemoryHint and then fetched with GetHintedMemorySlice. Its writes land in the map's own
 * words, so the checks read them back through the map by global address, slot times 0x100000 plus
 * address. The region stores in the same words and can sit behind a mapped device block, which
 * lets interpreter accesses reach its handlers.
 */
#include "core/memory/memory_control_block.h"

#include <gtest/gtest.h>

#include "base/panic.h"
#include "core/memory/mapped_region.h"
#include "core/memory/memory_map.h"
#include "test_support.h"

namespace kestrodyn::memory {
namespace {

class ControlBlockTest : public ::testing::Test {
 protected:
  std::unique_ptr<MemoryMap> mm = NewMemoryMap();
  MemoryControlBlock TwoRanges() {
    mm->CreateMemoryHint(1, "TEXT", {{0x400, 4}, {0x800, 4}});
    return mm->GetHintedMemorySlice(1, "TEXT");
  }
};

TEST_F(ControlBlockTest, JoinsRangesIntoOneRun) {
  MemoryControlBlock b = TwoRanges();
  EXPECT_EQ(b.Size, 8);
  // Index 5 is past the 4 words of the first range, so it is word 5 - 4 = 1 of view 1: address
  // 0x801, in slot 1 global 0x100801.
  EXPECT_EQ(b.GetRef(5), (std::pair<int, int64_t>{1, 1}));
  EXPECT_EQ(b.GetRef(8), (std::pair<int, int64_t>{-1, -1}));
  b.Write(5, 0x77);
  EXPECT_EQ(mm->R(0x100801), 0x77u);
  EXPECT_EQ(b.Read(5), 0x77u);
  EXPECT_EQ(b.Read(8), 0u);
  EXPECT_EQ(b.Read(-1), 0u);
  // Writes outside the run are dropped: the neighbours 0x804 and 0x3FF stay 0.
  b.Write(8, 1);
  b.Write(-1, 1);
  EXPECT_EQ(mm->R(0x100804), 0u);
  EXPECT_EQ(mm->R(0x1003FF), 0u);
  EXPECT_TRUE(mm->IsMappedAddress(1, 0x803));
  EXPECT_FALSE(mm->IsMappedAddress(1, 0x804));
  EXPECT_FALSE(mm->IsMappedAddress(2, 0x400));
}

TEST_F(ControlBlockTest, ReadSliceCopiesAcrossViews) {
  MemoryControlBlock b = TwoRanges();
  for (int i = 0; i < 8; i++) b.Write(i, 100 + i);
  // The end is exclusive and is cut to the size, so 2 to 100 gives words 2 through 7. A start
  // beyond the run gives nothing, but a negative start or an end before the start panics.
  EXPECT_EQ(b.ReadSlice(2, 7), (std::vector<uint64_t>{102, 103, 104, 105, 106}));
  EXPECT_EQ(b.ReadSlice(2, 100), (std::vector<uint64_t>{102, 103, 104, 105, 106, 107}));
  EXPECT_TRUE(b.ReadSlice(3, 3).empty());
  EXPECT_TRUE(b.ReadSlice(9, 12).empty());
  EXPECT_THROW(b.ReadSlice(-1, 2), Panic);
  EXPECT_THROW(b.ReadSlice(4, 2), Panic);
}

TEST_F(ControlBlockTest, UnchangedWritesReachOnlyTheIOPage) {
  testing::HookRecorder hook;
  hook.Attach(*mm, 0);
  mm->CreateMemoryHint(0, "io", {{0xC030, 1}, {0xC100, 1}});
  MemoryControlBlock b = mm->GetHintedMemorySlice(0, "io");
  b.Write(0, 0);
  b.Write(1, 0);
  ASSERT_EQ(hook.calls.size(), 1u);
  EXPECT_EQ(std::get<1>(hook.calls[0]), 0xC030);
}

// Runs of words store and report what the word-by-word writes do, within one view, across views and over the I/O
// page, watched or not.
TEST_F(ControlBlockTest, RunsOfWordsActAsTheirWrites) {
  struct Case {
    const char* name;
    std::vector<MemoryRange> ranges;
    // Indexes into the joined run, not addresses. In the I/O case the ranges share 0xC000 to
    // 0xC007, so indexes 8 and 16 are one word and the copy reads words it has just written.
    int64_t from, to, count;
  } cases[] = {
      {"one view", {{0x400, 0x40}}, 2, 0x20, 9},
      // A run onto itself one word on repeats its first word, as the writes in turn do.
      {"overlapping", {{0x400, 0x40}}, 2, 3, 11},
      {"across views", {{0x400, 8}, {0x800, 8}}, 3, 9, 6},
      {"four pages", {{0x400, 8}, {0x800, 8}, {0xC00, 8}, {0x1000, 8}}, 1, 17, 7},
      {"the I/O page", {{0xBFF8, 0x10}, {0xC000, 0x10}}, 0, 0x10, 0x10},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    for (bool watched : {false, true}) {
      std::vector<std::vector<std::tuple<int, int64_t, uint64_t>>> seen;
      std::vector<std::vector<uint64_t>> stored;
      for (bool runs : {false, true}) {
        auto map = NewMemoryMap();
        testing::HookRecorder hook;
        if (watched) hook.Attach(*map, 2);
        map->CreateMemoryHint(2, "t", k.ranges);
        MemoryControlBlock b = map->GetHintedMemorySlice(2, "t");
        // Every third word gets 0, the value of an untouched word, so the copy also makes writes
        // that change nothing.
        for (int64_t i = 0; i < k.count; i++) b.Write(k.from + i, i % 3 == 0 ? 0 : 50 + i);
        hook.calls.clear();
        if (runs) {
          b.CopyWords(k.from, k.to, k.count);
          // Start, count, step, value: with from 2 and count 9 this puts 7 into words 3, 5, 7 and
          // 9, as the second loop below does.
          b.FillWords(k.from + 1, k.count / 2, 2, 7);
        } else {
          for (int64_t i = 0; i < k.count; i++) b.Write(k.to + i, b.Read(k.from + i));
          for (int64_t i = 0; i < k.count / 2; i++) b.Write(k.from + 1 + 2 * i, 7);
        }
        seen.push_back(hook.calls);
        stored.push_back(b.ReadSlice(0, b.Size));
      }
      // Entry 0 is the word-by-word pass and entry 1 the runs; reports must match in order as well
      // as in content.
      EXPECT_EQ(seen[1], seen[0]) << "watched " << watched;
      EXPECT_EQ(stored[1], stored[0]);
      EXPECT_EQ(seen[0].empty(), !watched);
    }
  }
}

TEST_F(ControlBlockTest, WritesCanPassThroughTheMachinePath) {
  auto ram = NewMemoryBlockRAM(mm.get(), 0x300000, 0x2000, 0x2000, true, "aux.hgr", 0xE000);
  auto& unit = mm->BlockMapper(3);
  unit.Register(ram);
  unit.SetBankWRITE(0x20, 0x40, ram);
  mm->CreateMemoryHint(3, "HGR1", {{0x2000, 0x2000}});
  MemoryControlBlock b = mm->GetHintedMemorySlice(3, "HGR1");
  // With UseMM set the write follows slot 3's page table: index 0x10 is address 0x2010, and the
  // bank's words start at 0x300000 + 0xE000, which gives 0x30E010.
  b.UseMM = true;
  b.Write(0x10, 5);
  EXPECT_EQ(mm->R(0x30E010), 5u);  // the bank's storage, not the flat word
  EXPECT_EQ(mm->R(0x302010), 0u);
}

TEST_F(ControlBlockTest, MissingHintGivesAnEmptyBlockAndReplacingKeepsOldViews) {
  MemoryControlBlock none = mm->GetHintedMemorySlice(4, "nothing");
  EXPECT_EQ(none.Size, 0);
  EXPECT_EQ(none.Read(0), 0u);
  EXPECT_EQ(none.GetMM(), mm.get());

  MemoryControlBlock before = TwoRanges();
  mm->CreateMemoryHint(1, "TEXT", {{0x2000, 2}});
  MemoryControlBlock after = mm->GetHintedMemorySlice(1, "TEXT");
  // A block keeps the views it was fetched with; only a new fetch sees the replaced hint.
  EXPECT_EQ(before.Size, 8);
  EXPECT_EQ(after.Size, 2);
  EXPECT_EQ(after.GStart[0], 0x102000);
}

TEST_F(ControlBlockTest, PlaceholderEventPanics) {
  MemoryControlBlock b(mm.get());
  EXPECT_THROW(b.ProcessEvent("x", 0, MemoryAction::READ), Panic);
}

class RegionTest : public ::testing::Test {
 protected:
  std::unique_ptr<MemoryMap> mm = NewMemoryMap();
  std::shared_ptr<MappedRegion> io = NewMappedRegion(mm.get(), 0x200000, 0xC000, 256, "apple2iochip");
};

TEST_F(RegionTest, ReadsGoToHandlersOrStorage) {
  mm->W(0x20C010, 0x33);
  EXPECT_EQ(io->Read(0xC010), 0x33u);
  // Handlers get the offset in the region, so 0xC010 arrives as 0x10 and reads 0x80 + 0x10 = 0x90.
  // Subscribing null brings the stored word back.
  io->SubscribeReadHandler(0x10, [](MappedRegion&, int offset) { return uint64_t(0x80 + offset); });
  EXPECT_EQ(io->Read(0xC010), 0x90u);
  io->SubscribeReadHandler(0x10, nullptr);
  EXPECT_EQ(io->RelativeRead(0x10), 0x33u);
  EXPECT_EQ(io->RelativeRead(256), 0u);
  EXPECT_EQ(io->RelativeRead(-1), 0u);
  EXPECT_THROW(io->SubscribeReadHandler(256, nullptr), Panic);
}

TEST_F(RegionTest, WritesStoreThenMarkDirtyThenCallTheHandler) {
  // A new region starts dirty; without clearing that, the check inside the handler would prove
  // nothing.
  io->SetDirty(false);
  std::vector<std::pair<int, uint64_t>> seen;
  io->SubscribeWriteHandler(0x30, [&](MappedRegion& r, int offset, uint64_t v) {
    EXPECT_TRUE(r.IsDirty());
    EXPECT_EQ(r.ReadData(offset), v);
    seen.emplace_back(offset, v);
  });
  io->RelativeWrite(0x30, 9);
  io->RelativeWrite(0x30, 9);  // the I/O page passes unchanged values on too
  EXPECT_EQ(seen, (std::vector<std::pair<int, uint64_t>>{{0x30, 9}, {0x30, 9}}));

  io->SetDirty(false);
  io->RelativeWrite(256, 1);
  EXPECT_FALSE(io->IsDirty());
  // WriteData only stores: it neither marks the region dirty nor calls the handler.
  io->WriteData(0x30, 10);
  EXPECT_FALSE(io->IsDirty());
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_EQ(mm->R(0x20C030), 10u);
}

TEST_F(RegionTest, ExecWithoutAHandlerDoesNothing) {
  int calls = 0;
  io->SubscribeExecHandler(5, [&](MappedRegion&, int) { calls++; });
  io->Exec(0xC005);
  io->Exec(0xC006);
  io->RelativeExec(300);
  EXPECT_EQ(calls, 1);
}

TEST_F(RegionTest, FlagsAndPlaceholder) {
  EXPECT_TRUE(io->IsEnabled());
  EXPECT_TRUE(io->IsDirty());
  EXPECT_FALSE(io->IsMaskEnabled());
  io->SetEnabled(false);
  EXPECT_FALSE(io->IsEnabled());
  io->Write(0xC001, 4);  // disabled regions still answer
  EXPECT_EQ(io->Read(0xC001), 4u);
  EXPECT_TRUE(io->ClaimsAddress(0xC0FF));
  EXPECT_FALSE(io->ClaimsAddress(0xC100));
  EXPECT_THROW(io->ProcessEvent("x", 0, MemoryAction::READ), Panic);
}

TEST_F(RegionTest, RegionFromAHintSpansItsRanges) {
  mm->CreateMemoryHint(2, "TEXT", {{0x400, 4}, {0x800, 4}});
  auto text = NewMappedRegionFromHint(mm.get(), 0x200000, 0x400, 8, "text", "TEXT");
  // Offset 5 is word 1 of the second range, 0x801, and not 0x405 as it would be in one unbroken
  // span.
  text->RelativeWrite(5, 1);
  EXPECT_EQ(mm->R(0x200801), 1u);
}

TEST_F(RegionTest, DeviceBlockForwardsToTheRegion) {
  auto& unit = mm->BlockMapper(2);
  auto block = NewMemoryBlockDevice(mm.get(), 0x200000, 0xC000, 0x100, "apple2iochip", io);
  unit.Register(block);
  // Reads and writes have separate page tables, so page 0xC0 is set in both for the block to pass
  // either on to io.
  unit.PageSetREAD(0xC0, block);
  unit.PageSetWRITE(0xC0, block);
  io->SubscribeReadHandler(0, [](MappedRegion&, int) { return uint64_t{0xC1}; });
  EXPECT_EQ(mm->ReadInterpreterMemory(2, 0xC000), 0xC1u);
  mm->WriteInterpreterMemory(2, 0xC010, 3);
  EXPECT_EQ(mm->R(0x20C010), 3u);
  EXPECT_EQ(block->Absolute(0xC010, MemoryAction::WRITE), (AbsoluteIndex{0x20C010, true}));
}

}  // namespace
}  // namespace kestrodyn::memory
