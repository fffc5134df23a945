/*
 * Checks calls to machine addresses that are served natively instead of by 6502 code, and the disk
 * sector service behind them. DoCall returns true when it served the address itself; otherwise it
 * returns false, and its last argument decides whether the processor then runs the code there. The
 * tests prepare memory, registers, keys or a fake clock, make the call, and read the results back
 * from the same slot. The sector tests go one step further and run a small 6502 program that calls
 * the service as a real program would.
 */
#include <gtest/gtest.h>

#include <deque>
#include <string_view>
#include <filesystem>

#include "core/hardware/apple2helpers/cpu.h"
#include "core/hardware/apple2helpers/rwts.h"
#include "core/settings/settings.h"
#include "disk/dsk_wrapper.h"
#include "files/file_layer.h"
#include "support/assert_ok.h"
#include "test_support.h"
#include "slot_host.h"

namespace kestrodyn::apple2helpers {
namespace {

using testing::HelperTest;

// Starts every test with a fresh processor. The pure boot flag and the monitor hook live outside
// the fixture, so the destructor resets them even when a test stops early at a failed assertion.
struct CallTest : HelperTest {
  CallTest() { TrashCPU(ent()); }
  ~CallTest() override {
    settings::PBState[0] = false;
    SetMonitorHook(nullptr);
  }
  mos6502::Core6502& cpu() { return GetCPU(ent()); }
};

TEST_F(CallTest, NewProcessorPlantsVectors) {
  EXPECT_EQ(ent().Peek(0x36), 0xF0u);
  EXPECT_EQ(ent().Peek(0x37), 0xFDu);
  // The reset vector is stored low byte first, $9DBF, and the byte after it is the high byte XOR
  // $A5: $9D ^ $A5 = $38.
  EXPECT_EQ(ent().Peek(0x3F2), 0xBFu);
  EXPECT_EQ(ent().Peek(0x3F3), 0x9Du);
  EXPECT_EQ(ent().Peek(0x3F4), 0x38u);
  EXPECT_EQ(ent().Peek(0x3D0), 0x4Cu);
  // Wiping the low byte first shows that a new processor plants the vectors again, not just the
  // first one.
  ent().Poke(0x36, {0, 0});
  TrashCPU(ent());
  EXPECT_EQ(ent().Peek(0x36), 0xF0u);
  // The mask 0x34 covers the unused bit 5, the break bit and the interrupt disable bit.
  EXPECT_EQ(cpu().P & 0x34, 0x34);
}

TEST_F(CallTest, NonBlockingStartReadiesTheProcessor) {
  EXPECT_EQ(&apple2helpers::Helpers().GetCPU(ent()), &cpu()) << "the hardware and the helpers share one processor";
  Exec6502CodeNB(ent(), 1, 2, 3, 0x800, 0x00, 0x1F0, true);
  EXPECT_FALSE(cpu().Halted);
  EXPECT_EQ(cpu().PC, 0x800);
  EXPECT_EQ(cpu().A, 1);
  EXPECT_EQ(cpu().InitialSP, 0x1F0);
  EXPECT_FALSE(cpu().BasicMode);
  EXPECT_EQ(cpu().P & 0x34, 0x34);
  // No cycle has passed and PC is still at the start address: the call sets the processor up and
  // leaves the running to others.
  EXPECT_EQ(cpu().GlobalCycles, 0);
}

TEST_F(CallTest, HomeIsServedNatively) {
  TEXT40(ent());
  Gotoxy(ent(), 6, 8);
  PutStr(ent(), "JUNK");
  const int64_t cycles = cpu().GlobalCycles;
  // The negative form BASIC programs use: 65536 - 936 = 64600, which is $FC58.
  EXPECT_TRUE(DoCall(0x10000 - 936, ent(), true));
  EXPECT_EQ(cpu().GlobalCycles, cycles) << "no 6502 code ran";
  auto r = text().RuneAt(6, 8);
  // A cleared cell may hold no character or a space. Masking off bit 7 lets a high-bit space, $A0,
  // count as $20.
  EXPECT_TRUE(!r.Ok() || (*r & 0x7F) == ' ');
  EXPECT_EQ(GetRealCursorPos(ent()), std::pair(text().SX, text().SY));
}

TEST_F(CallTest, PureBootLeavesTheCallToTheROM) {
  settings::PBState[0] = true;
  EXPECT_FALSE(DoCall(0xFC58, ent(), false));
  settings::PBState[0] = false;
  EXPECT_TRUE(DoCall(0xFC58, ent(), false));
  // $300 is no native entry and the last argument is false, so nothing is run and the call just
  // reports false.
  EXPECT_FALSE(DoCall(0x300, ent(), false)) << "not native and not passed on";
}

TEST_F(CallTest, PureBootRunsTheROMsOwnHome) {
  if (!hardware::testing::TestRoms::HaveRealRom()) GTEST_SKIP() << "no built-in machine ROM";
  roms.UseReal(true);
  // The real ROM is chosen before this second host loads, and the host has its own memory map, so
  // the poked screen and window belong to it alone.
  auto mm2 = memory::NewMemoryMap();
  testing::SlotHost real(mm2.get(), 0);
  real.Load();
  settings::PBState[0] = true;
  // The text window's left edge, width, top and bottom, which the ROM's clear routine obeys: the
  // full 40 by 24 screen.
  real.Poke(0x20, {0, 40, 0, 24});
  real.Poke(0x400, {0x41, 0x42});
  // A pure boot runs on like the machine: stop it once the screen is clear.
  int steps = 0;
  real.onInstruction = [&] {
    // The step limit ends the run if the screen is never cleared, so a fault shows up as a failed
    // check and not as a hang.
    if (real.Peek(0x400) == 0xA0 || ++steps > 1'000'000) GetCPU(real).Halted = true;
  };
  EXPECT_FALSE(DoCall(0xFC58, real, true));
  EXPECT_EQ(real.Peek(0x400), 0xA0u) << "the ROM's own code cleared the screen";
  EXPECT_GT(GetCPU(real).GlobalCycles, 0);
  settings::PBState[0] = false;
  TrashCPU(ent());
}

TEST_F(CallTest, CallRunsUntilRTS) {
  // PHP PLA STA $06; STX $07; STY $08; TSX; STX $09; LDA #$42; STA $0A; RTS
  ent().Poke(0x300, {0x08, 0x68, 0x85, 0x06, 0x86, 0x07, 0x84, 0x08, 0xBA, 0x86, 0x09, 0xA9, 0x42, 0x85, 0x0A, 0x60});
  EXPECT_FALSE(DoCall(768, ent(), true));
  EXPECT_EQ(ent().Peek(0x0A), 0x42u);
  // The program saves the registers before it changes them, so these cells show the entry state: N
  // set, X and Y zero.
  EXPECT_EQ(ent().Peek(0x06) & 0x80, 0x80u);
  EXPECT_EQ(ent().Peek(0x07), 0u);
  EXPECT_EQ(ent().Peek(0x08), 0u);
  // PHP and PLA cancel out, so TSX sees the entry stack pointer. It is $FF, an empty stack, and
  // the final RTS with nothing pushed is what ends the call.
  EXPECT_EQ(ent().Peek(0x09), 0xFFu);
}

TEST_F(CallTest, LineInputStoresTheTypedLine) {
  const std::u32string_view typed = U"hello\r";
  std::deque<char32_t> keys(typed.begin(), typed.end());
  clock.onSleep = [&] {
    // The next key is added only once bit 7 of $C000 is clear, meaning the last one was taken, so
    // at most one typed key waits at a time.
    if (!keys.empty() && (ent().Peek(0xC000) & 0x80) == 0) {
      mm->KeyBufferAdd(0, keys.front());
      keys.pop_front();
    }
  };
  EXPECT_TRUE(DoCall(0xFD6F, ent(), false));
  // Letters are stored in upper case with bit 7 set: 'h' becomes 'H', $48, and then $C8.
  const uint64_t want[] = {0xC8, 0xC5, 0xCC, 0xCC, 0xCF};
  for (int i = 0; i < 5; i++) EXPECT_EQ(ent().Peek(0x200 + i), want[i]);
  // X returns the line's length without the carriage return.
  EXPECT_EQ(cpu().X, 5);
  EXPECT_EQ(cpu().P & 0x82, 0);
}

TEST_F(CallTest, KeyReadWaitsOnTheClockAndEndsOnRestart) {
  int sleeps = 0;
  clock.onSleep = [&] {
    // The key arrives in the third sleep, so the exact count below proves that the wait polls
    // through the clock and stops as soon as a key is there.
    if (++sleeps == 3) mm->KeyBufferAdd(0, 'A');
  };
  EXPECT_TRUE(DoCall(0xFD0C, ent(), false));
  EXPECT_EQ(cpu().A, 0xC1);
  EXPECT_EQ(cpu().P & 0x80, 0x80);
  EXPECT_EQ(clock.sleeps, 3);
  // No key ever comes: the restart request ends the wait.
  clock.onSleep = [&] {
    // The count carries on from the 3 sleeps above, so the request comes during this wait and not
    // before it.
    if (clock.sleeps == 10) mm->IntSetSlotRestart(0, true);
  };
  EXPECT_TRUE(DoCall(0xFD1B, ent(), false));
  EXPECT_TRUE(DoCall(0xFD5A, ent(), false));
  mm->IntSetSlotRestart(0, false);
  // Keys typed ahead come one a call, in order, each once.
  clock.onSleep = nullptr;
  for (uint64_t k : {'X', 'Y'}) mm->KeyBufferAdd(0, k);
  for (int64_t want : {0xD8, 0xD9}) {
    EXPECT_TRUE(DoCall(0xFD0C, ent(), false));
    EXPECT_EQ(cpu().A, want);
  }
  EXPECT_EQ(ent().Peek(0xC000), 0x59u) << "the strobe cleared, nothing waiting";
}

TEST_F(CallTest, MemoryMoveWrapsInside64K) {
  ent().Poke(0x2000, {1, 2, 3});
  // The pairs at $3C, $3E and $42 hold the source's start, its last byte and the destination, low
  // byte first. The end is inclusive: $2000 to $2002 moves three bytes.
  ent().Poke(0x3C, {0x00, 0x20, 0x02, 0x20});
  ent().Poke(0x42, {0x00, 0x30});
  EXPECT_TRUE(DoCall(0xFE2C, ent(), false));
  EXPECT_EQ(ent().Peek(0x3000), 1u);
  EXPECT_EQ(ent().Peek(0x3002), 3u);
  // Destination $7FFF spreads the three bytes over $7FFF, $8000 and $8001, across the point where
  // a signed 16-bit address would turn negative.
  ent().Poke(0x42, {0xFF, 0x7F});
  // The source pair is set again so that this move doesn't depend on what the first one left
  // there.
  ent().Poke(0x3C, {0x00, 0x20, 0x02, 0x20});
  ent().Poke(0x8000, {0, 0});
  ent().Poke(0x7FFF, {0});
  EXPECT_TRUE(DoCall(0xFE2C, ent(), false));
  EXPECT_EQ(ent().Peek(0x7FFF), 1u);
  EXPECT_EQ(ent().Peek(0x8001), 3u);
}

TEST_F(CallTest, MonitorOpensThroughTheHook) {
  std::vector<MonitorEntry> opened;
  SetMonitorHook([&](interfaces::Interpretable&, MonitorEntry e) { opened.push_back(e); });
  // Two of these addresses lie above $FFFF and must reach the lookup uncut; each call opens the
  // monitor exactly once.
  for (int64_t addr : {0xFF69, 0x9F9D5, 0x9FA1B}) EXPECT_TRUE(DoCall(addr, ent(), false)) << addr;
  EXPECT_EQ(opened, std::vector<MonitorEntry>(3, MonitorEntry::Manual));
}

TEST_F(CallTest, PaddleAndAttributes) {
  cpu().X = 1;
  EXPECT_TRUE(DoCall(0xFB1E, ent(), false));
  // X picks the paddle and Y returns the low 8 bits of its value.
  EXPECT_EQ(cpu().Y, static_cast<int64_t>(mm->IntGetPaddleValue(0, 1) & 0xFF));
  EXPECT_TRUE(DoCall(0xFE80, ent(), false));
  EXPECT_EQ(text().Attribute, types::AttrInverse);
  EXPECT_TRUE(DoCall(0xFE84, ent(), false));
  EXPECT_EQ(text().Attribute, types::AttrNormal);
}

// Drive 1 holds a DOS-ordered image whose every byte tells its place.
class TestDisks final : public RWTSDisks {
 public:
  // Any drive but 1 gives null, which stands for an empty drive as well as one that doesn't exist.
  std::shared_ptr<disk::DSKWrapper> Drive(int drive) override { return drive == 1 ? one : nullptr; }
  std::shared_ptr<disk::DSKWrapper> one;
};

// The value steps by 7 from one 256-byte block to the next, so a read from the wrong sector shows.
// Offset 17 * 4096 is block 272, and 272 * 7 = 1904, which is 0x70 as a byte.
uint8_t ImageByte(int offset) { return static_cast<uint8_t>((offset / 256) * 7 + offset % 256); }

struct RWTSTest : CallTest {
  RWTSTest() {
    // 35 tracks of 16 sectors of 256 bytes make 143360, so tracks 0 to 34 exist and track 40 does
    // not.
    disk::DSKContainer data(143360);
    for (size_t i = 0; i < data.size(); i++) data[i] = ImageByte(static_cast<int>(i));
    auto img = disk::NewDSKWrapperBin(nullptr, std::move(data), "test.dsk");
    EXPECT_OK(img);
    disks->one = *img;
    SetRWTSDisks(disks);
  }
  ~RWTSTest() override { SetRWTSDisks(nullptr); }
  // The I/O block at $9000, then a program that locates it, calls RWTS and
  // keeps the status in $06.
  void Call(int drive, int track, int sector, int command, int buffer = 0x4000) {
    // The buffer address goes in low byte first at $9008. The return code at $900D is filled with
    // 0xEE, so a call that forgets to store its result can't pass for success.
    ent().Poke(0x9000, {1, 0x60, static_cast<uint64_t>(drive), 0, static_cast<uint64_t>(track),
                        static_cast<uint64_t>(sector), 0, 0, static_cast<uint64_t>(buffer & 0xFF),
                        static_cast<uint64_t>(buffer >> 8), 0, 1, static_cast<uint64_t>(command), 0xEE, 0, 0, 0});
    // JSR $03E3 leaves the block's address in A (high) and Y (low), ready for JSR $BD00. PHP and
    // PLA then move the flags into A, so the carry becomes bit 0 of $06.
    ent().Poke(0x300, {0x20, 0xE3, 0x03, 0x20, 0x00, 0xBD, 0x08, 0x68, 0x85, 0x06, 0x60});
    EXPECT_FALSE(DoCall(0x300, ent(), true));
  }
  bool Carry() { return ent().Peek(0x06) & 1; }
  uint64_t ReturnCode() { return ent().Peek(0x900D); }
  std::shared_ptr<TestDisks> disks = std::make_shared<TestDisks>();
};

TEST_F(RWTSTest, LocatorPointsAt9000) {
  ent().Poke(0x300, {0x20, 0xE3, 0x03, 0x85, 0x06, 0x84, 0x07, 0x60});
  // A nonzero value goes in first, or the expected $00 could simply be untouched memory.
  ent().Poke(0x07, {0x55});
  DoCall(0x300, ent(), true);
  EXPECT_EQ(ent().Peek(0x06), 0x90u);
  EXPECT_EQ(ent().Peek(0x07), 0x00u);
}

TEST_F(RWTSTest, ReadsASectorByteExact) {
  Call(1, 17, 0, RWTSRead);
  EXPECT_FALSE(Carry());
  EXPECT_EQ(ReturnCode(), 0u);
  EXPECT_EQ(ent().Peek(0x900E), 254u);
  EXPECT_EQ(ent().Peek(0x9010), 1u);
  EXPECT_EQ(ent().Peek(0x48), 0x00u);
  EXPECT_EQ(ent().Peek(0x49), 0x90u);
  for (int i = 0; i < 256; i++) ASSERT_EQ(ent().Peek(0x4000 + i), ImageByte(17 * 4096 + i)) << i;
}

TEST_F(RWTSTest, ErrorsSetTheCarry) {
  struct Case {
    const char* name;
    int drive, track, command;
    uint64_t code;
  };
  // The same missing track gives a different code for a read, 0x80, than for a write, 0x10.
  for (const Case& c : {Case{"empty drive", 2, 0, RWTSRead, 0x40}, Case{"no such drive", 7, 0, RWTSRead, 0x40},
                        Case{"track 40", 1, 40, RWTSRead, 0x80}, Case{"format", 1, 0, RWTSFormat, 0x08},
                        Case{"write to track 40", 1, 40, RWTSWrite, 0x10}}) {
    Call(c.drive, c.track, 0, c.command);
    EXPECT_TRUE(Carry()) << c.name;
    EXPECT_EQ(ReturnCode(), c.code) << c.name;
  }
}

TEST_F(RWTSTest, WriteReachesTheImageAndReadsBack) {
  for (int i = 0; i < 256; i++) ent().Poke(0x5000 + i, {static_cast<uint64_t>(255 - i)});
  Call(1, 3, 5, RWTSWrite, 0x5000);
  EXPECT_FALSE(Carry());
  EXPECT_EQ(ReturnCode(), 0u);
  // Reading into $6000 and not the $5000 the data came from makes sure the bytes really passed
  // through the image.
  Call(1, 3, 5, RWTSRead, 0x6000);
  for (int i = 0; i < 256; i++) ASSERT_EQ(ent().Peek(0x6000 + i), static_cast<uint64_t>(255 - i)) << i;
  disks->one->WriteProtected = true;
  Call(1, 3, 5, RWTSWrite, 0x4000);
  EXPECT_TRUE(Carry());
  EXPECT_EQ(ReturnCode(), 0x10u);
}

TEST_F(RWTSTest, BufferWrapsAtFFFF) {
  // From $FF80 there is room for 128 bytes up to $FFFF, so byte 0x80 of the sector lands at $0000
  // and byte 0x90 at $0010.
  Call(1, 17, 1, RWTSRead, 0xFF80);
  EXPECT_FALSE(Carry());
  ASSERT_OK(disks->one->Seek(17, 1));
  const auto sector = disks->one->Read();
  ASSERT_EQ(sector.size(), 256u);
  EXPECT_EQ(ent().Peek(0x0000), sector[0x80]);
  EXPECT_EQ(ent().Peek(0x0010), sector[0x90]);
}

// The program's wiring: the sector hook reads what the file layer's first drive holds.
TEST_F(RWTSTest, DriveOneIsTheLayersFirstDiskProvider) {
  hardware::testing::TempFolder home;
  auto layer = std::make_shared<files::FileLayer>(files::FileLayer::Options{.home = home.Path().string()});
  ASSERT_OK(layer->WriteBytesViaProvider("local/disks", "test.dsk", disks->one->Data));
  // The layer counts drives from 0 and the sector service from 1, so an image mounted at 0 answers
  // as drive 1.
  ASSERT_OK(layer->MountDSKImage("/local/disks", "test.dsk", 0));
  SetRWTSDisks(NewLayerDisks(layer));
  Call(1, 17, 0, RWTSRead);
  EXPECT_FALSE(Carry());
  for (int i = 0; i < 256; i++) ASSERT_EQ(ent().Peek(0x4000 + i), ImageByte(17 * 4096 + i)) << i;
  Call(2, 17, 0, RWTSRead);
  EXPECT_EQ(ReturnCode(), 0x40u) << "nothing is mounted in the second drive";
}

TEST(RWTSNames, Texts) {
  EXPECT_EQ(String(RWTSRead), "Read");
  EXPECT_EQ(String(static_cast<RWTSCommand>(9)), "Unknown");
  EXPECT_EQ(String(RWTSWriteProtectError), "Write Protect Error");
  EXPECT_EQ(String(static_cast<RWTSReturnCode>(3)), "Unknown");
}

}  // namespace
}  // namespace kestrodyn::apple2helpers
