// Pages watched for change: whatever path a write takes into a watched page, its stamp moves on and its slot
// counts the change; a write that leaves the page's words alone, or changes another page, does neither.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/memory/memory_map.h"
#include "test_support.h"

namespace kestrodyn::memory {
namespace {

constexpr int kSlot = 2;
constexpr int kPage = 0x40;  // the watched page, $4000-$40FF
// Slot 2 starts at 0x200000, so the watched page starts at global index 0x204000.
constexpr int64_t kBase = int64_t{kSlot} * 0x100000;

// A fresh map with flat RAM in the slot and a watch on the page. The members are initialised in
// the order they are declared, and each needs the ones above it, so the order must be kept.
struct Watched {
  std::unique_ptr<MemoryMap> mm = NewMemoryMap();
  std::shared_ptr<MemoryBlock> ram = testing::MapFlatRAM(*mm, kSlot);
  const WordCell* page = &mm->Data[kBase + kPage * 256];
  uint32_t stamp = mm->WatchWords(page);
};

// A control block over the watched page and the one after it.
MemoryControlBlock TwoPages(MemoryMap& mm) {
  MemoryControlBlock b(&mm);
  // Index 0 of the block is the first word of the watched page, and indices from 0x100 up belong
  // to the unwatched page above it.
  b.Add(WordView(&mm.Data[kBase + kPage * 256], 512), kBase + kPage * 256);
  return b;
}

// Every case runs against a new map and must produce exactly one counted change, however many
// words it writes.
TEST(PageWatchTest, EveryPathIntoThePageEndsItsWatch) {
  const int a = kPage * 256 + 0x10;
  const struct {
    const char* name;
    std::function<void(MemoryMap&)> write;
  } cases[] = {
      {"the machine path", [&](MemoryMap& mm) { mm.WriteInterpreterMemory(kSlot, a, 7); }},
      {"a run of words", [&](MemoryMap& mm) {
         const uint64_t w[3] = {1, 2, 3};
         mm.WriteInterpreterWords(kSlot, a, w, 3);
       }},
      {"the processor's store", [&](MemoryMap& mm) {
         // WritePlain may refuse the page, and the store then has to be made through the full
         // machine path.
         if (!mm.WritePlain(kSlot, a, 7)) mm.WriteInterpreterMemory(kSlot, a, 7);
       }},
      {"the global path", [&](MemoryMap& mm) { mm.WriteGlobal(kBase + a, 7); }},
      {"a silent write, as a thaw makes", [&](MemoryMap& mm) { mm.WriteInterpreterMemorySilent(kSlot, a, 7); }},
      {"a block write", [&](MemoryMap& mm) { mm.BlockWrite(kBase + a, {7, 8}); }},
      {"a block write of the auxiliary words", [&](MemoryMap& mm) {
         // The watched page of the auxiliary memory, found by its own words.
         mm.BlockWrite(kBase + 0x10000 + a, {7});
       }},
      {"a raw block write", [&](MemoryMap& mm) { mm.BlockWritePr(kBase + a, {7}); }},
      {"a control block's word", [&](MemoryMap& mm) { TwoPages(mm).Write(0x10, 7); }},
      {"a control block's fill", [&](MemoryMap& mm) { TwoPages(mm).FillWords(0x100 - 4, 8, 1, 7); }},
      {"a control block's copy", [&](MemoryMap& mm) {
         MemoryControlBlock b = TwoPages(mm);
         // Index 0x180 lies in the second page, so this write leaves the watch alone. Only the
         // copy to 0x20 reaches the watched page.
         b.Write(0x180, 9);
         b.CopyWords(0x180, 0x20, 1);
       }},
      {"a control block's plain words", [&](MemoryMap& mm) {
         MemoryControlBlock b = TwoPages(mm);
         MemoryControlBlock::PlainWords w;
         // A Store into a cell tells the map nothing. If Plain grants its words, it must therefore
         // have ended the watch already, and if it refuses, Write does so.
         if (b.Plain(w))
           Store(w[0x10], 7);
         else
           b.Write(0x10, 7);
       }},
      {"the slot zeroed", [&](MemoryMap& mm) {
         // The word set here is in another page, so the watched page is still all 0 when it is
         // cleared. Zero is expected to end the watch even so.
         mm.WriteInterpreterMemorySilent(kSlot, 0x0300, 1);
         mm.Zero(kSlot);
       }},
      {"a store past the map, reported", [&](MemoryMap& mm) {
         // Store bypasses the map completely. StoredRaw then reports the slot, offset and word
         // count, and that report is what ends the watch.
         Store(mm.Data[kBase + a], 7);
         mm.StoredRaw(kSlot, a, 1);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Watched w;
    const bool aux = std::string(c.name).find("auxiliary") != std::string::npos;
    // The auxiliary page lies 0x10000 words above the main one. The case is picked out by its
    // name, so renaming it would watch the wrong page.
    if (aux) w.stamp = w.mm->WatchWords(w.page + 0x10000);
    // The low bit of a stamp is set while its page is watched.
    ASSERT_EQ(w.stamp & 1, 1u);
    // Without a direct pointer for the page, writers must take a path that can notice the watch.
    // Once the watch has ended, the pointer is available again.
    if (!aux) EXPECT_EQ(w.mm->BlockMapper(kSlot).DirectWrite(kPage), nullptr) << "the page's writes leave the direct path";
    const uint64_t changes = w.mm->WatchedChanges(kSlot);
    c.write(*w.mm);
    EXPECT_NE(w.mm->StampOf(aux ? w.page + 0x10000 : w.page), w.stamp);
    EXPECT_EQ(w.mm->WatchedChanges(kSlot), changes + 1);
    if (!aux) EXPECT_NE(w.mm->BlockMapper(kSlot).DirectWrite(kPage), nullptr) << "and take it again";
    const uint32_t again = w.mm->WatchWords(aux ? w.page + 0x10000 : w.page);
    EXPECT_EQ(again & 1, 1u);
    // A stamp from an earlier watch must never match a later one, or its holder would miss the
    // change in between.
    EXPECT_NE(again, w.stamp) << "a new watch";
  }
}

TEST(PageWatchTest, WritesThatChangeNothingOfThePageLeaveItWatched) {
  const struct {
    const char* name;
    std::function<void(MemoryMap&)> write;
  } cases[] = {
      {"the page below", [](MemoryMap& mm) { mm.WriteInterpreterMemory(kSlot, kPage * 256 - 1, 7); }},
      {"the page above", [](MemoryMap& mm) { mm.WriteInterpreterMemory(kSlot, kPage * 256 + 256, 7); }},
      {"a run ending below it", [](MemoryMap& mm) {
         const uint64_t w[4] = {1, 2, 3, 4};
         mm.WriteInterpreterWords(kSlot, kPage * 256 - 4, w, 4);
       }},
      {"the value it holds", [](MemoryMap& mm) { mm.WriteInterpreterMemory(kSlot, kPage * 256 + 5, 0); }},
      {"another slot's page", [](MemoryMap& mm) { mm.WriteInterpreterMemorySilent(kSlot + 1, kPage * 256 + 5, 7); }},
      {"a control block's copy of the page below", [](MemoryMap& mm) {
         MemoryControlBlock b(&mm);
         // The block covers the 512 words below the watched page, $3E00 to $3FFF, so the copy from
         // index 0 to 0x100 lands at $3F00.
         b.Add(WordView(&mm.Data[kBase + kPage * 256 - 512], 512), kBase + kPage * 256 - 512);
         b.Write(0, 9);
         b.CopyWords(0, 0x100, 1);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Watched w;
    const uint64_t changes = w.mm->WatchedChanges(kSlot);
    c.write(*w.mm);
    EXPECT_EQ(w.mm->StampOf(w.page), w.stamp);
    EXPECT_EQ(w.mm->WatchedChanges(kSlot), changes);
    // Asking again while the watch still holds gives the same stamp and does not start a new one.
    EXPECT_EQ(w.mm->WatchWords(w.page), w.stamp);
  }
}

// Words stored through another address than their own: a bank whose words lie elsewhere, and a view of RAM placed
// at another page of the 64 K.
TEST(PageWatchTest, APageWrittenFromAnotherAddress) {
  // Both blocks lead to the same word: $D010 is stored at 0x4000 + 0x10, and $3010 in a view
  // shifted up by 0x1000 also reaches $4010.
  const struct {
    const char* name;
    std::shared_ptr<MemoryBlock> (*block)(MemoryMap&);
    int page;  // the address page whose writes land in the watched page
  } cases[] = {
      {"a bank of other words",
       [](MemoryMap& mm) { return NewMemoryBlockRAM(&mm, static_cast<int>(kBase), 0xD000, 0x1000, true, "b", 0x4000); },
       0xD0},
      {"a view placed lower",
       [](MemoryMap& mm) {
         return NewMemoryBlockRAM(&mm, static_cast<int>(kBase) + 0x1000, 0x3000, 0x1000, true, "v", 0);
       },
       0x30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Watched w;
    auto block = c.block(*w.mm);
    MemoryManagementUnit& unit = w.mm->BlockMapper(kSlot);
    unit.Register(block);
    unit.SetBankWRITE(c.page, c.page + 16, block);
    // The stamp is taken again because the writes have been remapped since the first one.
    w.stamp = w.mm->WatchWords(w.page);
    // The direct path must be closed at the address page that is written through, $D0 or $30, and
    // not merely at the watched page's own address.
    EXPECT_EQ(unit.DirectWrite(c.page), nullptr);
    w.mm->WriteInterpreterMemory(kSlot, c.page * 256 + 0x10, 7);
    ASSERT_EQ(w.mm->R(kBase + kPage * 256 + 0x10), 7u);
    EXPECT_NE(w.mm->StampOf(w.page), w.stamp);
  }
}

// A result of 0 means that no watch was set. It cannot be mistaken for a real one, whose stamp is
// odd.
TEST(PageWatchTest, OnlyPagesOfMachineMemoryAreWatched) {
  auto mm = NewMemoryMap();
  // Machine memory is the slot's first 0x20000 words, so this is the first word beyond it.
  EXPECT_EQ(mm->WatchWords(&mm->Data[kBase + 0x20000]), 0u) << "the global area";
  EXPECT_EQ(mm->WatchWords(&mm->Data[kBase + 0x4010]), 0u) << "not a page's first word";
  std::vector<WordCell> outside(256);
  EXPECT_EQ(mm->WatchWords(outside.data()), 0u) << "words outside the store";
  EXPECT_EQ(mm->StampOf(outside.data()), 0u);
}

}  // namespace
}  // namespace kestrodyn::memory
