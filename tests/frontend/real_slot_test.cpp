// The handlers on a real slot interpreter: save and restore through save-state files, the
// processor speed, and a dropped disk reaching its drive.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "core/hardware/apple2helpers/cpu.h"
#include "core/hardware/card_factory.h"
#include "core/hardware/diskii_card.h"
#include "core/hardware/diskii_functions.h"
#include "core/hardware/hardware_host.h"
#include "test_support.h"
#include "core/interpreter/dialect_registry.h"
#include "core/settings/settings.h"
#include "fakes.h"
#include "frontend/folders.h"
#include "frontend/meta_mode.h"
#include "interpreter/fixture.h"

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
    home = ::testing::TempDir() + "/metahome" + std::to_string(::getpid());
    ASSERT_FALSE(MakeFolders(home));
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

  std::shared_ptr<interpreter::Interpreter> ent;
  std::string home, oldHome;
  testing::Rig rig{*mm};
};

TEST_F(RealSlotTest, SaveThenRestoreBringsTheSlotBack) {
  Put(0x2000, 0x42);
  Meta(0xE083, '3');
  const std::string file = home + "/Kestrodyn/Saves/nodisk/kestrodyn2.frz";
  EXPECT_EQ(rig.console.Output(), "Saving STATE to " + file + "\n");
  struct stat st {};
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(stat((home + "/Kestrodyn/Saves/nodisk").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);

  Put(0x2000, 0);
  Meta(0xE07C, '3');
  EXPECT_EQ(settings::PureBootRestoreState[0].Get(), file);
  EXPECT_TRUE(mm->IntGetSlotRestart(0));
  // What the slot's restart does with the request.
  ASSERT_FALSE(ApplyRestoreState(*ent));
  EXPECT_EQ(Word(0x2000), 0x42u);
  EXPECT_EQ(settings::PureBootRestoreState[0].Get(), "");
  EXPECT_FALSE(ApplyRestoreState(*ent));  // nothing asked: nothing done
}

TEST_F(RealSlotTest, AFailedSaveSaysSoAndKeepsTheOldSave) {
  const std::string folder = home + "/Kestrodyn/Saves/nodisk";
  const std::string file = folder + "/kestrodyn0.frz";
  ASSERT_FALSE(MakeFolders(folder));
  { std::ofstream(file) << "the old save"; }
  // The folder is made unwritable; for root, which ignores that, files may not grow either.
  chmod(folder.c_str(), 0555);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  small.rlim_cur = 64;
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &small);
  Meta(0xE083, '1');
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  chmod(folder.c_str(), 0755);

  const std::string out = rig.console.Output();
  EXPECT_TRUE(out.starts_with("Saving STATE to " + file + "\nSave failed: ")) << out;
  EXPECT_TRUE(rig.host.calls.size() == 1 && rig.host.calls[0].starts_with("OSD 0 Save failed: "));
  EXPECT_EQ(ReadAll(file), "the old save");
}

TEST_F(RealSlotTest, ProcessorSpeed) {
  rig.sel.SelectedIndex = 0;
  Meta(0xE087, '6');
  auto& cpu = apple2helpers::GetCPU(*ent);
  EXPECT_EQ(static_cast<double>(cpu.Warp), 8.0);
  EXPECT_EQ(static_cast<double>(cpu.UserWarp), 8.0);
  EXPECT_TRUE(cpu.UserWarpMode);
  EXPECT_TRUE(settings::MuteCPU);
  Meta(0xE087, '3');
  EXPECT_EQ(static_cast<double>(cpu.Warp), 1.0);
  EXPECT_FALSE(cpu.UserWarpMode);
  EXPECT_FALSE(settings::MuteCPU);
  Meta(0xE087, '1');
  EXPECT_EQ(rig.console.Output(), "Slot #0 CPU at 800\nSlot #0 CPU at 100\nSlot #0 CPU at 25\n");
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

}  // namespace
}  // namespace kestrodyn::frontend
