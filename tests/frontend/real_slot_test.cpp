// The handlers on a real slot interpreter: save and restore through save-state files, the
// processor speed, a dropped disk reaching its drive and booting, and how soon a key shows.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "core/dialect/applesoft/dialect_applesoft.h"
#include "core/hardware/apple2helpers/cpu.h"
#include "core/hardware/card_factory.h"
#include "core/hardware/diskii_card.h"
#include "core/hardware/diskii_functions.h"
#include "core/hardware/hardware_host.h"
#include "core/memory/key_codes.h"
#include "support/assert_ok.h"
#include "test_support.h"
#include "core/interpreter/dialect_registry.h"
#include "core/settings/settings.h"
#include "core/types/text_buffer.h"
#include "disk/dsk_wrapper.h"
#include "mos6502/core6502.h"
#include "fakes.h"
#include "frontend/folders.h"
#include "frontend/meta_mode.h"
#include "interpreter/fixture.h"
#include "support/temp_folder.h"
#include "support/verbose.h"
#include "support/wait_until.h"

namespace kestrodyn::frontend {
namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class RealSlotTest : public interpreter::testing::InterpreterFixture {
 protected:
  void SetUp() override {
    interpreter::RegisterDialect("test", [this] { return dialect; });
    ent = Make(0);
    ASSERT_TRUE(ent);
    const char* old = std::getenv("HOME");
    oldHome = old ? old : "";
    home = tmp.String();
    setenv("HOME", home.c_str(), 1);
    rig.host.ents[0] = ent;
  }
  void TearDown() override {
    setenv("HOME", oldHome.c_str(), 1);
    interpreter::RegisterDialect("test", nullptr);
  }
  uint64_t Word(int off) { return mm->ReadInterpreterMemorySilent(0, off); }
  void Put(int off, uint64_t v) { mm->WriteInterpreterMemorySilent(0, off, v); }
  // The rig acts on the fixture's memory map, where the interpreter lives.
  void Meta(int32_t trigger, char32_t ch) {
    rig.keys.OnKeyEvent(trigger, 0, vantor::kPress);
    rig.keys.OnKeyEvent(static_cast<int32_t>(ch), 0, vantor::kPress);
    rig.keys.Meta().CheckMetaMode();
  }

  kestrodyn::testing::TempFolder tmp{"metahome"};
  std::shared_ptr<interpreter::Interpreter> ent;
  std::string home, oldHome;
  testing::Rig rig{*mm};
};

TEST_F(RealSlotTest, SaveThenRestoreBringsTheSlotBack) {
  Put(0x2000, 0x42);
  Meta(memory::key::CtrlShift('S'), '3');
  const std::string file = home + "/Kestrodyn/Saves/nodisk/kestrodyn2.frz";
  EXPECT_EQ(rig.console.Output(), "") << "a save that works prints nothing without -verbose";
  struct stat st {};
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(stat((home + "/Kestrodyn/Saves/nodisk").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);

  Put(0x2000, 0);
  Meta(memory::key::CtrlShift('L'), '3');
  // The file is read and checked off the window's thread; a frame after that asks for the restart.
  ASSERT_TRUE(kestrodyn::testing::WaitUntil([&] {
    rig.keys.Meta().CheckMetaMode();
    return mm->IntGetSlotRestart(0);
  }));
  EXPECT_EQ(settings::PureBootRestoreState[0].Get(), file);
  // What the slot's restart does with the request.
  ASSERT_OK(ApplyRestoreState(*ent));
  EXPECT_EQ(Word(0x2000), 0x42u);
  EXPECT_EQ(settings::PureBootRestoreState[0].Get(), "");
  EXPECT_OK(ApplyRestoreState(*ent));  // nothing asked: nothing done
}

TEST_F(RealSlotTest, ARestoreThatCannotBeUsedAsksNothingOfTheSlot) {
  const std::string folder = home + "/Kestrodyn/Saves/nodisk";
  ASSERT_OK(MakeFolders(folder));
  { std::ofstream(folder + "/kestrodyn3.frz") << "omode: true\nostate: {dialect: cobol}\nskipram: true\n"; }
  Meta(memory::key::CtrlShift('L'), '4');
  ASSERT_TRUE(kestrodyn::testing::WaitUntil([&] {
    rig.keys.Meta().CheckMetaMode();
    return !rig.host.calls.empty();
  }));
  EXPECT_EQ(rig.host.calls[0], "OSD 0 Restore failed: save state: unknown dialect cobol");
  EXPECT_EQ(rig.console.Output(), "Restore failed: save state: unknown dialect cobol\n");
  EXPECT_FALSE(mm->IntGetSlotRestart(0));
  EXPECT_EQ(settings::PureBootRestoreState[0].Get(), "");
}

TEST_F(RealSlotTest, AFailedSaveSaysSoAndKeepsTheOldSave) {
  const std::string folder = home + "/Kestrodyn/Saves/nodisk";
  const std::string file = folder + "/kestrodyn0.frz";
  ASSERT_OK(MakeFolders(folder));
  { std::ofstream(file) << "the old save"; }
  // The folder is made unwritable; for root, which ignores that, files may not grow either.
  chmod(folder.c_str(), 0555);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  small.rlim_cur = 64;
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &small);
  Meta(memory::key::CtrlShift('S'), '1');
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  chmod(folder.c_str(), 0755);

  const std::string out = rig.console.Output();
  EXPECT_TRUE(out.starts_with("Save failed: ")) << out;
  EXPECT_TRUE(rig.host.calls.size() == 1 && rig.host.calls[0].starts_with("OSD 0 Save failed: "));
  EXPECT_EQ(ReadAll(file), "the old save");
}

TEST_F(RealSlotTest, ProcessorSpeed) {
  rig.sel.SelectedIndex = 0;
  Meta(memory::key::CtrlShift('W'), '6');
  auto& cpu = apple2helpers::GetCPU(*ent);
  EXPECT_EQ(static_cast<double>(cpu.Warp), 8.0);
  EXPECT_EQ(static_cast<double>(cpu.UserWarp), 8.0);
  EXPECT_TRUE(cpu.UserWarpMode);
  EXPECT_TRUE(settings::MuteCPU);
  Meta(memory::key::CtrlShift('W'), '3');
  EXPECT_EQ(static_cast<double>(cpu.Warp), 1.0);
  EXPECT_FALSE(cpu.UserWarpMode);
  EXPECT_FALSE(settings::MuteCPU);
  const kestrodyn::testing::Verbose verbose;
  Meta(memory::key::CtrlShift('W'), '1');
  EXPECT_EQ(static_cast<double>(cpu.Warp), 0.25);
  EXPECT_EQ(rig.console.Output(), "Slot #0 CPU at 25\n") << "with -verbose";
}

// A disk image dropped on the window goes into drive 1 on the slot's own task.
TEST_F(RealSlotTest, ADroppedDiskIsInsertedOnTheSlotsTask) {
  // Slot 1 gets the real Disk II card; the fixture's stand-in comes back when it ends.
  hardware::RegisterCardKind("diskiicard", [](memory::MemoryMap* m, int index, hardware::ActivityCallback acb) {
    return hardware::NewIOCardDiskII(m, index, std::move(acb));
  });
  auto slot1 = Make(1);
  ASSERT_TRUE(slot1);
  rig.host.ents[1] = slot1;
  const std::string image = home + "/Game Disk.dsk";
  const std::vector<uint8_t> bytes = hardware::testing::DOSImage(5);
  { std::ofstream(image, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size()); }

  settings::BlueScreen = false;
  rig.sel.SelectedIndex = 1;
  rig.mouse.OnDropFiles({image});
  EXPECT_EQ(settings::PureBootVolume[1].Get(), "local:" + image);
  auto& hw = dynamic_cast<hardware::HardwareHost&>(*slot1);
  EXPECT_EQ(hardware::GetDisk(hw, 0), nullptr);  // nothing happens on the main thread
  ASSERT_EQ(rig.host.posted.size(), 1u);
  rig.host.posted[0].second(*slot1);  // the slot task's turn
  auto disk = hardware::GetDisk(hw, 0);
  ASSERT_NE(disk, nullptr);
  EXPECT_EQ(disk->Data.size(), bytes.size());
}

// A 140 KB DOS-ordered image whose first sector writes "OK" at the top of the text screen and waits.
std::vector<uint8_t> MarkerDisk() {
  std::vector<uint8_t> image(143360, 0);
  const std::vector<uint8_t> boot = {
      0x01,              // one sector for the card's boot code to load
      0xA9, 0xCF,        // $0801: LDA #'O'
      0x8D, 0x00, 0x04,  //        STA $0400
      0xA9, 0xCB,        //        LDA #'K'
      0x8D, 0x01, 0x04,  //        STA $0401
      0x4C, 0x0B, 0x08,  // $080B: JMP $080B
  };
  std::copy(boot.begin(), boot.end(), image.begin());
  image[17 * 4096 + 52] = 35;  // the volume table's tracks and sectors: DOS order
  image[17 * 4096 + 53] = 16;
  return image;
}

// The disk dropped on the window boots in the slot when it starts again: its boot sector runs.
TEST_F(RealSlotTest, ADroppedDiskBootsOnTheSlot) {
  ASSERT_TRUE(hardware::testing::TestRoms::HaveRealRom());
  roms.UseReal(true);
  hardware::RegisterCardKind("diskiicard", [](memory::MemoryMap* m, int index, hardware::ActivityCallback acb) {
    return hardware::NewIOCardDiskII(m, index, std::move(acb));
  });
  auto slot1 = Make(1);
  ASSERT_TRUE(slot1);
  rig.host.ents[1] = slot1;
  const std::vector<uint8_t> bytes = MarkerDisk();
  auto wrapped = disk::NewDSKWrapperBin(nullptr, bytes, "Boot.dsk");
  ASSERT_OK(wrapped);
  ASSERT_EQ((*wrapped)->Layout, disk::SO_DOS33);
  const std::string image = home + "/Boot.dsk";
  { std::ofstream(image, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size()); }

  settings::BlueScreen = false;
  rig.sel.SelectedIndex = 1;
  rig.mouse.OnDropFiles({image});
  ASSERT_EQ(rig.host.posted.size(), 1u);
  rig.host.posted[0].second(*slot1);

  // What the slot's restart does with a boot volume set: its memory cleared (a cold start), then the
  // processor from its reset entry.
  mm->Zero(1);
  settings::PBState[1] = !settings::PureBootVolume[1].Get().empty();
  ASSERT_TRUE(settings::PBState[1]);
  mm->BlockMapper(1).DisableBlocks({"apple2iozeropage"});
  mm->IntSetProcessorState(1, 1);
  slot1->Start6502(0xFA62, 0, 0, 0, 0x80, 0x1FF);
  const auto marker = [&] {
    return mm->ReadInterpreterMemorySilent(1, 0x400) == 0xCF && mm->ReadInterpreterMemorySilent(1, 0x401) == 0xCB;
  };
  // The bus ticks that pace the processor come from the test: one per slice that runs ahead.
  static std::atomic<int64_t> ticks{0};
  apple2helpers::GetCPU(*slot1).SetTickSource(&ticks);
  for (int turn = 0; turn < 100'000 && !marker() && slot1->Is6502Executing(); ++turn) {
    const int64_t r = slot1->DoCycles6502();
    ASSERT_TRUE(r == mos6502::FE_OK || r == mos6502::FE_SLEEP) << r;
    if (r == mos6502::FE_SLEEP) {
      ticks.fetch_add(1, std::memory_order_relaxed);
      clock.Sleep(std::chrono::milliseconds(1));
    }
  }
  EXPECT_TRUE(marker()) << "the boot sector did not run";
  EXPECT_EQ(apple2helpers::GetCPU(*slot1).PC, 0x080B);
}

// The key handler puts a typed key where the slot at its prompt sees it; the frame drawn after the
// key already shows its echo, whatever the slot's turns' phase against the frames.
TEST_F(RealSlotTest, AKeyIsEchoedWithinOneFrame) {
  constexpr int64_t kFrame = 1'000'000'000 / 60;
  constexpr int64_t kTurn = 5'000'000;  // the executor's pause between line-editor turns
  // Slot 0 at the Applesoft prompt.
  auto made = interpreter::NewInterpreter("main", applesoft::NewDialectApplesoft(), nullptr, *mm, 0, "apple2.yaml",
                                          &clock);
  ASSERT_OK(made);
  ent = *made;
  rig.host.ents[0] = ent;
  ent->Zero(true);
  ent->ScreenReset();
  auto& text = apple2helpers::TEXT(*ent);
  const auto shown = [&] {
    for (int y = 0; y < types::TextBuffer::kRows; ++y)
      for (int x = 0; x < types::TextBuffer::kColumns; ++x)
        if (auto r = text.RuneAt(x, y); r.Ok() && (*r & 0x7F) == 'Q') return true;
    return false;
  };
  int worst = 0;
  for (int64_t phase = 0; phase < kTurn; phase += 500'000) {
    apple2helpers::Clearscreen(*ent);
    mm->KeyBufferEmpty(0);
    ASSERT_FALSE(shown());
    int64_t nextFrame = clock.now + kFrame, nextTurn = clock.now + phase;
    int frames = 0, sent = -1;
    while (frames < 60) {
      if (nextTurn < nextFrame) {
        clock.now = nextTurn;
        ent->Interactive();
        nextTurn += kTurn;
        continue;
      }
      clock.now = nextFrame;
      nextFrame += kFrame;
      ++frames;
      if (sent >= 0 && shown()) break;
      // The window polls its events after a frame is drawn.
      if (frames == 3) {
        rig.keys.OnKeyEvent('Q', 0, vantor::kPress);
        sent = frames;
      }
    }
    ASSERT_TRUE(shown()) << "phase " << phase;
    worst = std::max(worst, frames - sent);
  }
  std::printf("key-to-screen latency: %d frame(s) at worst\n", worst);
  RecordProperty("latency_frames", worst);
  EXPECT_LE(worst, 1);
}

}  // namespace
}  // namespace kestrodyn::frontend
