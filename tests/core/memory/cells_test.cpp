/*
 * Checks the named cells of the memory map: each slot's words lie at slot * 0x100000 plus an
 * offset, and accessors are compared with raw reads and writes of the same words. Beyond plain
 * storage, it covers what a store sets off, namely attention words, processor deadlines, the sound
 * bell and write hooks. It also covers input on its way to a slot, where toggles, key maps and
 * paddle maps can drop or reroute it. Several tests act in sequence on one map, so later steps
 * lean on values left by earlier ones.
 */
#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <utility>
#include <vector>

#include "core/memory/memory_map.h"
#include "test_support.h"

namespace kestrodyn::memory {
namespace {

using settings::VideoMode, settings::VideoPaletteTint, settings::VoxelDepth;

class CellsTest : public ::testing::Test {
 protected:
  std::unique_ptr<MemoryMap> mm = NewMemoryMap();
};

// Slot numbers are taken modulo ten: 12 reads what was set for slot 2, and 17 writes at 0x700000.
// The raw reads pin both the offset and the stored number, such as 4 for MonoVoxels, so an
// accessor pair that agreed on a wrong place would still fail.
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

// Every way a request cell or a key buffer can change raises the slot's
// attention word (a key buffer every slot's, as any slot's input may reach
// it), and so does a new bank-switching unit or a change in whether writes
// are watched, which a running processor's window takes as given; a raise
// moves the slot's processor deadline to the lowest count. Writes that change
// nothing watched leave both alone.
TEST_F(CellsTest, AttentionRisesOnEveryChangeOfTheCellsItStandsFor) {
  // Any value above INT64_MIN would do; it only has to differ from the count a raise leaves
  // behind.
  constexpr int64_t kLater = 1000;
  // Resets every slot, not just the one acted on, so that a raise in a neighbouring slot shows up
  // and nothing carries over from the case before.
  auto down = [&] {
    for (int s = 0; s < kSlots; s++) {
      mm->Attention(s).store(0);
      mm->ProcessorDeadline(s).store(kLater);
    }
  };
  auto raised = [&](int s) { return mm->Attention(s).load() == 1 && mm->ProcessorDeadline(s).load() == INT64_MIN; };
  // These run in order on one map, and a write has to change the cell to count, hence the
  // differing values. The block write starts two words below the help cell, so its third word, 3,
  // is the one that lands on it.
  const std::vector<std::pair<const char*, std::function<void()>>> raising = {
      {"help", [&] { mm->IntSetHelpInterrupt(3, true); }},
      {"interrupt", [&] { mm->IntSetSlotInterrupt(3, true); }},
      {"restart", [&] { mm->IntSetSlotRestart(3, true); }},
      {"halt", [&] { mm->IntSetCPUHalt(3, true); }},
      {"processor break", [&] { mm->IntSetCPUBreak(3, true); }},
      {"machine path", [&] { mm->WriteInterpreterMemory(3, cell::CPUBreak, 7); }},
      {"silent write", [&] { mm->WriteInterpreterMemorySilent(3, cell::SlotRestart, 9); }},
      {"block write", [&] { mm->BlockWrite(MemoryMap::MEMBASE(3) + cell::HelpInterrupt - 2, {1, 2, 3}); }},
      {"printable block write", [&] { mm->BlockWritePr(MemoryMap::MEMBASE(3) + cell::CPUHalt, {0x41}); }},
      {"incoming change", [&] {
         // Queuing the change does not store it. The LED cell written next is not watched, as the
         // end of this test shows, so the raise can come only from the queued word.
         mm->AddIncoming(3, cell::SlotInterrupt, 5);
         mm->W(MemoryMap::MEMBASE(3) + cell::LED0, 1);  // the next store applies it
       }},
      {"unit installed", [&] { mm->InstallBlockMapper(3, std::make_shared<MemoryManagementUnit>()); }},
  };
  for (const auto& [what, act] : raising) {
    down();
    act();
    EXPECT_TRUE(raised(3)) << what;
    EXPECT_EQ(mm->Attention(4).load(), 0u) << what << " raises its own slot only";
    EXPECT_EQ(mm->ProcessorDeadline(4).load(), kLater) << what << " moves its own slot's deadline only";
  }
  // The order matters here: the key taken is the one added just before, and watching can stop only
  // because the previous case started it.
  const std::vector<std::pair<const char*, std::function<void()>>> everyone = {
      {"key added", [&] { mm->KeyBufferAdd(3, 0xC1); }},
      {"key taken", [&] { mm->KeyBufferGet(3); }},
      {"buffer emptied", [&] {
         mm->KeyBufferAdd(3, 0xC1);
         // Adding the key raises the words by itself, so they are lowered again to leave only the
         // effect of emptying.
         down();
         mm->KeyBufferEmpty(3);
       }},
      {"input toggle", [&] { mm->InputToggle(-1); }},
      // Capture with times watches every slot's writes.
      {"writes watched", [&] { mm->EnableLogTracking(3, {}); }},
      {"writes no longer watched", [&] { mm->DisableLogTracking(3); }},
  };
  for (const auto& [what, act] : everyone) {
    down();
    act();
    for (int s = 0; s < kSlots; s++) EXPECT_TRUE(raised(s)) << what << ", slot " << s;
  }
  // Each call below repeats a state the cases above left behind, or touches a cell nobody watches.
  // CPUBreak has held 7 since the machine path case, so a reordering up there can break this part.
  down();
  mm->IntSetLED0(3, 9);
  mm->WriteInterpreterMemory(3, cell::CPUBreak, 7);  // unchanged
  mm->WriteInterpreterMemory(3, 0x300, 1);
  mm->KeyBufferEmpty(3);  // already empty
  mm->DisableLogTracking(3);  // already not watched
  for (int s = 0; s < kSlots; s++) {
    EXPECT_EQ(mm->Attention(s).load(), 0u) << "slot " << s;
    EXPECT_EQ(mm->ProcessorDeadline(s).load(), kLater) << "slot " << s;
  }
}

// The sound poller sleeps until a slot posts a tone or a mailbox command: the cell each poster writes last rings
// the bell, whatever the path; the words around them do not.
TEST_F(CellsTest, SoundBellRingsOnTheToneAndTheMailboxCode) {
  const int64_t base = MemoryMap::MEMBASE(6);
  // The flag says whether the bell must ring. The block over the tone begins one word early, so
  // 880 falls on the tone cell, while the mailbox data begins one word after the code and must
  // stay quiet.
  const std::vector<std::tuple<const char*, bool, std::function<void()>>> cases = {
      {"tone", true, [&] { mm->WriteGlobal(base + cell::SpeakerTone, 440); }},
      {"mailbox code", true, [&] { mm->WriteGlobal(base + cell::SoundMailbox, 2); }},
      {"block over the tone", true, [&] { mm->BlockWrite(base + cell::SpeakerTone - 1, {0, 880, 50}); }},
      {"incoming mailbox code", true, [&] {
         // As with attention, the queued code takes effect at the next store, here to an LED cell
         // that has no part in sound.
         mm->AddIncoming(6, cell::SoundMailbox, 3);
         mm->W(base + cell::LED0, 1);  // the next store applies it
       }},
      {"tone length", false, [&] { mm->WriteGlobal(base + cell::SpeakerTone + 1, 100); }},
      {"mailbox data", false, [&] { mm->BlockWrite(base + cell::SoundMailbox + 1, {4, 1, 2, 3, 4}); }},
      {"screen", false, [&] { mm->WriteInterpreterMemory(6, 0x400, 0xC1); }},
      {"help", false, [&] { mm->IntSetHelpInterrupt(6, true); }},
  };
  for (const auto& [what, rings, act] : cases) {
    // Marks are compared only for being different, so a case may ring the bell more than once and
    // still pass.
    const uint32_t mark = mm->SoundBell().Mark();
    act();
    EXPECT_EQ(mm->SoundBell().Mark() != mark, rings) << what;
  }
}

TEST_F(CellsTest, LayerStateIsWrittenSilently) {
  testing::HookRecorder hook;
  hook.Attach(*mm, 0);
  mm->IntSetLayerState(0, 1);
  mm->SetHUDLayerStateSilent(0, 3);
  EXPECT_EQ(mm->IntGetLayerState(0), 1u);
  EXPECT_EQ(mm->GetHUDLayerState(0), 3u);
  EXPECT_TRUE(hook.calls.empty());
  // The counterpart to the silent setters: one recorded call proves that the hook was listening
  // all along, so the empty list above means something.
  mm->SetGFXLayerState(0, 2);
  EXPECT_EQ(hook.calls.size(), 1u);
}

// The cells and the remembered settings disagree on purpose: the HGR cell gets ColorRaster while
// the remembered mode is ColorDotMode. The remembered values live in settings, outside the map, so
// a fresh map does not reset them.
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
  // The wanted value is the selection modulo eight, brought into 0 to 7. The plain remainder
  // operator would leave -1 as -1 and -9 as -1, where 7 is wanted for both.
  const std::pair<int, int> cases[] = {{13, 5}, {7, 7}, {8, 0}, {-1, 7}, {-9, 7}, {-8, 0}, {-7, 1}, {INT32_MIN, 0}};
  for (auto [set, want] : cases) {
    SCOPED_TRACE(set);
    mm->SetCameraConfigure(3, set);
    EXPECT_EQ(mm->GetCameraConfigure(3), want);
    mm->SetCameraView(3, set);
    EXPECT_EQ(mm->GetCameraView(3), want);
  }
  // Only the last word is set, so the raw read below checks the far end of the last record: 40 * 7
  // + 39 = 319, the final word of the 320.
  std::vector<uint64_t> record(40);
  record[39] = 7;
  mm->SetGFXCameraData(3, 7, record);
  EXPECT_EQ(mm->GetGFXCameraData(3, 7), record);
  EXPECT_EQ(mm->R(0x300000 + 0xFA0F9 + 40 * 7 + 39), 7u);

  // Other indices, and a record longer than one, are refused: nothing from
  // two records below the first to the selection cells changes.
  for (int i = 0x300000 + 0xFA0F9 - 80; i < 0x300000 + 0xFA0F9 + 8 * 40 + 2; i++) mm->W(i, 0);
  // Unchecked, -1 and -2 would land on the 80 zeroed words below the first record, and 8 would
  // start at word 320, on the selection cells. The remaining indices lie far outside.
  for (int i : {-1, -2, -7, 8, 100, INT32_MIN}) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(mm->GetGFXCameraData(3, i).empty());
    mm->SetGFXCameraData(3, i, std::vector<uint64_t>(40, 9));
  }
  // The index is valid but the length is not: word 41 would spill into word 320, just past the
  // records.
  mm->SetGFXCameraData(3, 7, std::vector<uint64_t>(41, 9));
  for (int i = 0x300000 + 0xFA0F9 - 80; i < 0x300000 + 0xFA0F9 + 8 * 40 + 2; i++) EXPECT_EQ(mm->R(i), 0u) << i;
}

TEST_F(CellsTest, MouseCells) {
  struct Case {
    bool left, right;
    uint64_t word;
  } cases[] = {{true, true, 3}, {false, true, 2}, {true, false, 1}, {false, false, 0}};
  // Left is bit 0 and right is bit 1, so both pressed make 3 and right alone makes 2.
  for (const Case& c : cases) {
    mm->IntSetMouseButtons(0, c.left, c.right);
    EXPECT_EQ(mm->R(cell::MouseButtons), c.word);
    EXPECT_EQ(mm->IntGetMouseButtons(0), std::make_pair(c.left, c.right));
  }
  mm->IntSetMouseX(0, 79);
  mm->IntSetMouseY(0, 47);
  EXPECT_EQ(mm->IntGetMousePos(0), std::make_pair(uint64_t{79}, uint64_t{47}));
}

TEST_F(CellsTest, MouseButtonChangesWaitInOrderWithThePointerCell) {
  mm->IntSetMouseX(4, 10);
  mm->IntSetMouseY(4, 20);
  mm->IntSetMouseButtons(4, true, false);
  // Moving the pointer queues nothing by itself, but the release that follows carries x 11 while
  // the press keeps x 10.
  mm->IntSetMouseX(4, 11);
  mm->IntSetMouseButtons(4, false, false);
  EXPECT_EQ(mm->IntGetMouseButtons(4), std::make_pair(false, false)) << "the cell holds the latest state";
  // The two takes run in the order written, so the older event, the press, comes out first.
  auto press = mm->MouseEventTake(4), release = mm->MouseEventTake(4);
  ASSERT_TRUE(press && release);
  EXPECT_TRUE(press->left && !press->right && press->x == 10 && press->y == 20);
  EXPECT_TRUE(!release->left && release->x == 11 && release->y == 20);
  EXPECT_FALSE(mm->MouseEventTake(4));
  EXPECT_FALSE(mm->MouseEventTake(3)) << "each slot keeps its own";

  // Nobody reads: the latest changes stay, the oldest give way.
  for (size_t i = 0; i < memory::MemoryMap::kMouseEventsKept + 3; ++i) {
    // The position goes in before the button so that the event carries i as its x. The left button
    // alternates, which makes every round a real change; the first three events are pushed out, so
    // reading starts at x 3.
    mm->IntSetMouseX(4, i);
    mm->IntSetMouseButtons(4, i % 2 == 0, false);
  }
  for (size_t i = 3; i < memory::MemoryMap::kMouseEventsKept + 3; ++i) {
    auto e = mm->MouseEventTake(4);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->x, i);
  }
  EXPECT_FALSE(mm->MouseEventTake(4));
  // The right button was up until now, so this queues an event whatever the left one was, and the
  // clear has something to remove.
  mm->IntSetMouseButtons(4, true, true);
  mm->MouseEventsClear(4);
  EXPECT_FALSE(mm->MouseEventTake(4));
}

// A press is remembered until it is read, so a click that is over before the reader looks is not
// lost. Once read, the button shows its present state: held stays true, while two clicks between
// reads count as one.
TEST_F(CellsTest, APaddlePressReleasedBeforeAnyReadReadsPressedOnce) {
  struct Case {
    const char* name;
    std::vector<uint64_t> set;  // button values written before the reads
    std::vector<bool> reads;
  } cases[] = {
      {.name = "a click", .set = {1, 0}, .reads = {true, false, false}},
      {.name = "held", .set = {1}, .reads = {true, true}},
      {.name = "two clicks between reads", .set = {1, 0, 1, 0}, .reads = {true, false}},
      {.name = "released only", .set = {0}, .reads = {false}},
  };
  for (const Case& c : cases) {
    for (uint64_t v : c.set) mm->IntSetPaddleButton(0, 1, v);
    for (size_t i = 0; i < c.reads.size(); ++i) EXPECT_EQ(mm->TakePaddleButton(0, 1), c.reads[i]) << c.name << ", read " << i;
    // Releases the button, and the take that follows uses up any remembered press, so the next
    // case starts clean.
    mm->IntSetPaddleButton(0, 1, 0);
    (void)mm->TakePaddleButton(0, 1);
  }
  // A routed press is taken where it went.
  mm->SetPaddleMap(0, {{0, 2}});
  // Paddle 0 is routed to 2, and the remembered press goes with it: asking paddle 0 finds nothing.
  mm->IntSetPaddleButton(0, 0, 1);
  mm->IntSetPaddleButton(0, 0, 0);
  EXPECT_FALSE(mm->TakePaddleButton(0, 0));
  EXPECT_TRUE(mm->TakePaddleButton(0, 2));
}

TEST_F(CellsTest, BackgroundColourIsProcessWideAndUnlogged) {
  testing::HookRecorder hook;
  hook.Attach(*mm, 0);
  mm->SetBGColor(1, 2, 3, 4);
  // Red is the lowest byte and alpha the highest. The address lies within slot 0, where the hook
  // is attached, so the absence of calls is due to the cell and not to the slot.
  EXPECT_EQ(mm->R(0xFA0CC), 0x04030201u);
  EXPECT_EQ(mm->GetBGColor(), std::make_tuple(uint8_t{1}, uint8_t{2}, uint8_t{3}, uint8_t{4}));
  EXPECT_FALSE(mm->W(0xFA0CC, 0x04030201u));  // the same colour stores nothing
  EXPECT_TRUE(hook.calls.empty());
  mm->SetPixelSize(15);
  EXPECT_EQ(mm->R(0xFA0CD), 15u);
}

TEST_F(CellsTest, PaddleBitsAndRouting) {
  // Starts the word with a button value in the low byte and a stray bit 32. Setting 0x1FF keeps
  // only 0xFF, places it in bits 8 to 15 and leaves the button alone, while the stray bit is
  // cleared, giving 0xFFAA.
  mm->W(cell::Paddles + 1, 0x00000001000000AAull);
  mm->IntSetPaddleValue(0, 1, 0x1FF);
  EXPECT_EQ(mm->R(cell::Paddles + 1), 0x000000000000FFAAull);
  EXPECT_EQ(mm->IntGetPaddleValue(0, 1), 0xFFu);
  EXPECT_EQ(mm->IntGetPaddleButton(0, 1), 0xAAu);
  mm->IntSetPaddleButton(0, 5, 0x80);  // paddle 5 is paddle 1
  EXPECT_EQ(mm->IntGetPaddleButton(0, 1), 0x80u);

  // A paddle number given by the caller wraps at four, as 5 did above, but a target from the map
  // does not: 4 is dropped instead of becoming paddle 0.
  mm->SetPaddleMap(0, {{0, 4}, {2, 3}});
  mm->IntSetPaddleValue(0, 0, 0x10);  // routed above 3: dropped
  EXPECT_EQ(mm->R(cell::Paddles), 0u);
  mm->IntSetPaddleValue(0, 2, 0x10);
  EXPECT_EQ(mm->IntGetPaddleValue(0, 3), 0x10u);
  EXPECT_EQ(mm->IntGetPaddleValue(0, 2), 0u);

  // Slot 0's write goes nowhere, and its read gives 0 although 0xFF was stored for this paddle
  // earlier. An address of 0 stands for no paddle, while slot 2 still gets a real one, with paddle
  // 7 wrapped to 3.
  mm->InputToggle(2);  // slot 0 loses its input
  mm->IntSetPaddleValue(0, 1, 0x22);
  EXPECT_EQ(mm->IntGetPaddleValue(0, 1), 0u);
  EXPECT_EQ(mm->GetPaddleAddress(0, 1), 0);
  EXPECT_EQ(mm->GetPaddleAddress(2, 7), 0x200000 + cell::Paddles + 3);
}

TEST_F(CellsTest, InputRedirection) {
  // Input now belongs to slot 2 alone. A key for slot 0 never enters that slot's buffer, and its
  // key index reads 99, whereas slot 2 gets its own number.
  mm->InputToggle(2);
  mm->KeyBufferAdd(0, 65);
  EXPECT_EQ(mm->KeyBufferSize(0), 0u);
  EXPECT_EQ(mm->R(cell::KeyEntries), 0u);
  mm->KeyBufferAdd(2, 65);
  EXPECT_EQ(mm->KeyBufferPeek(2), 65u);
  EXPECT_EQ(mm->GetKeyIndex(0), 99);
  EXPECT_EQ(mm->GetKeyIndex(2), 2);
  // Selecting -1 gives the slots their own input again. The key waiting in slot 2 survives the
  // switch, as the last check shows.
  mm->InputToggle(-1);
  mm->KeyBufferAdd(0, 66);
  mm->KeyBufferAdd(5, 67);
  EXPECT_EQ(mm->KeyBufferPeek(0), 66u);
  EXPECT_EQ(mm->KeyBufferPeek(5), 67u);
  EXPECT_EQ(mm->KeyBufferPeek(2), 65u);
}

TEST_F(CellsTest, KeyMapReplacesOrDropsKeys) {
  // A key mapped to 0 is discarded before it reaches the buffer; other mapped keys are stored as
  // their replacement.
  mm->SetKeyMap(0, {{'a', 'A'}, {'x', 0}});
  mm->KeyBufferAdd(0, 'a');
  EXPECT_EQ(mm->KeyBufferPeek(0), uint64_t{'A'});
  mm->KeyBufferAdd(0, 'x');  // dropped: the waiting key stays
  EXPECT_EQ(mm->KeyBufferPeek(0), uint64_t{'A'});
}

}  // namespace
}  // namespace kestrodyn::memory
