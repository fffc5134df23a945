// The processor, memory and disk commands: peeks and pokes inside the slot's area only, the search and its cap, the
// switch cells in both forms, the throttle, the monitor's end on a restart, and disks by drive and path.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "core/dialect/plus/plus_cpu_throttle.h"
#include "core/dialect/plus/plus_mem_peek.h"
#include "core/dialect/plus/plus_mem_poke.h"
#include "core/dialect/plus/plus_mem_range.h"
#include "core/dialect/plus/plus_pro_dos.h"
#include "core/dialect/plus/plus_switch_cpu.h"
#include "core/dialect/plus/plus_txs.h"
#include "core/dialect/plus/plus_zero_page.h"
#include "core/hardware/apple2helpers/cpu.h"
#include "core/hardware/card_factory.h"
#include "core/hardware/diskii_card.h"
#include "core/hardware/diskii_functions.h"
#include "core/settings/settings.h"
#include "mos6502/core6502.h"
#include "plus_fixture.h"
#include "test_support.h"

namespace kestrodyn::plus {
namespace {

using testing::N;
using testing::S;
namespace cell = memory::cell;

// Most tests here check two forms of a command: typed lines go through the interpreter with Type
// and Output, while Call hands tokens straight to a command object, so its result and error can be
// read without the screen. Both act on slot 0 of the same memory map, so cells written by one step
// are still there for the next.
class MachineTest : public testing::PlusFixture {
 protected:
  // How many words of the whole map fn writes.
  int WritesOf(const std::function<void()>& fn) {
    int writes = 0;
    // Every slot gets the counter, so a poke that strayed into another slot's area would be
    // counted too.
    for (int s = 0; s < memory::kSlots; s++) mm->SetCallback([&](int, int64_t, uint64_t) { writes++; }, s);
    fn();
    // The callbacks hold a reference to the local counter, so they must be gone before this
    // returns.
    for (int s = 0; s < memory::kSlots; s++) mm->SetCallback(nullptr, s);
    return writes;
  }
};

TEST_F(MachineTest, PeekAndPokeStayInsideTheSlot) {
  EXPECT_EQ(Output("@mem.poke{768,255}:PRINT @mem.peek{768}"), "255");
  Type("@mem.poke{1048576,7}");
  EXPECT_EQ(mm->ReadInterpreterMemory(0, 0), 7u) << "the address is taken modulo 0x100000";
  // The braces take an expression: 1048576 + 768 is reduced to 768.
  Type("@mem.poke{1048576 + 768,9}");
  EXPECT_EQ(mm->ReadInterpreterMemory(0, 768), 9u);
  // The slot's own cells are in reach, the next slot's are not.
  mm->WriteGlobal(memory::MemoryMap::MEMBASE(0) + 0xFFFFF, 77);
  // A marker beyond slot 0's area: a peek that ran on into slot 1 would give 66 instead of the 0
  // expected below.
  mm->WriteGlobal(memory::MemoryMap::MEMBASE(1), 66);
  EXPECT_EQ(Output("PRINT @mem.peek{1048575}"), "77");
  PlusMemPeek peek;
  PlusMemPoke poke;
  // Unlike poke, peek does not wrap: 1048576 gives 0 here, although address 0 holds 7 by now. The
  // last two values are 2^53 and a number too large for a 64-bit integer.
  for (const char* a : {"-1", "1048576", "9007199254740992", "1e30"}) EXPECT_EQ(Call(peek, {N(a)}).second, "0") << a;
  EXPECT_EQ(Call(peek, {{types::TokenType::UNKNOWN, ""}}).second, "7") << "empty braces read address 0";
  // A negative address still leaves the result "1", but no word is written anywhere in the map.
  EXPECT_EQ(WritesOf([&] { EXPECT_EQ(Call(poke, {N("-1"), N("9")}).second, "1"); }), 0);
  EXPECT_EQ(WritesOf([&] { EXPECT_TRUE(Call(poke, {N("768")}).first); }), 0) << "at least two values";
  EXPECT_EQ(Call(poke, {N("768"), N("1"), N("2")}).first.Text(), "Function Activate expects at most 2 parameter(s).");
}

TEST_F(MachineTest, RangeFindsAWordAndCapsItsCount) {
  PlusMemRange range;
  // 0x30F is 783, the last of the 16 words from 768. A count of 16 therefore finds the value, and
  // a count of 15 stops at 782.
  mm->WriteInterpreterMemory(0, 0x30F, 255);
  const struct {
    const char *start, *count, *value, *want;
  } cases[] = {
      {"768", "16", "255", "1"},   {"768", "15", "255", "0"},  {"768", "0", "255", "0"},
      {"768", "-4", "255", "0"},   {"1049359", "1", "255", "1"},  // 0x10030F reads $030F
      {"-1", "1", "0", "1"},       {"0", "1e12", "123456789", "0"},
  };
  // A count of zero or less finds nothing. The 1e12 case has to come back with "0" in reasonable
  // time, which depends on the cap.
  for (const auto& c : cases) {
    EXPECT_EQ(Call(range, {N(c.start), N(c.count), N(c.value)}).second, c.want) << c.start << " " << c.count;
  }
}

TEST_F(MachineTest, SwitchesWriteTheirCellsOnlyAsStatements) {
  // As a statement the switch prints nothing. Any nonzero value stores 128 (5 does as well as 1),
  // while zero or empty braces store 0. The steps alternate between the two, so a write that
  // failed to happen would show.
  EXPECT_EQ(Output("@cpu.prodos{1}"), "");
  EXPECT_EQ(Cell(cell::PDState), 128u);
  Type("@cpu.prodos{}");
  EXPECT_EQ(Cell(cell::PDState), 0u);
  Type("@cpu.prodos{enabled=5}");
  EXPECT_EQ(Cell(cell::PDState), 128u);
  Type("@cpu.prodos{0}");
  EXPECT_EQ(Cell(cell::PDState), 0u);
  // In an expression it takes no values, whatever the braces hold.
  EXPECT_EQ(Output("PRINT @cpu.prodos{}"), "1");
  EXPECT_EQ(Cell(cell::PDState), 0u) << "an expression changes nothing";
  EXPECT_EQ(Cell(cell::PDState, 1), 0u);

  PlusSwitchCPU processor;
  PlusZeroPage zeroPage;
  const struct {
    dialect::CoreFunction* fn;
    int cell;
  } cells[] = {{&processor, cell::ProcessorState}, {&zeroPage, cell::ZeroPageState}};
  for (const auto& c : cells) {
    EXPECT_EQ(Call(*c.fn, {N("3")}).second, "1");
    EXPECT_EQ(Cell(c.cell), 128u);
    Call(*c.fn, {N("0")});
    EXPECT_EQ(Cell(c.cell), 0u);
  }
  // This switch is kept as a flag on the slot's CPU object, not in a memory cell, so it is read
  // back from there.
  PlusTXS txs;
  Call(txs, {N("1")});
  EXPECT_TRUE(apple2helpers::GetCPU(*ent).IgnoreStackFallouts);
  Call(txs, {N("1")}, true);
  Call(txs, {});
  EXPECT_FALSE(apple2helpers::GetCPU(*ent).IgnoreStackFallouts);
}

TEST_F(MachineTest, ThrottleTakesOnlyPositiveFiniteValues) {
  PlusCPUThrottle throttle;
  // The order matters, because all cases share one dialect: 250 is set first, each refused value
  // must leave it standing, and 50 shows that a good value is still taken afterwards. 1e39 is
  // finite as a double but beyond the range of a float. The result is "1" even for a refused
  // value.
  const struct {
    const char* value;
    float want;
  } cases[] = {{"250", 250}, {"0", 250}, {"-5", 250}, {"1e39", 250}, {"nan", 250}, {"50", 50}};
  for (const auto& c : cases) {
    EXPECT_EQ(Call(throttle, {N(c.value)}).second, "1") << c.value;
    EXPECT_EQ(dialect->Throttle, c.want) << c.value;
  }
  EXPECT_TRUE(Call(throttle, {N("1"), N("2")}).first);
  EXPECT_EQ(dialect->Throttle, 50);
}

TEST_F(MachineTest, MonitorEndsOnARestart) {
  mm->IntSetSlotRestart(0, true);
  Type("@system.monitor{1,2,3}");
  EXPECT_EQ(clock.slept, 0) << "a slot about to restart gets no monitor";
  mm->IntSetSlotRestart(0, false);
  int sleeps = 0;
  // Type does not return while the monitor runs, so the restart is raised from inside its own
  // sleeps, at the tenth. The upper bound of 20 leaves room for a few more sleeps before the
  // monitor notices.
  clock.onSleep = [&] {
    if (++sleeps == 10) mm->IntSetSlotRestart(0, true);
  };
  Type("@system.monitor{}");
  // The hook refers to the local counter and must not outlive it.
  clock.onSleep = nullptr;
  mm->IntSetSlotRestart(0, false);
  EXPECT_GE(sleeps, 10);
  EXPECT_LT(sleeps, 20);
}

// A slot with a real Disk II card.
class DiskTest : public testing::PlusFixture {
 protected:
  DiskTest() {
    // The real card's constructor has to be registered before Boot() sets up the machine. The call
    // returns the constructor it replaces, which the destructor puts back.
    fake_ = hardware::RegisterCardKind("diskiicard", [](memory::MemoryMap* m, int i, hardware::ActivityCallback a) {
      return hardware::NewIOCardDiskII(m, i, std::move(a));
    });
    Boot();
    // A borrowed pointer into ent, null if the entity is no hardware host; it is not valid after
    // ent is reset.
    host = dynamic_cast<hardware::HardwareHost*>(ent.get());
    image = hardware::testing::DOSImage(3);
    WriteFile("games/game.dsk", std::string(image.begin(), image.end()));
  }
  ~DiskTest() override {
    // The boot volumes and the card kinds are shared by the whole process, so both are restored
    // for the tests that follow.
    settings::PureBootVolume[0].Set("");
    settings::PureBootVolume2[0].Set("");
    ent.reset();
    hardware::RegisterCardKind("diskiicard", fake_);
  }
  bool Held(int drive) { return hardware::GetDisk(*host, drive) != nullptr; }

  hardware::CardConstructor fake_;
  hardware::HardwareHost* host = nullptr;
  std::vector<uint8_t> image;
};

TEST_F(DiskTest, InsertTakesDrivesZeroAndOneAndNoStrayHostFile) {
  ASSERT_TRUE(host);
  EXPECT_EQ(Output(R"(PRINT @disk.insert{0,"local/games/game.dsk"})"), "1");
  EXPECT_TRUE(Held(0));
  // Another drive number, and a host file that is no boot disk of the slot, change nothing.
  EXPECT_EQ(Output(R"(PRINT @disk.insert{2,""})"), "0");
  // Both "local:" paths are turned down before the drive is touched, so the disk from the first
  // insert stays in. The "local/" path further down gets as far as the file layer, and by then the
  // old disk is out.
  EXPECT_EQ(Output(R"(PRINT @disk.insert{0,"local:/etc/hostname"})"), "0");
  EXPECT_EQ(Output(R"(PRINT @disk.insert{0,"local:../../etc/hostname"})"), "0");
  EXPECT_TRUE(Held(0));
  EXPECT_EQ(Output(R"(PRINT @disk.insert{0,"local/../../etc/hostname"})"), "0");
  EXPECT_FALSE(Held(0)) << "an image the file layer refuses leaves the drive empty";
  // A disk goes back in first, so that the empty name has something to eject. Ejecting gives "0",
  // just as a failure does.
  EXPECT_EQ(Output(R"(PRINT @disk.insert{0,"local/games/game.dsk"})"), "1");
  EXPECT_EQ(Output(R"(PRINT @disk.insert{0,""})"), "0");
  EXPECT_FALSE(Held(0));

  // The slot's own boot disk may be a host file.
  const std::string boot = "local:" + (home / "Kestrodyn" / "games" / "game.dsk").string();
  // Drive 1 is matched with the second boot volume. The same "local:" form that was refused above
  // is accepted here because it equals that setting.
  settings::PureBootVolume2[0].Set(boot);
  EXPECT_EQ(Output("PRINT @disk.insert{1,\"" + boot + "\"}"), "1");
  EXPECT_TRUE(Held(1));
  // The bar marks the break between two screen rows of 40 columns. The missing path is an error,
  // and the disk in drive 1 stays.
  EXPECT_EQ(Output(R"(@disk.insert{1})"), "?FUNCTION ACTIVATE EXPECTS AT LEAST 2 PA|RAMETER(S).");
  EXPECT_TRUE(Held(1));
}

TEST_F(DiskTest, GetDiskNamesTheBootPathByParity) {
  // The brackets make an empty answer visible.
  EXPECT_EQ(Output(R"(PRINT "[";@system.getdisk{0};"]")"), "[]");
  settings::PureBootVolume[0].Set("/local/a.dsk");
  settings::PureBootVolume2[0].Set("/local/b.dsk");
  for (const char* n : {"0", "2", "-2"}) EXPECT_EQ(Output(std::string("PRINT @system.getdisk{") + n + "}"), "/local/a.dsk");
  // -1 has to count as odd. In C++ -1 % 2 is -1, so a parity test that compares the remainder with
  // 1 would send it to the wrong volume.
  for (const char* n : {"1", "3", "-1"}) EXPECT_EQ(Output(std::string("PRINT @system.getdisk{") + n + "}"), "/local/b.dsk");
  Type(R"(@disk.insert{0,"local/games/game.dsk"})");
  EXPECT_EQ(Output("PRINT @system.getdisk{0}"), "/local/a.dsk") << "an inserted disk is no boot disk";
}

}  // namespace
}  // namespace kestrodyn::plus
