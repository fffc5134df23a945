/*
 * Drives the I/O page through Peek and Poke on a slot built from the default profile, and checks
 * both the value returned and the state left behind in the chip, the processor, the fake disk card
 * and the recorded helper calls. Reads have side effects here, so the order of accesses within a
 * test is part of what it checks. Timing tests set the processor's cycle count directly instead of
 * running code. The last test replaces single register handlers with lists of commands.
 */
#include <gtest/gtest.h>

#include "core/hardware/apple2_io_chip.h"
#include "core/hardware/apple_speaker.h"
#include "core/settings/settings.h"
#include "hardware/test_host.h"

namespace kestrodyn::hardware {
namespace {

using testing::SlotTest;
using testing::TestHost;

class IOChip : public SlotTest {
 protected:
  Apple2IOChip& chip() { return host.Chip(); }
};

TEST_F(IOChip, C8ROMTypeMirrorsIntoTheMemoryMode) {
  struct Case {
    uint64_t type;
    MemoryFlag before, after;
  };
  // Bits 0x800 and 0x1000 follow the type and the other bits stay. Type 1 turns 0x1610 into 0xE10,
  // type 2 does the reverse, and type 0 clears both, giving 0x610.
  const Case cases[] = {{3, 0x610, 0x610}, {1, 0x1610, 0xE10}, {2, 0xE10, 0x1610}, {0, 0x1E10, 0x610}};
  for (const Case& c : cases) {
    chip().memmode = c.before;
    chip().SetRegC8ROMType(c.type);
    EXPECT_EQ(chip().memmode, c.after) << c.type;
    EXPECT_EQ(chip().GetRegC8ROMType(), c.type);
    EXPECT_EQ(host.Word(reg::C8ROMType), c.type) << "a word of the slot area";
  }
}

TEST_F(IOChip, KeyboardLatchAndStrobe) {
  mm->KeyBufferAdd(0, 'A');
  mm->KeyBufferAdd(0, 'B');
  // 'A' is 0x41, and bit 7 marks a waiting key, which gives 0xC1. The read moves the key from the
  // buffer into the latch, so one key remains buffered.
  EXPECT_EQ(host.Peek(0xC000), 0xC1u) << "the oldest key";
  EXPECT_EQ(host.Peek(0xC000), 0xC1u) << "held until the strobe";
  EXPECT_EQ(host.Peek(0xC001), 0xC1u) << "any of $C000-$C00F reads the latch";
  EXPECT_EQ(mm->KeyBufferSize(0), 1u) << "the newer key waits";
  // Reading $C001 must not act as the 80STORE switch; only the write at the end of this test sets
  // it.
  EXPECT_EQ(chip().memmode & MF_80STORE, 0u);
  host.Poke(0xC010, 0);
  EXPECT_EQ(host.Peek(0xC000), 0xC2u) << "the strobe moves to the next key";
  mm->KeyBufferAdd(0, 'C');
  EXPECT_EQ(host.Peek(0xC010), 0xC2u) << "a read of the strobe gives the key it clears";
  EXPECT_EQ(chip().GetRegKeyVal(), 0x42u);
  EXPECT_EQ(host.Peek(0xC011), 0xC2u) << "key bits, bit 7 from BANK2";
  // A write anywhere in $C010-$C01F clears the strobe, not only one to $C010.
  host.Poke(0xC013, 0);
  EXPECT_EQ(host.Peek(0xC013), 0x42u) << "AUXREAD clear";
  EXPECT_EQ(host.Peek(0xC000), 0xC3u);
  mm->KeyBufferAdd(0, 0xE000);
  host.Poke(0xC01F, 0);
  EXPECT_EQ(host.Peek(0xC000), 0x88u) << "an arrow as its control code";
  host.Poke(0xC01F, 0);
  EXPECT_EQ(chip().GetRegKeyVal(), 0x08u);
  EXPECT_EQ(host.Peek(0xC000), 0x08u) << "nothing waits: the cleared latch";
  host.Poke(0xC001, 0);
  EXPECT_NE(chip().memmode & MF_80STORE, 0u);
}

TEST_F(IOChip, StatusRegisters) {
  chip().SetRegKeyVal(0x41);
  // SLOTCXROM is left out on purpose. $C015 reports the internal ROM, so its bit 7 is set when
  // that flag is clear, and all the registers in the loop then read 0x80 | 0x41 = 0xC1.
  chip().memmode = MF_BANK2 | MF_HIGHRAM | MF_AUXREAD | MF_AUXWRITE | MF_ALTZP | MF_SLOTC3ROM | MF_80STORE |
                   MF_PAGE2 | MF_HIRES;
  chip().vidmode = VF_TEXT | VF_MIXED | VF_ALTCHAR | VF_80COL | VF_DHIRES;
  for (int a = 0xC011; a <= 0xC01F; a++) {
    // $C019 depends on the cycle count rather than on these flags and has its own test.
    if (a == 0xC019) continue;
    EXPECT_EQ(host.Peek(a), 0xC1u) << std::hex << a;
  }
  EXPECT_EQ(host.Peek(0xC07F), 0x80u) << "no key bits";
  // With only SLOTCXROM set, $C015 also reads clear, so the whole range returns the bare key bits
  // 0x41.
  chip().memmode = MF_SLOTCXROM;
  chip().vidmode = 0;
  for (int a = 0xC011; a <= 0xC01F; a++) {
    if (a == 0xC019) continue;
    EXPECT_EQ(host.Peek(a), 0x41u) << std::hex << a;
  }
  chip().memmode = 0;
  EXPECT_EQ(host.Peek(0xC015), 0xC1u) << "internal ROM when SLOTCXROM is clear";
  EXPECT_EQ(host.Peek(0xC07F), 0u);
}

TEST_F(IOChip, VerticalBlankFollowsTheProcessorCycles) {
  struct Case {
    int64_t cycles;
    uint64_t want;
  };
  // A frame is 17030 cycles, and the flag is set from cycle 12481 to its end. The last case,
  // 29511, lies one frame after 12481 and shows that the count wraps.
  for (const Case& c : {Case{0, 0}, Case{12480, 0}, Case{12481, 0x80}, Case{17029, 0x80}, Case{17030, 0},
                        Case{17030 + 12481, 0x80}}) {
    host.GetCPU().GlobalCycles = c.cycles;
    EXPECT_EQ(host.Peek(0xC019), c.want) << c.cycles;
  }
}

TEST_F(IOChip, PaddleTimersRunPerSlot) {
  mm->IntSetPaddleValue(0, 0, 0);
  // Paddle 1 at 255 times out 2816 cycles after the trigger, so it still reads 0x80 at 2815.
  // Paddle 0 at value 0 has already timed out in the cycle of the trigger.
  mm->IntSetPaddleValue(0, 1, 255);
  mos6502::Core6502& cpu = host.GetCPU();
  cpu.GlobalCycles = 1000;
  EXPECT_EQ(host.Peek(0xC064), 0u) << "before any trigger";
  host.Peek(0xC070);
  EXPECT_EQ(host.Peek(0xC064), 0u);
  EXPECT_EQ(host.Peek(0xC065), 0x80u);
  cpu.GlobalCycles = 1000 + 2815;
  EXPECT_EQ(host.Peek(0xC065), 0x80u);
  cpu.GlobalCycles = 1000 + 2816;
  EXPECT_EQ(host.Peek(0xC065), 0u);
  cpu.GlobalCycles = 1000;
  host.Poke(0xC070, 0);
  EXPECT_EQ(host.Peek(0xC065), 0x80u) << "a write triggers too";

  // Another slot's trigger leaves this slot's timers alone.
  TestHost other(mm.get(), 4);
  other.Load("apple2.yaml");
  // The two slots hold opposite values for paddle 1, 0 here and 255 in slot 0, so a timer shared
  // between them would give one of the reads the wrong answer.
  mm->IntSetPaddleValue(4, 1, 0);
  other.GetCPU().GlobalCycles = 5000;
  other.Peek(0xC070);
  EXPECT_EQ(other.Peek(0xC065), 0u);
  EXPECT_EQ(host.Peek(0xC065), 0x80u);
}

TEST_F(IOChip, PushButtons) {
  mm->IntSetPaddleButton(0, 1, 1);
  EXPECT_EQ(host.Peek(0xC061), 0u);
  EXPECT_EQ(host.Peek(0xC062), 0xFFu);
  EXPECT_EQ(host.Peek(0xC063), 0u);
}

TEST_F(IOChip, SlotIOReachesTheCardsOrTheChipWords) {
  // A slot's sixteen registers start at $C080 plus 16 times the slot number, so $C0E0 is register
  // 0 of slot 6 and $C0EC is register 12, which the fake card answers with 0x4C.
  EXPECT_EQ(host.Peek(0xC0E0), 0x40u);
  EXPECT_EQ(host.Peek(0xC0EC), 0x4Cu);
  host.Poke(0xC0E5, 0x99);
  ASSERT_EQ(disk.last->accesses.size(), 3u);
  EXPECT_EQ(disk.last->accesses[2].reg, 5);
  EXPECT_EQ(disk.last->accesses[2].value, 0x99u);
  EXPECT_EQ(disk.last->accesses[2].type, IOTypeWrite);
  // $C0D0 belongs to slot 5, which has no card. The word comes back whole, not cut to a byte, and
  // a write to it is dropped.
  chip().WriteData(0xD0, 0x1234);
  EXPECT_EQ(host.Peek(0xC0D0), 0x1234u) << "an empty slot reads the chip's word";
  host.Poke(0xC0D0, 7);
  EXPECT_EQ(host.Peek(0xC0D0), 0x1234u);
}

TEST_F(IOChip, SpeakerClicks) {
  AppleSpeaker& s = *chip().speaker;
  const bool before = s.SpeakerState;
  host.Peek(0xC030);
  EXPECT_NE(s.SpeakerState, before);
  EXPECT_EQ(s.HQLevel, 0);
  // Reads and writes both flip the speaker, at either end of $C030-$C03F, so two accesses return
  // it to where it began.
  host.Poke(0xC03F, 0);
  EXPECT_EQ(s.SpeakerState, before);
  EXPECT_EQ(s.HQLevel, 2);
}

TEST_F(IOChip, ListenerCoversOnlyC100ToCFFF) {
  chip().SetRegIOInternalROM(1);
  // $C0FF is just below the listened range and must leave the register alone, while $CFFF, its
  // last address, clears it.
  host.Peek(0xC0FF);
  EXPECT_EQ(chip().GetRegIOInternalROM(), 1u);
  host.Peek(0xCFFF);
  EXPECT_EQ(chip().GetRegIOInternalROM(), 0u);
}

TEST_F(IOChip, ResetMemoryInAPureBootSlot) {
  mos6502::Core6502& cpu = host.GetCPU();
  settings::PBState[0] = true;
  // Speed and mute settings are reset in both passes; the argument decides only whether RAM keeps
  // its contents. Everything is set up again in the loop because the first reset has changed it.
  for (bool skip : {true, false}) {
    host.Poke(0x2000, 0x42);
    cpu.Warp = 8.0;
    cpu.UserWarp = 3.0;
    cpu.UserWarpMode = true;
    settings::MuteCPU = true;
    host.Unit().Reset(skip);
    EXPECT_EQ(cpu.Warp, 1.0);
    EXPECT_EQ(cpu.UserWarp, 1.0);
    EXPECT_FALSE(cpu.UserWarpMode);
    EXPECT_FALSE(settings::MuteCPU);
    EXPECT_EQ(host.Peek(0x2000), skip ? 0x42u : 0u) << skip;
  }
  // PBState is global, so it is put back for the tests that follow.
  settings::PBState[0] = false;
}

TEST_F(IOChip, DriveActivitySpeedsUpTheProcessor) {
  mos6502::Core6502& cpu = host.GetCPU();
  disk.last->acb(true);
  EXPECT_EQ(cpu.Warp, 8.0);
  EXPECT_TRUE(settings::MuteCPU);
  disk.last->acb(false);
  EXPECT_EQ(cpu.Warp, 1.0);
  EXPECT_FALSE(settings::MuteCPU);
  // When the drive stops, the speed returns to the user's own setting if that mode is on, and to
  // 1.0 otherwise.
  cpu.UserWarpMode = true;
  cpu.UserWarp = 2.0;
  disk.last->acb(true);
  disk.last->acb(false);
  EXPECT_EQ(cpu.Warp, 2.0);
}

TEST_F(IOChip, ChipActions) {
  auto action = [](std::vector<IOActionCommand> commands) {
    return std::make_shared<const IOChipAction>(IOChipAction{"test", std::move(commands)});
  };
  mm->KeyBufferAdd(0, 'Q');
  chip().readhandlers[0x00] = action({{"continue", {}}});
  EXPECT_EQ(host.Peek(0xC000), 0xD1u) << "continue: the built-in read";
  // Without continue the built-in read is skipped, and as mem.off yields no value the result is 0.
  chip().readhandlers[0x00] = action({{"mem.off", {"rom.monitor"}}});
  EXPECT_EQ(host.Peek(0xC000), 0u) << "no continue: the action's word";
  EXPECT_FALSE(host.Unit().IsEnabled("rom.monitor"));
  // The position of continue does not matter: the later command still runs. An unknown region name
  // is passed over without an error.
  chip().readhandlers[0x00] = action({{"continue", {}}, {"mem.on", {"rom.monitor", "no.such"}}});
  EXPECT_EQ(host.Peek(0xC000), 0xD1u);
  EXPECT_TRUE(host.Unit().IsEnabled("rom.monitor"));

  struct Case {
    std::vector<IOActionCommand> commands;
    uint64_t want;
  };
  // Numbers follow C notation, so 010 is octal and gives 8. Text that is not a number gives 0, and
  // -1 wraps to all ones. A query with only one of its two result words gives 0, even though
  // rom.monitor is enabled.
  const std::vector<Case> cases = {
      {{{"mem.ison", {"rom.monitor", "0x10", "2"}}}, 16},
      {{{"mem.ison", {"rom.intcxrom", "0x10", "010"}}}, 8},
      {{{"mem.canwrite", {"rom.monitor", "1", "abc"}}}, 0},
      {{{"mem.canread", {"no.such", "1", "-1"}}}, ~uint64_t{0}},
      {{{"mem.ison", {"rom.monitor", "5"}}}, 0},
      {{{"flag.set", {"f"}}, {"flag.isset", {"f", "3", "4"}}}, 3},
      {{{"flag.set", {"g"}}, {"flag.clr", {"g"}}, {"flag.isset", {"g", "3", "4"}}}, 4},
  };
  for (size_t i = 0; i < cases.size(); i++) {
    chip().readhandlers[0x20] = action(cases[i].commands);
    EXPECT_EQ(host.Peek(0xC020), cases[i].want) << i;
  }

  // A write passes the chosen word, not the value written, on to the built-in handling.
  chip().writehandlers[0xE1] = action({{"flag.isset", {"f", "0x83", "0x80"}}, {"continue", {}}});
  host.Poke(0xC0E1, 0x11);
  EXPECT_EQ(disk.last->accesses.back().value, 0x83u);
  chip().writehandlers[0x0D] = action({{"mem.ison", {"rom.monitor", "1"}}});
  host.Poke(0xC00D, 0);
  EXPECT_TRUE(host.helpers.calls.empty()) << "a false result replaces the write";

  chip().readhandlers[0x21] = action({{"mem.on", {"rom.monitor"}}, {"bogus", {}}});
  // A memory read surfaces the unknown command as a Panic, while ExecuteActions called directly
  // returns it as an error.
  EXPECT_THROW(host.Peek(0xC021), Panic);
  uint64_t v = 0;
  EXPECT_EQ(chip().ExecuteActions(0, v, *action({{"bogus", {}}})).Err().Text(), "unknown IOChip command: bogus");
}

}  // namespace
}  // namespace kestrodyn::hardware
