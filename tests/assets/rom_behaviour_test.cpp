#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "core/memory/memory_map.h"
#include "core/settings/settings.h"
#include "mos6502/core6502.h"

// The ROM images run on the processor: a slot whose 64 K is RAM with the
// machine ROM over $C100-$FFFF, and a small I/O page of its own.
namespace kestrodyn::assets {
namespace {

using memory::ListenerAnswer;
using memory::MemoryAction;

// A Disk II drive as its registers show it: stepper phases, motor, and a
// latch that gives the next nibble of the track under the head (every
// sixteenth read gives an incomplete $7F without moving on).
class FakeDrive {
 public:
  static constexpr int kTrackNibbles = 6656;

  FakeDrive() : nibbles_(35 * kTrackNibbles, 0xFF) {}

  // Writes track 0 with the given 16 physical sectors in the 6-and-2 format.
  void WriteTrack0(const std::array<std::array<uint8_t, 256>, 16>& sectors) {
    std::vector<uint8_t> out;
    auto odd_even = [&](int v) {
      out.push_back(static_cast<uint8_t>((v >> 1) | 0xAA));
      out.push_back(static_cast<uint8_t>(v | 0xAA));
    };
    for (int p = 0; p < 16; p++) {
      out.insert(out.end(), 15, 0xFF);
      out.insert(out.end(), {0xD5, 0xAA, 0x96});
      odd_even(254);
      odd_even(0);
      odd_even(p);
      odd_even(254 ^ p);
      out.insert(out.end(), {0xDE, 0xAA, 0xEB});
      out.insert(out.end(), 6, 0xFF);
      out.insert(out.end(), {0xD5, 0xAA, 0xAD});
      const auto& b = sectors[p];
      auto swap = [](int x) { return ((x & 1) << 1) | ((x & 2) >> 1); };
      int last = 0;
      for (int k = 0; k < 86; k++) {
        int v = swap(b[k]) | swap(b[k + 86]) << 2 | swap(b[(k + 172) % 256]) << 4;
        out.push_back(kNibble[v ^ last]);
        last = v;
      }
      for (int j = 0; j < 256; j++) {
        out.push_back(kNibble[(b[j] >> 2) ^ last]);
        last = b[j] >> 2;
      }
      out.push_back(kNibble[last]);
      out.insert(out.end(), {0xDE, 0xAA, 0xEB});
      out.insert(out.end(), 32, 0xFF);
    }
    std::copy(out.begin(), out.end(), nibbles_.begin());
  }

  uint8_t Access(int reg) {
    if (reg < 8) {
      Step(reg);
    } else if (reg == 8 || reg == 9) {
      motorOn = reg == 9;
    } else if (reg == 12 || reg == 13) {
      return ReadLatch();
    }
    return 0;
  }

  int halfTrack = 0;
  bool motorOn = false;

 private:
  static constexpr uint8_t kNibble[64] = {
      0x96, 0x97, 0x9A, 0x9B, 0x9D, 0x9E, 0x9F, 0xA6, 0xA7, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF, 0xB2, 0xB3,
      0xB4, 0xB5, 0xB6, 0xB7, 0xB9, 0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF, 0xCB, 0xCD, 0xCE, 0xCF, 0xD3,
      0xD6, 0xD7, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF, 0xE5, 0xE6, 0xE7, 0xE9, 0xEA, 0xEB, 0xEC,
      0xED, 0xEE, 0xEF, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF};

  // A phase one above the head's pulls it half a track up, one below down.
  void Step(int reg) {
    const int phase = reg >> 1 & 3;
    magnets_ = (magnets_ & ~(1 << phase)) | (reg & 1) << phase;
    if (!motorOn || !(reg & 1)) return;
    if (phase == ((halfTrack + 1) & 3)) halfTrack = std::min(halfTrack + 1, 70);
    if (phase == ((halfTrack + 3) & 3)) halfTrack = std::max(halfTrack - 1, 0);
    offset_ = 0;
  }

  uint8_t ReadLatch() {
    spin_ = (spin_ + 1) % 16;
    if (spin_ == 0) return 0x7F;
    const uint8_t nibble = nibbles_[(halfTrack / 2) * kTrackNibbles + offset_];
    if (motorOn) offset_ = (offset_ + 1) % kTrackNibbles;
    return nibble;
  }

  std::vector<uint8_t> nibbles_;
  int magnets_ = 0;
  int offset_ = 0;
  int spin_ = 0;
};

// $C000-$C0FF: the key latch and its strobe, the speaker, and a drive at the
// registers of its slot. Keys queued in `keys` enter the latch one at a time
// once the strobe is clear.
class IoPage final : public memory::MemoryEventProcessor {
 public:
  ListenerAnswer ProcessEvent(const std::string&, int address, uint64_t& value, MemoryAction action) override {
    const int offset = address & 0xFF;
    if (action == MemoryAction::READ) {
      value = Read(offset);
    } else if ((offset & 0xF0) == 0x10) {
      latch &= 0x7F;
    } else {
      Read(offset);
    }
    return {false, false};
  }

  std::deque<uint8_t> keys;
  uint8_t latch = 0;
  int clicks = 0;
  FakeDrive* drive = nullptr;
  int driveSlot = 6;

 private:
  uint8_t Read(int offset) {
    if (offset == 0x00 || offset == 0x10) {
      if (!keys.empty() && !(latch & 0x80)) {
        latch = keys.front() | 0x80;
        keys.pop_front();
      }
      const uint8_t v = latch;
      if (offset == 0x10) latch &= 0x7F;
      return v;
    }
    if (offset == 0x30) clicks++;
    if (drive && (offset & 0xF0) == 0x80 + 16 * driveSlot) return drive->Access(offset & 0xF);
    return 0;
  }
};

// The processor wants someone to count its cycles.
class NoCounter final : public mos6502::Countable {
 public:
  void AdjustClock(int64_t) override {}
  void Decrement(int64_t) override {}
  std::string ImA() override { return "none"; }
  void Increment(int64_t) override {}
};

class RomSlot final : public mos6502::SlotInterpreter {
 public:
  RomSlot() : mm(memory::NewMemoryMap()), counters_{std::make_shared<NoCounter>()} {}

  // A fresh slot: RAM cleared, the machine ROM, the I/O page, and the disk
  // ROM at $Cn00 when a drive is attached to slot n.
  void Build(FakeDrive* drive = nullptr, int driveSlot = 6) {
    auto& mmu = mm->BlockMapper(0);
    ram = memory::NewMemoryBlockRAM(mm.get(), 0, 0, 0x10000, true, "main.all", 0);
    mmu.Register(ram);
    mmu.SetBankREAD(0, 256, ram);
    mmu.SetBankWRITE(0, 256, ram);
    for (int a = 0; a < 0xC000; a++) mm->WriteInterpreterMemory(0, a, 0);
    auto image = *Get("data/apple2e_enhanced_aw.rom");
    std::vector<uint64_t> words(image.begin() + 0x100, image.end());
    auto rom = memory::NewMemoryBlockROM(mm.get(), 0, 0xC100, 0x3F00, true, "rom.all", words);
    mmu.Register(rom);
    mmu.SetBankREAD(0xC1, 256, rom);
    if (drive) {
      auto disk = *Get("data/diskii_aw.rom");
      auto card = memory::NewMemoryBlockROM(mm.get(), 0, 0xC000 + 256 * driveSlot, 256, true, "slot.rom",
                                            std::vector<uint64_t>(disk.begin(), disk.end()));
      mmu.Register(card);
      mmu.PageSetREAD(0xC0 + driveSlot, card);
    }
    io = std::make_shared<IoPage>();
    io->drive = drive;
    io->driveSlot = driveSlot;
    mmu.RegisterListener({MemoryAction::ANY, 0xC000, 0xC0FF, "io", io});
    cpu = mos6502::NewCore65C02(this, 0, 0, 0, 0, 0, 0x1FF);
  }

  uint8_t Peek(int a) { return static_cast<uint8_t>(mm->ReadInterpreterMemory(0, a)); }
  void Poke(int a, uint8_t v) { mm->WriteInterpreterMemory(0, a, v); }
  void Poke(int a, std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) Poke(a++, b);
  }

  // Runs from pc until the processor reaches `until`; false when it does
  // not within the step limit.
  bool RunUntil(int64_t pc, int64_t until, int64_t limit = 3'000'000) {
    cpu->PC = pc;
    cpu->Halted = false;
    for (int64_t i = 0; i < limit; i++) {
      if (cpu->PC == until) return true;
      if (cpu->FetchExecute() != mos6502::FE_OK) return false;
    }
    return false;
  }

  // Runs from pc for a number of instructions.
  void RunFor(int64_t pc, int64_t steps) {
    cpu->PC = pc;
    cpu->Halted = false;
    for (int64_t i = 0; i < steps; i++) ASSERT_EQ(cpu->FetchExecute(), mos6502::FE_OK);
  }

  // Calls a routine with the given registers; it returns to a stop address.
  bool Call(int addr, int a = 0, int x = 0, int y = 0) {
    constexpr int kReturn = 0xBFF0;
    cpu->SP = 0x1FF;
    cpu->Push((kReturn - 1) >> 8);
    cpu->Push((kReturn - 1) & 0xFF);
    cpu->A = a;
    cpu->X = x;
    cpu->Y = y;
    return RunUntil(addr, kReturn);
  }

  // The window and hooks as a reset leaves them, and a cleared screen.
  void TextSetUp() {
    Poke(0x20, {0, 40, 0, 24});
    Poke(0x32, 0xFF);
    Poke(0x36, {0xF0, 0xFD, 0x1B, 0xFD});
    ASSERT_TRUE(Call(0xFC58));
  }
  void Print(const std::string& text) {
    for (char c : text) ASSERT_TRUE(Call(0xFDED, static_cast<uint8_t>(c) | 0x80));
  }
  static int RowBase(int row) { return 0x400 + (row & 7) * 128 + (row >> 3) * 40; }
  // A text row as characters, normal text only; other screen codes show as '?'.
  std::string Row(int row, int columns = 40) {
    std::string s;
    for (int c = 0; c < columns; c++) {
      const uint8_t b = Peek(RowBase(row) + c);
      s += b >= 0xA0 ? static_cast<char>(b & 0x7F) : '?';
    }
    return s;
  }

  int64_t GetMemIndex() override { return 0; }
  memory::MemoryMap& GetMemoryMap() override { return *mm; }
  const std::vector<std::shared_ptr<mos6502::Countable>>& GetCycleCounter() override { return counters_; }
  bool WaitForWorld() override { return false; }
  bool IsPaused() override { return false; }
  void WaitAdd(std::chrono::nanoseconds) override {}

  std::unique_ptr<memory::MemoryMap> mm;
  std::shared_ptr<memory::MemoryBlock> ram;
  std::shared_ptr<IoPage> io;
  std::unique_ptr<mos6502::Core6502> cpu;

 private:
  std::vector<std::shared_ptr<mos6502::Countable>> counters_;
};

// One slot for the whole program: a memory map is large to build.
RomSlot& Slot() {
  static RomSlot slot;
  return slot;
}

class RomBehaviour : public ::testing::Test {
 protected:
  // Pure boot: top-level returns and BRK do not stop the processor.
  void SetUp() override {
    settings::PBState[0].store(true);
    m.Build();
  }
  void TearDown() override { settings::PBState[0].store(false); }
  RomSlot& m = Slot();
};

TEST_F(RomBehaviour, CoutWritesScreenCodesAtTheCursor) {
  m.TextSetUp();
  m.Print("HELLO");
  const uint8_t hello[] = {0xC8, 0xC5, 0xCC, 0xCC, 0xCF};
  for (int i = 0; i < 5; i++) EXPECT_EQ(m.Peek(0x400 + i), hello[i]) << i;
  EXPECT_EQ(m.Peek(0x24), 5);  // CH
  ASSERT_TRUE(m.Call(0xFE80));  // SETINV
  m.Print("A");
  ASSERT_TRUE(m.Call(0xFE84));  // SETNORM
  m.Print("A\r");
  EXPECT_EQ(m.Peek(0x405), 0x01);  // inverse A
  EXPECT_EQ(m.Peek(0x406), 0xC1);
  EXPECT_EQ(m.Peek(0x24), 0);
  EXPECT_EQ(m.Peek(0x25), 1);  // CV after the return
  EXPECT_EQ(m.Peek(0x28) | m.Peek(0x29) << 8, 0x480);  // BASL/BASH of row 1
}

TEST_F(RomBehaviour, OutputKeepsToTheWindow) {
  m.TextSetUp();
  for (int r = 0; r < 24; r++) m.Print(std::string(r == 23 ? 39 : 40, 'X'));
  m.Poke(0x20, {5, 10, 2, 6});  // columns 5-14, rows 2-5
  ASSERT_TRUE(m.Call(0xFC58));  // HOME
  EXPECT_EQ(m.Peek(0x24), 0);
  EXPECT_EQ(m.Peek(0x25), 2);
  EXPECT_EQ(m.Row(1), std::string(40, 'X'));
  for (int r = 2; r < 6; r++) EXPECT_EQ(m.Row(r), "XXXXX" + std::string(10, ' ') + std::string(25, 'X')) << r;
  EXPECT_EQ(m.Row(6), std::string(40, 'X'));
  m.Print("ABCDEFGHIJKL");  // wraps at the window's edge
  EXPECT_EQ(m.Row(2).substr(5, 10), "ABCDEFGHIJ");
  EXPECT_EQ(m.Row(3).substr(5, 10), "KL        ");
}

TEST_F(RomBehaviour, ScrollingMovesTheWindowUp) {
  m.TextSetUp();
  for (int i = 0; i < 26; i++) m.Print("LINE" + std::to_string(i) + "\r");
  // 26 lines and a return leave lines 3-25 on rows 0-22 and row 23 empty.
  EXPECT_EQ(m.Row(0).substr(0, 6), "LINE3 ");
  EXPECT_EQ(m.Row(22).substr(0, 6), "LINE25");
  EXPECT_EQ(m.Row(23), std::string(40, ' '));
  EXPECT_EQ(m.Peek(0x25), 23);
}

TEST_F(RomBehaviour, PrbyteAndPrhexPrintHex) {
  struct Case {
    int routine, value;
    const char* text;
  };
  const Case cases[] = {{0xFDDA, 0x00, "00"}, {0xFDDA, 0x3C, "3C"}, {0xFDDA, 0xA5, "A5"},
                        {0xFDDA, 0xFF, "FF"}, {0xFDE3, 0x9E, "E"},  {0xFDE3, 0x09, "9"}};
  for (const Case& c : cases) {
    m.TextSetUp();
    ASSERT_TRUE(m.Call(c.routine, c.value));
    EXPECT_EQ(m.Row(0).substr(0, 3), std::string(c.text) + std::string(3 - strlen(c.text), ' '))
        << std::hex << c.value;
  }
}

TEST_F(RomBehaviour, RdkeyReturnsTheKeyAndClearsTheStrobe) {
  m.TextSetUp();
  m.Print("Z");
  m.Poke(0x24, 0);
  m.io->keys = {'Q'};
  ASSERT_TRUE(m.Call(0xFD0C));
  EXPECT_EQ(m.cpu->A, 0xD1);
  EXPECT_EQ(m.io->latch & 0x80, 0);
  EXPECT_EQ(m.Peek(0x400), 0xDA);  // the cursor's flashing Z is put back
}

TEST_F(RomBehaviour, GetlnReadsAnEditedLine) {
  m.TextSetUp();
  m.Poke(0x33, ']' | 0x80);
  m.io->keys = {'A', 'B', 0x08, 'C', 0x0D};
  ASSERT_TRUE(m.Call(0xFD6A));  // GETLN
  EXPECT_EQ(m.cpu->X, 2);
  EXPECT_EQ(m.Peek(0x200), 0xC1);
  EXPECT_EQ(m.Peek(0x201), 0xC3);
  EXPECT_EQ(m.Peek(0x202), 0x8D);
  EXPECT_EQ(m.Row(0).substr(0, 4), "]AC ");
  EXPECT_EQ(m.Peek(0x25), 1);
  // Ctrl-X drops the line and asks again.
  m.io->keys = {'A', 0x18, 'B', 0x0D};
  ASSERT_TRUE(m.Call(0xFD6A));
  EXPECT_EQ(m.cpu->X, 1);
  EXPECT_EQ(m.Peek(0x200), 0xC2);
  EXPECT_EQ(m.Row(1).substr(0, 4), "]A\\ ");
  EXPECT_EQ(m.Row(2).substr(0, 3), "]B ");
}

TEST_F(RomBehaviour, WaitDelaysAndKeepsXAndY) {
  // About 2.5 A^2 + 13.5 A cycles, A = 0 counting as 256.
  for (int a : {1, 16, 200, 0}) {
    const double n = a == 0 ? 256 : a;
    const int64_t before = m.cpu->GlobalCycles;
    ASSERT_TRUE(m.Call(0xFCA8, a, 0x12, 0x34));
    const double cycles = static_cast<double>(m.cpu->GlobalCycles - before);
    EXPECT_NEAR(cycles, 2.5 * n * n + 13.5 * n + 13, 20) << a;
    EXPECT_EQ(m.cpu->A, 0);
    EXPECT_EQ(m.cpu->X, 0x12);
    EXPECT_EQ(m.cpu->Y, 0x34);
  }
}

TEST_F(RomBehaviour, BellClicksTheSpeaker) {
  m.TextSetUp();
  ASSERT_TRUE(m.Call(0xFF3A));
  EXPECT_EQ(m.io->clicks, 192);
  EXPECT_EQ(m.Row(0), std::string(40, ' '));  // nothing printed
}

TEST_F(RomBehaviour, IosaveAndIorestKeepTheRegisters) {
  m.cpu->P = 0x31;
  ASSERT_TRUE(m.Call(0xFF4A, 0x11, 0x22, 0x33));
  EXPECT_EQ(m.Peek(0x45), 0x11);
  EXPECT_EQ(m.Peek(0x46), 0x22);
  EXPECT_EQ(m.Peek(0x47), 0x33);
  EXPECT_EQ(m.Peek(0x48) & 0xCF, 0x01);
  ASSERT_TRUE(m.Call(0xFF3F));
  EXPECT_EQ(m.cpu->A, 0x11);
  EXPECT_EQ(m.cpu->X, 0x22);
  EXPECT_EQ(m.cpu->Y, 0x33);
  EXPECT_EQ(m.cpu->P & 0x01, 1);
}

TEST_F(RomBehaviour, LoresPlotAndScrnAgree) {
  ASSERT_TRUE(m.Call(0xF832));  // CLRSCR
  ASSERT_TRUE(m.Call(0xF864, 5));  // SETCOL
  ASSERT_TRUE(m.Call(0xF800, 3, 0, 10));  // PLOT column 10, row 3
  EXPECT_EQ(m.Peek(RomSlot::RowBase(1) + 10), 0x50);  // odd row: high nibble
  ASSERT_TRUE(m.Call(0xF871, 3, 0, 10));
  EXPECT_EQ(m.cpu->A, 5);
  ASSERT_TRUE(m.Call(0xF871, 2, 0, 10));
  EXPECT_EQ(m.cpu->A, 0);
  m.Poke(0x2C, 20);  // H2
  ASSERT_TRUE(m.Call(0xF819, 46, 0, 18));  // HLINE row 46, columns 18-20
  for (int c = 17; c <= 21; c++)
    EXPECT_EQ(m.Peek(RomSlot::RowBase(23) + c), c >= 18 && c <= 20 ? 0x05 : 0x00) << c;
}

// Reset without a disk controller ends in the monitor, which takes a program
// in hex, runs it and examines memory.
TEST_F(RomBehaviour, ResetEntersTheMonitor) {
  // The reset clears the strobe, dropping a key typed before it.
  const std::string typed = " 300: A9 C1 20 ED FD 60\r300G\r300.302\r";
  for (char c : typed) m.io->keys.push_back(static_cast<uint8_t>(c));
  m.RunFor(0xFA62, 200'000);  // ends waiting for a key
  EXPECT_TRUE(m.io->keys.empty());
  std::string screen;
  for (int r = 0; r < 24; r++) screen += m.Row(r) + "\n";
  EXPECT_NE(screen.find("*300G"), std::string::npos) << screen;
  EXPECT_NE(screen.find("\nA   "), std::string::npos) << screen;
  EXPECT_NE(screen.find("0300- A9 C1 20"), std::string::npos) << screen;
  EXPECT_EQ(m.Peek(0x3F2) | m.Peek(0x3F3) << 8, 0xE003);  // the cold start's SOFTEV
  EXPECT_EQ(m.Peek(0x3F4), 0xE0 ^ 0xA5);
}

TEST_F(RomBehaviour, ResetWithAValidSoftevWarmStarts) {
  m.Poke(0x3F2, {0x00, 0x03, 0x03 ^ 0xA5});
  m.Poke(0x300, {0xA9, 0x5A, 0x8D, 0x00, 0x20, 0x4C, 0x00, 0x03});  // marks $2000, loops
  ASSERT_TRUE(m.RunUntil(0xFA62, 0x300));
  ASSERT_TRUE(m.RunUntil(0x300, 0x305));
  EXPECT_EQ(m.Peek(0x2000), 0x5A);
}

class DiskBoot : public RomBehaviour {
 protected:
  // Track 0 sector 0 holds `boot` (its first byte the sector count); the
  // other sectors hold their number and a pattern.
  void MakeDisk(std::initializer_list<uint8_t> boot) {
    std::array<std::array<uint8_t, 256>, 16> sectors{};
    for (int p = 0; p < 16; p++)
      for (int i = 0; i < 256; i++) sectors[p][i] = static_cast<uint8_t>(p * 16 + i * 7 + (i >> 3));
    std::copy(boot.begin(), boot.end(), sectors[0].begin());
    expected = sectors;
    drive.WriteTrack0(sectors);
  }
  std::array<std::array<uint8_t, 256>, 16> expected{};
  FakeDrive drive;
};

// From reset through the autostart scan to the controller in slot 6, which
// seeks track 0, loads sector 0 and enters it.
TEST_F(DiskBoot, BootsFromResetThroughSlot6) {
  MakeDisk({0x01, 0x86, 0x31, 0x4C, 0xF0, 0xBF});  // STX $31; JMP $BFF0
  drive.halfTrack = 31;
  m.Build(&drive);
  ASSERT_TRUE(m.RunUntil(0xFA62, 0xBFF0));
  EXPECT_EQ(m.Peek(0x31), 0x60);  // X = slot * 16 on entry
  EXPECT_EQ(drive.halfTrack, 0);
  EXPECT_TRUE(drive.motorOn);
  for (int i = 0; i < 256; i++) ASSERT_EQ(m.Peek(0x800 + i), expected[0][i]) << i;
}

// A second stage at $0801 reads another sector through $Cn5C, as disk
// systems do, here in slot 5 to show the code runs in any slot.
TEST_F(DiskBoot, SecondStageReadsThroughTheReadEntry) {
  MakeDisk({
      0x01,              // one sector for the ROM to load
      0xA5, 0x27,        // $0801: LDA $27
      0xC9, 0x09,        //        CMP #$09   first entry: $0800 just read
      0xD0, 0x0F,        //        BNE done
      0xA9, 0x20,        //        LDA #$20   sector 1 into $2000
      0x85, 0x27,        //        STA $27
      0xA9, 0x01,        //        LDA #$01
      0x85, 0x3D,        //        STA $3D
      0xA9, 0x5C,        //        LDA #$5C   through $Cn5C
      0x85, 0x3E,        //        STA $3E
      0x6C, 0x3E, 0x00,  //        JMP ($003E)  with $3F set by the test
      0x4C, 0xF0, 0xBF,  // done:  JMP $BFF0
  });
  m.Build(&drive, 5);
  m.Poke(0x3F, 0xC5);
  ASSERT_TRUE(m.Call(0xC500));  // as PR#5 would
  EXPECT_EQ(m.Peek(0x27), 0x21);
  EXPECT_EQ(m.Peek(0x3D), 2);
  for (int i = 0; i < 256; i++) ASSERT_EQ(m.Peek(0x2000 + i), expected[1][i]) << i;
}

}  // namespace
}  // namespace kestrodyn::assets
