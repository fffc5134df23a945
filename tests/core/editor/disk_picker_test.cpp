// The disk picker on a real Disk II card: its footer, inserting and recording boot paths, ejecting with the save
// question, saving into mydisks and a save that fails, write protection, swapping, browsing, restarting and
// product containers.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "catalog_fixture.h"
#include "disk/dsk_wrapper.h"
#include "disk/image_builder.h"
#include "files/file_layer.h"
#include "files/zip_file_provider.h"
#include "support/assert_ok.h"
#include "utils/files.h"

namespace kestrodyn::editor {
namespace {

using testing::CatalogFixture;

// Plays scripted keys against the catalog's disk commands, then checks what they left behind: the
// disks in the two drives, the boot path settings, the restart cell and the files under the test's
// home folder. A scripted test queues its keys and checks first, and cat->Do(0) then plays them in
// order. Screen checks therefore sit inside the script and write into locals by reference, while
// checks of the final state follow Do. ChangedDiskInDrive1 prepares the cases about unsaved
// changes; Files and Read show what a save wrote.
class DiskPicker : public CatalogFixture {
 protected:
  DiskPicker() {
    disk::testing::DOSImage dos;
    dos.AddFile("NOTES", 0x00, {'h', 'i', '\r'});
    image = std::string(dos.bytes.begin(), dos.bytes.end());
    // These three files are the baseline for the later counts: 3 means nothing was written, 4
    // means one saved disk was added.
    WriteFile("games/game.dsk", image);
    WriteFile("games/other.dsk", image);
    WriteFile("games/readme.txt", "text");
    cat->path = "local/games/";
  }
  // Drive 1 holding game.dsk with changes not yet saved, inserted as the picker does.
  void ChangedDiskInDrive1() {
    // ASSERT leaves just this helper when it fails, not the test that called it.
    ASSERT_TRUE(hardware::DiskInsert(Host(), 0, "local/games/game.dsk", false));
    // DiskInsert does not record the boot path itself, so it is set by hand. The name of a saved
    // copy comes from this path, here game.nib.
    settings::PureBootVolume[0].Set("local/games/game.dsk");
    disk = hardware::GetDisk(Host(), 0);
    // Raising the flag is enough to make the disk count as changed; the nibbles stay as loaded, so
    // a saved file must equal the copy taken next.
    disk->NibblesChanged = true;
    nibbles = disk->GetNibbles();
  }
  // Every file under the user folder, relative to it.
  std::vector<std::string> Files() {
    std::vector<std::string> out;
    for (const auto& f : std::filesystem::recursive_directory_iterator(home / "Kestrodyn"))
      if (f.is_regular_file()) out.push_back(std::filesystem::relative(f.path(), home / "Kestrodyn").string());
    // Directory iteration has no guaranteed order, so the names are sorted before tests compare
    // them with a fixed list.
    std::sort(out.begin(), out.end());
    return out;
  }
  // A file that can't be read comes back as an empty vector, so a missing save shows up as a
  // failed comparison.
  std::vector<uint8_t> Read(const std::string& rel) {
    auto bytes = utils::ReadBinaryFile((home / "Kestrodyn" / rel).string());
    return bytes.Ok() ? *bytes : std::vector<uint8_t>{};
  }
  // Captures whether the text is in the box shown at that point.
  void BoxShows(const std::string& text, bool& seen) {
    // The text is captured by value because the step runs later, inside Do, when the parameter is
    // gone. The flag is captured by reference and must outlive Do; once true it stays true.
    Then([this, text, &seen] { seen = seen || Shown(text, "MONI") > 0; });
  }

  std::string image;
  // Holding a share keeps the wrapper alive after an eject, so tests can still read its
  // NibblesChanged flag.
  std::shared_ptr<disk::DSKWrapper> disk;
  std::vector<uint8_t> nibbles;
};

TEST_F(DiskPicker, SixteenLabelsInTwoRows) {
  std::string first, second;
  int vesk = 0;
  Look([&] {
    first = Row(46, "MONI");
    second = Row(47, "MONI");
    vesk = Shown("Vesk", "MONI");
  });
  Key(memory::key::CtrlShift('Q'));
  cat->Do(0);
  const char* top[] = {"Drv 1", "Drv 2", "Copy", "Del", "Ej. 1", "Ej. 2", "WP. 1", "WP. 2"};
  const char* bottom[] = {"Quit", "Vesk", "Save 1", "Save 2", "Paste", "Reboot", "Swap", "Browse"};
  // Seven letters for eight labels: the last one, Browse, is on Return and is checked separately
  // below.
  const char letters[] = "QRSTVXZ";
  for (size_t i = 0; i < 8; i++) {
    // A label takes 10 columns: three for the key, then the text. For i = 2 the key is at columns
    // 20 to 22 and "Copy" starts at 23. Row turns the non-ASCII first symbol into '?'.
    EXPECT_EQ(first.substr(i * 10, 3), std::string("?^") + static_cast<char>('A' + i)) << i;
    EXPECT_EQ(first.substr(i * 10 + 3, std::strlen(top[i])), top[i]);
    EXPECT_EQ(second.substr(i * 10 + 3, std::strlen(bottom[i])), bottom[i]);
    if (i < 7) {
      EXPECT_EQ(second.substr(i * 10, 3), std::string("?^") + letters[i]);
    }
  }
  EXPECT_EQ(second.substr(70, 3), "?^?") << "Ctrl+Shift+Return";
  EXPECT_EQ(vesk, 1) << "the hidden keys have no entry";
}

TEST_F(DiskPicker, InsertRecordsTheBootPathAndShowsTheStatus) {
  bool a = false, b = false;
  Select("game");
  Key(memory::key::CtrlShift('A'));
  Then([&] {
    a = Shown("Drive A: local/games/game.dsk", "MONI") == 1;
    b = Shown("Drive B: Empty", "MONI") == 1;
  });
  // Left is a spacer for the new listing to take, so that the quit key after it reaches the
  // catalog.
  Key(memory::key::Left);
  Key(memory::key::CtrlShift('Q'));
  cat->Do(0);
  EXPECT_TRUE(a);
  EXPECT_TRUE(b);
  EXPECT_EQ(settings::PureBootVolume[0].Get(), "local/games/game.dsk");
  // Stops here on an empty drive, since the next line dereferences the disk.
  ASSERT_NE(hardware::GetDisk(Host(), 0), nullptr);
  EXPECT_EQ(hardware::GetDisk(Host(), 0)->Filename, "local/games/game.dsk");
}

TEST_F(DiskPicker, ARefusedImageRecordsNoBootPath) {
  Select("readme");
  Key(memory::key::CtrlShift('A'));
  Key(memory::key::Left);
  Key(memory::key::CtrlShift('Q'));
  cat->Do(0);
  EXPECT_EQ(hardware::GetDisk(Host(), 0), nullptr);
  // The path is recorded after a successful insert, so a text file leaves both the drive and the
  // setting empty.
  EXPECT_EQ(settings::PureBootVolume[0].Get(), "");
}

TEST_F(DiskPicker, EjectingAChangedDiskAsks) {
  struct {
    char answer;
    std::vector<std::string> files;
  } cases[] = {
      {.answer = 'y', .files = {"games/game.dsk", "games/other.dsk", "games/readme.txt", "mydisks/game.nib"}},
      {.answer = 'n', .files = {"games/game.dsk", "games/other.dsk", "games/readme.txt"}},
  };
  for (const auto& c : cases) {
    // The 'y' case leaves mydisks/game.nib behind; without this removal the 'n' case would find it
    // in its file list.
    std::filesystem::remove_all(home / "Kestrodyn/mydisks");
    ChangedDiskInDrive1();
    bool asked = false;
    Key(memory::key::CtrlShift('E'));
    BoxShows("Save content of disk to local environment? (Y/N)", asked);
    // 'x' and '1' are no answer to the question, so it has to keep waiting until the y or n that
    // follows.
    Keys({'x', '1', c.answer});
    Key(memory::key::Left);
    Key(memory::key::CtrlShift('Q'));
    cat->Do(0);
    EXPECT_TRUE(asked) << c.answer;
    EXPECT_EQ(Files(), c.files) << c.answer;
    EXPECT_EQ(hardware::GetDisk(Host(), 0), nullptr) << c.answer;
    EXPECT_EQ(settings::PureBootVolume[0].Get(), "") << c.answer;
    if (c.answer == 'y') {
      // A .nib image is 35 tracks of 6656 bytes, 232960 in all. The size check also keeps two
      // empty vectors from passing as a match in the next line.
      EXPECT_EQ(Read("mydisks/game.nib").size(), 232960u);
      EXPECT_EQ(Read("mydisks/game.nib"), nibbles);
    }
  }
}

TEST_F(DiskPicker, ASaveThatFailsKeepsTheDisk) {
  // A regular file already has the folder's name, so mydisks can't be created and the save has to
  // fail.
  WriteFile("mydisks", "a file where the folder would be");
  ChangedDiskInDrive1();
  bool failed = false;
  Key(memory::key::CtrlShift('E'));
  Key('y');
  BoxShows("Save failed", failed);
  Key(memory::key::Left);
  Key(memory::key::CtrlShift('Q'));
  cat->Do(0);
  EXPECT_TRUE(failed);
  // Compares pointers: the very same disk must still be in the drive, not a newly loaded copy of
  // the image.
  EXPECT_EQ(hardware::GetDisk(Host(), 0), disk) << "the disk stays in";
  EXPECT_TRUE(disk->NibblesChanged) << "and keeps its changes";
  EXPECT_EQ(settings::PureBootVolume[0].Get(), "local/games/game.dsk");
}

TEST_F(DiskPicker, InsertingOverAChangedDiskSavesItFirst) {
  ChangedDiskInDrive1();
  Select("other");
  Key(memory::key::CtrlShift('A'));
  // Answers the question about the old disk, which the insert raises before it replaces that disk.
  Key('y');
  Key(memory::key::Left);
  Key(memory::key::CtrlShift('Q'));
  cat->Do(0);
  // The saved copy is named after the disk that was in the drive, game, and not after the one
  // being inserted.
  EXPECT_EQ(Read("mydisks/game.nib"), nibbles);
  EXPECT_EQ(settings::PureBootVolume[0].Get(), "local/games/other.dsk");
  EXPECT_EQ(hardware::GetDisk(Host(), 0)->Filename, "local/games/other.dsk");
}

TEST_F(DiskPicker, DriveTwoKeysLeaveDriveOneAlone) {
  ASSERT_TRUE(hardware::DiskInsert(Host(), 0, "local/games/game.dsk", false));
  settings::PureBootVolume[0].Set("local/games/game.dsk");
  ASSERT_TRUE(hardware::DiskInsert(Host(), 1, "local/games/other.dsk", false));
  settings::PureBootVolume2[0].Set("local/games/other.dsk");
  Select("game");
  // Puts game.dsk into drive 2 while drive 1 holds it too; the same image may be in both drives.
  // Neither disk has changes, so no save question needs an answer.
  Key(memory::key::CtrlShift('B'));
  Key(memory::key::Left);
  Key(memory::key::CtrlShift('Q'));
  cat->Do(0);
  EXPECT_EQ(settings::PureBootVolume[0].Get(), "local/games/game.dsk");
  EXPECT_EQ(settings::PureBootVolume2[0].Get(), "local/games/game.dsk");
  EXPECT_EQ(hardware::GetDisk(Host(), 1)->Filename, "local/games/game.dsk");
}

// The folder part is dropped and the extension replaced by .nib, whatever its case, while the stem
// keeps its own: x/GAME.PO gives GAME.nib. A name without an extension gets one added, and an
// empty path gives an empty name.
TEST_F(DiskPicker, SavedDiskNames) {
  struct {
    const char* boot;
    const char* name;
  } cases[] = {{"local/games/game.dsk", "game.nib"}, {"/local/mydisks/game.nib", "game.nib"},
               {"x/GAME.PO", "GAME.nib"},           {"local:/home/u/disk", "disk.nib"},
               {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(SavedDiskName(c.boot), c.name) << c.boot;
}

TEST_F(DiskPicker, SaveWritesIntoMyDisksAndInsertsTheSavedFile) {
  ChangedDiskInDrive1();
  Key(memory::key::CtrlShift('S'));
  Key(memory::key::Left);
  // The second save starts from the .nib the first one inserted. It must write to the same name
  // again and not add another file, hence 4 files: the three from the setup and game.nib.
  Key(memory::key::CtrlShift('S'));
  Key(memory::key::Left);
  Key(memory::key::CtrlShift('Q'));
  cat->Do(0);
  EXPECT_EQ(Read("mydisks/game.nib"), nibbles);
  EXPECT_EQ(settings::PureBootVolume[0].Get(), "/local/mydisks/game.nib") << "a saved .nib keeps its name";
  EXPECT_EQ(Files().size(), 4u);
  EXPECT_FALSE(disk->NibblesChanged) << "the save holds the changes: nothing writes them again at the eject";
}

TEST_F(DiskPicker, SavingWithoutABootPathWritesNothing) {
  // Inserting directly leaves the boot path empty, and an empty path yields no file name to save
  // under.
  ASSERT_TRUE(hardware::DiskInsert(Host(), 0, "local/games/game.dsk", false));
  bool failed = false;
  Key(memory::key::CtrlShift('S'));
  BoxShows("Save failed", failed);
  Key(memory::key::Left);
  Key(memory::key::CtrlShift('Q'));
  cat->Do(0);
  EXPECT_TRUE(failed);
  EXPECT_EQ(Files().size(), 3u);
  EXPECT_NE(hardware::GetDisk(Host(), 0), nullptr);
}

TEST_F(DiskPicker, WriteProtectionAndSwap) {
  bool enabled = false, off = false;
  Key(memory::key::CtrlShift('G'));
  BoxShows("Enabled", enabled);
  Key(memory::key::CtrlShift('G'));
  BoxShows("Off", off);
  Key(memory::key::CtrlShift('H'));
  Key(memory::key::Left);
  // Neither file exists and both drives are empty: the swap exchanges the two settings without
  // needing a disk.
  Then([] {
    settings::PureBootVolume[0].Set("a.dsk");
    settings::PureBootVolume2[0].Set("b.dsk");
  });
  Key(memory::key::CtrlShift('Z'));
  Key(memory::key::Left);
  Key(memory::key::CtrlShift('Q'));
  cat->Do(0);
  EXPECT_TRUE(enabled);
  EXPECT_TRUE(off);
  EXPECT_FALSE(settings::PureBootVolumeWP[0]);
  EXPECT_TRUE(settings::PureBootVolumeWP2[0]) << "swapping leaves the protection";
  EXPECT_EQ(settings::PureBootVolume[0].Get(), "b.dsk");
  EXPECT_EQ(settings::PureBootVolume2[0].Get(), "a.dsk");
}

TEST_F(DiskPicker, BrowseListsImagesOnly) {
  bool notADisk = false;
  std::string listed;
  Select("readme");
  Key(memory::key::CtrlShiftReturn);
  BoxShows("Not a disk!", notADisk);
  Key(memory::key::Left);
  Select("game");
  Key(memory::key::CtrlShiftReturn);
  // The path is read before the quit key. It has no trailing slash, which tells an opened image
  // from a folder.
  Then([&] { listed = cat->path; });
  Key(memory::key::CtrlShift('Q'));
  cat->Do(0);
  EXPECT_TRUE(notADisk);
  EXPECT_EQ(listed, "local/games/game.dsk");
}

TEST_F(DiskPicker, RebootFromAnImageOrAFolder) {
  struct {
    const char* path;
    const char* boot;
  } cases[] = {{"local/games/game.dsk", "local/games/game.dsk"}, {"local/games/", "kept.dsk"}};
  for (const auto& c : cases) {
    // Set again for each case, because rebooting from inside an image overwrites it with that
    // image's path. From a folder it must survive.
    settings::PureBootVolume[0].Set("kept.dsk");
    cat->path = c.path;
    Key(memory::key::CtrlShift('X'));
    EXPECT_EQ(cat->Do(0).first, -1);
    EXPECT_TRUE(mm->IntGetSlotRestart(0)) << c.path;
    // Clears the request, so the next case can't pass on the restart left by this one.
    mm->IntSetSlotRestart(0, false);
    EXPECT_EQ(settings::PureBootVolume[0].Get(), c.boot);
    EXPECT_EQ(apple2helpers::TextSelect(0), "TEXT");
  }
}

TEST_F(DiskPicker, ProductContainers) {
  WriteFile("games/hello.apl", "10 PRINT \"HI\"\r");
  bool created = false;
  Select("..");
  // On ".." the key makes no container and no box, so no spacer follows it.
  Key(memory::key::CtrlShift('O'));
  Select("hello");
  Key(memory::key::CtrlShift('O'));
  // The box's title and text both start in its first cell.
  BoxShows("hello.vskARERADU", created);
  Key(memory::key::Left);
  Key(memory::key::CtrlShift('Q'));
  cat->Do(0);
  EXPECT_TRUE(created);
  EXPECT_TRUE(std::filesystem::exists(home / "Kestrodyn/games/hello.vsk"));
  // The three files of the setup, hello.apl and hello.vsk.
  EXPECT_EQ(Files().size(), 5u) << "nothing for a folder";
}

TEST_F(DiskPicker, OpeningAContainer) {
  auto zipWith = [](const std::string& bootIni, const std::string& pre) {
    auto zip = files::ZipFileProvider::Open({}, "x");
    EXPECT_OK(zip);
    auto put = [&](const char* name, const std::string& text) {
      // An empty text leaves the entry out altogether, so the "plain" case has no boot.ini rather
      // than an empty one.
      if (!text.empty()) (void)(*zip)->SetFileContent("", name, std::vector<uint8_t>(text.begin(), text.end()));
    };
    put("boot.ini", bootIni);
    put("game.pre", pre);
    (void)(*zip)->SetFileContent("", "game.dsk", std::vector<uint8_t>(10, 0));
    const auto bytes = (*zip)->Bytes();
    return std::string(bytes.begin(), bytes.end());
  };
  struct {
    const char* name;
    std::string bootIni;
    std::string pre;
    bool restart;
    std::string boot;
    bool box;
  } cases[] = {
      {.name = "plain", .bootIni = "", .pre = "", .restart = false, .boot = "", .box = false},
      {.name = "starts",
       .bootIni = "[Boot]\nstart=game.dsk\n",
       .pre = "",
       .restart = true,
       .boot = "local/games/starts.vsk/game.dsk",
       .box = false},
      {.name = "leaves", .bootIni = "[Boot]\nstart=../../etc/x\n", .pre = "", .restart = false, .boot = "", .box = true},
      // A presentation that does not parse is not applied; the disk still boots, the restart already asked for.
      {.name = "badpre",
       .bootIni = "[Boot]\nstart=game.dsk\n",
       .pre = "\xFF\x00{{ not a presentation",
       .restart = true,
       .boot = "local/games/badpre.vsk/game.dsk",
       .box = false},
  };
  for (const auto& c : cases) {
    settings::PureBootVolume[0].Set("");
    WriteFile(std::string("games/") + c.name + ".vsk", zipWith(c.bootIni, c.pre));
    cat->path = "local/games/";
    bool box = false;
    Select(c.name);
    Key(memory::key::Return);
    // Just the case whose start path climbs out of the container shows a box, and the box needs a
    // key of its own.
    if (c.box) {
      BoxShows("Container", box);
      Key(memory::key::Left);
    }
    EXPECT_EQ(cat->Do(0).first, 0) << c.name;
    EXPECT_EQ(box, c.box) << c.name;
    // A script that runs out raises this same cell, so the RanOut check below is needed to show
    // that the restart came from the container.
    EXPECT_EQ(mm->IntGetSlotRestart(0), c.restart) << c.name;
    mm->IntSetSlotRestart(0, false);
    EXPECT_EQ(settings::PureBootVolume[0].Get(), c.boot) << c.name;
    // The container is mounted in all four cases, even when its start path is refused.
    EXPECT_NE(files::Layer()->Overlay(std::string("local/games/") + c.name + ".vsk"), nullptr) << "mounted";
    EXPECT_FALSE(RanOut()) << c.name;
  }
}

}  // namespace
}  // namespace kestrodyn::editor
