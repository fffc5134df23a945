/*
 * Calls the switch handlers of the Apple II I/O chip directly, without a running program. A flip
 * shows in the switch record, in query handlers that answer with bit 7, and, for video switches,
 * in a mode word at $FCFF and a call to reconfigure the layers. The later tests drive
 * ReconfigureMemoryMap on hand-made blocks: these are registered under the labels the rule looks
 * for, the default map is built, and the rule then sets their access states from a
 * SoftSwitchConfig.
 */
#include <gtest/gtest.h>

#include "base/console.h"
#include "core/hardware/apple2_io_chip.h"
#include "hardware/test_host.h"

namespace kestrodyn::hardware {
namespace {

using testing::SlotTest;
using testing::TestHost;

class SwitchOps : public SlotTest {
 protected:
  Apple2IOChip& chip() { return host.Chip(); }
  memory::MappedRegion& region() { return chip().Region(); }
};

TEST_F(SwitchOps, VideoSwitchesGoToTheLayersAndMemorySwitchesToTheBlocks) {
  chip().GRAPHICSON(region(), 0, 0);
  ASSERT_EQ(host.helpers.reconfigured.size(), 1u);
  EXPECT_TRUE(host.helpers.reconfigured[0].SoftSwitch_GRAPHICS);
  // The word lies under the ROM: written to the language card, as the machine does.
  EXPECT_EQ(host.Word(0xFCFF), 0b01100u) << "graphics and the initial mixed";
  EXPECT_EQ(chip().GRAPHICS(region(), 0), 0u) << "the query answers for text";
  EXPECT_EQ(chip().MIXED(region(), 0), 0x80u);

  chip().STORE80ON(region(), 0, 0);
  // The count stays at one because 80STORE concerns memory and leaves the layers alone.
  EXPECT_EQ(host.helpers.reconfigured.size(), 1u);
  chip().PAGE2ON(region(), 0, 0);
  EXPECT_EQ(host.helpers.reconfigured.size(), 1u) << "with 80STORE, PAGE2 pages memory";
  EXPECT_EQ(host.Word(0xFCFF), 0b01100u);
  // 80STORE has to go off first, so that PAGE2 is a video switch again. The layers are then
  // reconfigured, yet the mode word is unchanged because PAGE2 ends up off.
  chip().STORE80OFF(region(), 0, 0);
  EXPECT_EQ(chip().PAGE2OFFR(region(), 0), 0u);
  EXPECT_EQ(host.helpers.reconfigured.size(), 2u);
  EXPECT_EQ(host.Word(0xFCFF), 0b01100u);
  chip().HIRESONR(region(), 0);
  // Hi-res adds bit 1 to the graphics bit 3 and the mixed bit 2.
  EXPECT_EQ(host.Word(0xFCFF), 0b01110u);
  EXPECT_EQ(chip().HIRES(region(), 0), 0x80u);
}

TEST_F(SwitchOps, BankSelectionKeepsTheWriteSwitch) {
  // Selecting bank 1 for reading must leave HRAMWRT as it was, which the write query confirms with
  // 0x80.
  EXPECT_EQ(chip().READBSR1(region(), 0), 0u);
  EXPECT_EQ(chip().ss.BSR1, 0);
  EXPECT_EQ(chip().ss.BSR2, 2);
  EXPECT_FALSE(chip().ss.SoftSwitch_BSRBANK2);
  EXPECT_TRUE(chip().ss.SoftSwitch_HRAMRD);
  EXPECT_TRUE(chip().ss.SoftSwitch_HRAMWRT);
  EXPECT_EQ(chip().BSRWRITERAM(region(), 0), 0x80u);
  chip().RDWRBSR2(region(), 0);
  EXPECT_EQ(chip().ss.BSR2, 3);
  EXPECT_FALSE(chip().ss.SoftSwitch_HRAMRD);
  EXPECT_EQ(chip().BSRBANK2(region(), 0), 0x80u);
}

TEST_F(SwitchOps, ResetAndRefresh) {
  chip().RAMRDON(region(), 0, 0);
  chip().GRAPHICSON(region(), 0, 0);
  // Reset does not clear everything: MIXED comes back on, while RAMRD and GRAPHICS go off.
  chip().ResetSwitches(region(), 0);
  EXPECT_FALSE(chip().ss.SoftSwitch_RAMRD);
  EXPECT_FALSE(chip().ss.SoftSwitch_GRAPHICS);
  EXPECT_TRUE(chip().ss.SoftSwitch_MIXED);
  // $FCFF normally shows ROM. Reading $C083 first brings in the language card, so the poke reaches
  // the word that RefreshGraphics uses.
  host.Peek(0xC083);
  // Here the word sets the switches, not the other way round. Bit 2 is clear, so MIXED must go
  // off, and the four set bits turn on the other four video switches.
  host.Poke(0xFCFF, 0b11011);
  chip().RefreshGraphics(region(), 0);
  EXPECT_TRUE(chip().ss.SoftSwitch_DoubleRes && chip().ss.SoftSwitch_GRAPHICS && chip().ss.SoftSwitch_HIRES &&
              chip().ss.SoftSwitch_PAGE2);
  EXPECT_FALSE(chip().ss.SoftSwitch_MIXED);
}

TEST_F(SwitchOps, VerticalBlankCounter) {
  vb = 0;
  std::vector<uint64_t> got;
  // The value rises once in eight calls and wraps after 256 steps: the 8th call gives 1, the
  // 2047th gives 255 and the 2048th gives 0 again.
  for (int i = 0; i < 2048; i++) got.push_back(chip().ReadVBLANK(region(), 0));
  EXPECT_EQ(got[6], 0u);
  EXPECT_EQ(got[7], 1u);
  EXPECT_EQ(got[2046], 255u);
  EXPECT_EQ(got[2047], 0u);
}

// The region handlers follow the I/O dispatch's latch: the oldest key, held until the strobe.
TEST_F(SwitchOps, KeyHandlers) {
  chip().SetRegKeyVal(0xC1);
  // The latch already holds 0xC1, whose bit 7 marks a waiting key, so 'a' has to stay in the
  // queue.
  mm->KeyBufferAdd(0, 'a');
  EXPECT_EQ(chip().ReadKeyHandler(region(), 0), 0xC1u);
  // The strobe clears bit 7 only, turning 0xC1 into 0x41, and with that frees the latch for the
  // next key.
  chip().ClearKeyStrobeHandler(region(), 0, 0);
  EXPECT_EQ(chip().GetRegKeyVal(), 0x41u);
  mm->KeyBufferAdd(0, 'b');
  // The free latch takes the oldest queued key, 'a', as 0x61 | 0x80 = 0xE1; 'b' waits behind it.
  EXPECT_EQ(chip().ReadKeyHandler(region(), 0), 0xE1u);
  // The read form of the strobe answers with the value from before the clearing, and 0x61 remains.
  EXPECT_EQ(chip().ClearKeyStrobeHandlerR(region(), 0), 0xE1u);
  EXPECT_EQ(chip().GetRegKeyVal(), 0x61u);
  mm->KeyBufferAdd(0, 0xE001);
  // With the latch free, this read both fetches 'b' as 0xE2 and clears its strobe, so the arrow
  // key comes next.
  EXPECT_EQ(chip().ClearKeyStrobeHandlerR(region(), 0), 0xE2u);
  EXPECT_EQ(chip().ReadKeyHandler(region(), 0), 0x95u) << "the arrow as its control code";
}

// Slot 3 is used because a cell address lacking the slot's base would look right in slot 0.
class SwitchOpsInSlot3 : public SlotTest {
 protected:
  SwitchOpsInSlot3() : SlotTest(3) {}
};

TEST_F(SwitchOpsInSlot3, SpeakerToneCellsAreTheChipsOwnSlots) {
  host.Chip().WriteSpeakerHandler(host.Chip().Region(), 0, 0);
  const int64_t slot3 = memory::MemoryMap::MEMBASE(3);
  EXPECT_EQ(mm->R(slot3 + memory::cell::SpeakerTone + 1), 3u);
  EXPECT_EQ(mm->R(slot3 + memory::cell::SpeakerTone), 0x56u);
  EXPECT_EQ(mm->R(memory::cell::SpeakerTone), 0u) << "slot 0 is undisturbed";
}

// The access-state rule, on a unit whose blocks carry the labels it names.
class StateRule : public ::testing::Test {
 protected:
  StateRule() : mm(memory::NewMemoryMap()), host(mm.get(), 5) {}

  // Lays 16-word blocks end to end in label order, inside the address range of unit 5, each with
  // its starting access state.
  void Blocks(const std::map<std::string, std::string>& states) {
    auto& unit = mm->BlockMapper(5);
    int base = 0;
    for (const auto& [label, state] : states) {
      auto b = memory::NewMemoryBlockRAM(mm.get(), 5 * 0x100000, base, 16, true, label, 0);
      b->SetState(state);
      unit.Register(b);
      base += 16;
    }
    ConsoleCapture quiet;
    // The map must be built after all blocks are registered, because ReconfigureMemoryMap does
    // nothing on an empty default map.
    unit.BuildDefaultMap();
  }
  std::string State(const std::string& label) { return mm->BlockMapper(5).Get(label)->GetState(); }

  std::unique_ptr<memory::MemoryMap> mm;
  TestHost host;
};

TEST_F(StateRule, EightyStoreWithPage2ExchangesAllButTheTextPair) {
  std::map<std::string, std::string> states;
  for (const char* part : {"b1", "text", "b2", "hgr1", "b3"}) {
    // Main blocks start open and their auxiliary twins off, so an exchange shows as both states
    // changing places.
    states[std::string("main.main.") + part] = "rw";
    states[std::string("aux.main.") + part] = "off";
  }
  Blocks(states);
  SoftSwitchConfig rec;
  rec.SoftSwitch_80STORE = rec.SoftSwitch_PAGE2 = rec.SoftSwitch_INTCXROM = true;
  ReconfigureMemoryMap(host, rec);
  for (const char* part : {"b1", "b2", "hgr1", "b3"}) {
    EXPECT_EQ(State(std::string("main.main.") + part), "off") << part;
    EXPECT_EQ(State(std::string("aux.main.") + part), "rw") << part;
  }
  EXPECT_EQ(State("main.main.text"), "rw");
  EXPECT_EQ(State("aux.main.text"), "off");
}

TEST_F(StateRule, PeripheralROMSteps) {
  // The starting states differ on purpose: "w" and "r" show that the rule adds a single right to
  // what a block has, and "rw" that it can take one away.
  Blocks({{"rom.intcxrom", "off"}, {"slot6.rom", "off"}, {"rom.intc3rom", "w"}, {"rom.slothole1", "off"},
          {"rom.intc8rom", "off"}, {"main.languagecard", "r"}, {"rom.monitor", "rw"}});
  SoftSwitchConfig rec;
  rec.SoftSwitch_INTCXROM = true;
  rec.SoftSwitch_INTC8ROM = true;
  ReconfigureMemoryMap(host, rec);
  EXPECT_EQ(State("rom.intcxrom"), "r");
  EXPECT_EQ(State("slot6.rom"), "off") << "card ROMs skipped";
  EXPECT_EQ(State("rom.intc8rom"), "off");

  // A fresh record drops INTCXROM, which had kept the card ROMs out, so slot6.rom can now become
  // readable.
  rec = SoftSwitchConfig{};
  rec.SoftSwitch_SLOTC3ROM = true;
  rec.SoftSwitch_HRAMWRT = true;
  ReconfigureMemoryMap(host, rec);
  EXPECT_EQ(State("slot6.rom"), "r");
  EXPECT_EQ(State("rom.slothole1"), "r");
  EXPECT_EQ(State("rom.intc3rom"), "rw") << "slot 3 has no card: the internal page, once";
  EXPECT_EQ(State("main.languagecard"), "rw");
  EXPECT_EQ(State("rom.monitor"), "rw") << "HRAMRD clear: the ROM keeps its read";

  // The other switches stay set. With reads going to the language card, the monitor ROM gives up
  // its read and keeps only "w".
  rec.SoftSwitch_HRAMRD = true;
  ReconfigureMemoryMap(host, rec);
  EXPECT_EQ(State("rom.monitor"), "w");
}

TEST_F(StateRule, AnEmptyDefaultMapChangesNothing) {
  // Registered directly and not through Blocks, so no default map is built. With one, INTCXROM
  // would turn this state into "r".
  auto b = memory::NewMemoryBlockRAM(mm.get(), 5 * 0x100000, 0, 16, true, "rom.intcxrom", 0);
  b->SetState("off");
  mm->BlockMapper(5).Register(b);
  SoftSwitchConfig rec;
  rec.SoftSwitch_INTCXROM = true;
  ReconfigureMemoryMap(host, rec);
  EXPECT_EQ(State("rom.intcxrom"), "off");
}

}  // namespace
}  // namespace kestrodyn::hardware
