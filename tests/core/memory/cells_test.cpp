#include <gtest/gtest.h>

#include "core/memory/memory_map.h"
#include "test_support.h"

namespace kestrodyn::memory {
namespace {

using settings::VideoMode, settings::VideoPaletteTint, settings::VoxelDepth;

class CellsTest : public ::testing::Test {
 protected:
  std::unique_ptr<MemoryMap> mm = NewMemoryMap();
};

TEST_F(CellsTest, AccessorsReduceTheSlotAndUseTheirOffsets) {
  mm->IntSetCPUBreak(2, true);
  EXPECT_TRUE(mm->IntGetCPUBreak(12));
  EXPECT_EQ(mm->R(0x200000 + cell::CPUBreak), 1u);
  mm->IntSetLED1(17, 0x1234);
  EXPECT_EQ(mm->R(0x700000 + 0xB9B4F), 0x1234u);
  mm->IntSetHGRRender(1, VideoMode::MonoVoxels);
  EXPECT_EQ(mm->R(0x100000 + 0xB9B45), 4u);
  EXPECT_EQ(mm->IntGetHGRRender(1), VideoMode::MonoVoxels);
  mm->W(0x100000 + cell::SlotRestart, 5);  // any nonzero word reads true
  EXPECT_TRUE(mm->IntGetSlotRestart(1));
}

TEST_F(CellsTest, LayerStateIsWrittenSilently) {
  testing::HookRecorder hook;
  hook.Attach(*mm, 0);
  mm->IntSetLayerState(0, 1);
  mm->SetHUDLayerStateSilent(0, 3);
  EXPECT_EQ(mm->IntGetLayerState(0), 1u);
  EXPECT_EQ(mm->GetHUDLayerState(0), 3u);
  EXPECT_TRUE(hook.calls.empty());
  mm->SetGFXLayerState(0, 2);
  EXPECT_EQ(hook.calls.size(), 1u);
}

TEST_F(CellsTest, SlotResetSetsCellsAndRemembersDifferentValues) {
  mm->SlotReset(4);
  EXPECT_EQ(mm->IntGetDHGRRender(4), VideoMode::ColorRaster);
  EXPECT_EQ(mm->IntGetHGRRender(4), VideoMode::ColorRaster);
  EXPECT_EQ(mm->IntGetVideoTint(4), VideoPaletteTint::FullColour);
  EXPECT_EQ(mm->IntGetVoxelDepth(4), VoxelDepth::X2);
  EXPECT_EQ(settings::LastRenderModeHGR[4], VideoMode::ColorDotMode);
  EXPECT_EQ(settings::LastTintMode[4], VideoPaletteTint::BlackAndWhite);
  EXPECT_EQ(settings::LastVoxelDepth[4], VoxelDepth::X9);
}

// A selection always names one of the eight records, so a negative one can
// reach neither the text camera record nor the cells below the records.
TEST_F(CellsTest, CameraSelectionsNameOneOfTheEightRecords) {
  const std::pair<int, int> cases[] = {{13, 5}, {7, 7}, {8, 0}, {-1, 7}, {-9, 7}, {-8, 0}, {-7, 1}, {INT32_MIN, 0}};
  for (auto [set, want] : cases) {
    SCOPED_TRACE(set);
    mm->SetCameraConfigure(3, set);
    EXPECT_EQ(mm->GetCameraConfigure(3), want);
    mm->SetCameraView(3, set);
    EXPECT_EQ(mm->GetCameraView(3), want);
  }
  std::vector<uint64_t> record(40);
  record[39] = 7;
  mm->SetGFXCameraData(3, 7, record);
  EXPECT_EQ(mm->GetGFXCameraData(3, 7), record);
  EXPECT_EQ(mm->R(0x300000 + 0xFA0F9 + 40 * 7 + 39), 7u);

  // Other indices, and a record longer than one, are refused: nothing from
  // two records below the first to the selection cells changes.
  for (int i = 0x300000 + 0xFA0F9 - 80; i < 0x300000 + 0xFA0F9 + 8 * 40 + 2; i++) mm->W(i, 0);
  for (int i : {-1, -2, -7, 8, 100, INT32_MIN}) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(mm->GetGFXCameraData(3, i).empty());
    mm->SetGFXCameraData(3, i, std::vector<uint64_t>(40, 9));
  }
  mm->SetGFXCameraData(3, 7, std::vector<uint64_t>(41, 9));
  for (int i = 0x300000 + 0xFA0F9 - 80; i < 0x300000 + 0xFA0F9 + 8 * 40 + 2; i++) EXPECT_EQ(mm->R(i), 0u) << i;
}

TEST_F(CellsTest, MouseCells) {
  struct Case {
    bool left, right;
    uint64_t word;
  } cases[] = {{true, true, 3}, {false, true, 2}, {true, false, 1}, {false, false, 0}};
  for (const Case& c : cases) {
    mm->IntSetMouseButtons(0, c.left, c.right);
    EXPECT_EQ(mm->R(cell::MouseButtons), c.word);
    EXPECT_EQ(mm->IntGetMouseButtons(0), std::make_pair(c.left, c.right));
  }
  mm->IntSetMouseX(0, 79);
  mm->IntSetMouseY(0, 47);
  EXPECT_EQ(mm->IntGetMousePos(0), std::make_pair(uint64_t{79}, uint64_t{47}));
}

TEST_F(CellsTest, BackgroundColourIsProcessWideAndUnlogged) {
  testing::HookRecorder hook;
  hook.Attach(*mm, 0);
  mm->SetBGColor(1, 2, 3, 4);
  EXPECT_EQ(mm->R(0xFA0CC), 0x04030201u);
  EXPECT_EQ(mm->GetBGColor(), std::make_tuple(uint8_t{1}, uint8_t{2}, uint8_t{3}, uint8_t{4}));
  EXPECT_FALSE(mm->W(0xFA0CC, 0x04030201u));  // the same colour stores nothing
  EXPECT_TRUE(hook.calls.empty());
  mm->SetPixelSize(15);
  EXPECT_EQ(mm->R(0xFA0CD), 15u);
}

TEST_F(CellsTest, PaddleBitsAndRouting) {
  mm->W(cell::Paddles + 1, 0x00000001000000AAull);
  mm->IntSetPaddleValue(0, 1, 0x1FF);
  EXPECT_EQ(mm->R(cell::Paddles + 1), 0x000000000000FFAAull);
  EXPECT_EQ(mm->IntGetPaddleValue(0, 1), 0xFFu);
  EXPECT_EQ(mm->IntGetPaddleButton(0, 1), 0xAAu);
  mm->IntSetPaddleButton(0, 5, 0x80);  // paddle 5 is paddle 1
  EXPECT_EQ(mm->IntGetPaddleButton(0, 1), 0x80u);

  mm->SetPaddleMap(0, {{0, 4}, {2, 3}});
  mm->IntSetPaddleValue(0, 0, 0x10);  // routed above 3: dropped
  EXPECT_EQ(mm->R(cell::Paddles), 0u);
  mm->IntSetPaddleValue(0, 2, 0x10);
  EXPECT_EQ(mm->IntGetPaddleValue(0, 3), 0x10u);
  EXPECT_EQ(mm->IntGetPaddleValue(0, 2), 0u);

  mm->InputToggle(2);  // slot 0 loses its input
  mm->IntSetPaddleValue(0, 1, 0x22);
  EXPECT_EQ(mm->IntGetPaddleValue(0, 1), 0u);
  EXPECT_EQ(mm->GetPaddleAddress(0, 1), 0);
  EXPECT_EQ(mm->GetPaddleAddress(2, 7), 0x200000 + cell::Paddles + 3);
}

TEST_F(CellsTest, KeyBufferHoldsOnlyTheLatestKey) {
  mm->KeyBufferAdd(0, 'A');
  mm->KeyBufferAdd(0, 'B');
  EXPECT_EQ(mm->KeyBufferSize(0), 1u);
  EXPECT_EQ(mm->KeyBufferGet(0), uint64_t{'B'});
  EXPECT_EQ(mm->KeyBufferGet(0), 0u);
  EXPECT_EQ(mm->KeyBufferPeek(0), 0u);
  EXPECT_EQ(mm->KeyBufferGetLatest(0), 0u);
  mm->KeyBufferAdd(0, 'C');
  EXPECT_EQ(mm->KeyBufferPeek(0), uint64_t{'C'});
  EXPECT_EQ(mm->KeyBufferGetLatest(0), uint64_t{'C'});
  EXPECT_EQ(mm->KeyBufferSize(0), 0u);
}

TEST_F(CellsTest, KeyGetShiftsEntriesDown) {
  const int64_t base = MemoryMap::MEMBASE(1);
  for (int k = 0; k < 3; k++) mm->WriteGlobal(base + cell::KeyEntries + k, 10 + k);
  mm->WriteGlobal(base + cell::KeyCount, 3);
  EXPECT_EQ(mm->KeyBufferGet(1), 10u);
  EXPECT_EQ(mm->KeyBufferSize(1), 2u);
  EXPECT_EQ(mm->KeyBufferPeek(1), 11u);
  EXPECT_EQ(mm->KeyBufferGetLatest(1), 12u);
}

TEST_F(CellsTest, InputRedirection) {
  mm->InputToggle(2);
  mm->KeyBufferAdd(0, 65);
  EXPECT_EQ(mm->KeyBufferSize(0), 0u);
  EXPECT_EQ(mm->R(cell::KeyEntries), 0u);
  mm->KeyBufferAdd(2, 65);
  EXPECT_EQ(mm->KeyBufferPeek(2), 65u);
  EXPECT_EQ(mm->GetKeyIndex(0), 99);
  EXPECT_EQ(mm->GetKeyIndex(2), 2);
  mm->InputToggle(-1);
  mm->KeyBufferAdd(0, 66);
  mm->KeyBufferAdd(5, 67);
  EXPECT_EQ(mm->KeyBufferPeek(0), 66u);
  EXPECT_EQ(mm->KeyBufferPeek(5), 67u);
  EXPECT_EQ(mm->KeyBufferPeek(2), 65u);
}

TEST_F(CellsTest, KeyMapReplacesOrDropsKeys) {
  mm->SetKeyMap(0, {{'a', 'A'}, {'x', 0}});
  mm->KeyBufferAdd(0, 'a');
  EXPECT_EQ(mm->KeyBufferPeek(0), uint64_t{'A'});
  mm->KeyBufferAdd(0, 'x');  // dropped: the waiting key stays
  EXPECT_EQ(mm->KeyBufferPeek(0), uint64_t{'A'});
}

TEST_F(CellsTest, KeyScans) {
  const int64_t base = MemoryMap::MEMBASE(3);
  mm->WriteGlobal(base + cell::KeyEntries, 0x10003);
  mm->WriteGlobal(base + cell::KeyEntries + 1, 65);
  mm->WriteGlobal(base + cell::KeyEntries + 2, 0xE073);  // beyond the count
  mm->WriteGlobal(base + cell::KeyCount, 2);
  EXPECT_TRUE(mm->KeyBufferHasBreak(3));
  EXPECT_FALSE(mm->KeyBufferHasSpecialBreak(3));
  EXPECT_TRUE(mm->KeyBufferHasRune(3, 65));
  EXPECT_EQ(mm->R(base + cell::KeyEntries + 1), 0u);
  EXPECT_EQ(mm->KeyBufferSize(3), 2u);
  EXPECT_FALSE(mm->KeyBufferHasRune(3, 65));
  mm->WriteGlobal(base + cell::KeyCount, 3);
  EXPECT_TRUE(mm->KeyBufferHasSpecialBreak(3));
  mm->KeyBufferEmpty(3);
  EXPECT_FALSE(mm->KeyBufferHasBreak(3));
  EXPECT_EQ(mm->R(base + cell::KeyEntries), 0x10003u);  // entries stay
}

TEST_F(CellsTest, StrayCountsReadNoFurtherThanTheBuffer) {
  const int64_t base = MemoryMap::MEMBASE(0);
  mm->WriteGlobal(base + cell::KeyCount, 1000);
  mm->WriteGlobal(base + cell::Paddles, 3);  // the word after the entries
  EXPECT_FALSE(mm->KeyBufferHasBreak(0));
  EXPECT_EQ(mm->KeyBufferGetLatest(0), 0u);
}

}  // namespace
}  // namespace kestrodyn::memory
