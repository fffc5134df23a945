// Opening catalog entries: programs started in their language, binaries run with BRUN, the reader, files that do
// nothing, disk images booted or listed, files inside a listed image, archives that cannot be read, and names
// that would break the typed command.
#include <gtest/gtest.h>

#include <filesystem>

#include "catalog_fixture.h"
#include "core/hardware/apple2helpers/cpu.h"
#include "disk/image_builder.h"
#include "files/file_layer.h"
#include "files/file_meta.h"
#include "files/zip_file_provider.h"
#include "support/assert_ok.h"

namespace kestrodyn::editor {
namespace {

using testing::CatalogFixture;

// Keys and callbacks are queued first and take effect while Do runs the catalog. Variables
// captured by a callback therefore hold their results only after Do returns, and the order of the
// queueing calls is the order of events.
class CatalogOpen : public CatalogFixture {
 protected:
  // Runs what the catalog started until the slot is idle, as the executor would.
  void Drive() {
    // The bound keeps a program that never ends from hanging the test. Running out is not reported
    // here; the expectations after Drive have to catch it.
    for (int n = 0; n < 10000; ++n) {
      const auto s = ent->GetState();
      if (s != types::EntityState::RUNNING && s != types::EntityState::RUNNING_INTERACTIVE) return;
      // Moves the test clock to the deadline instead of waiting in real time, and never moves it
      // back.
      if (const int64_t until = ent->GetWaitUntil().time_since_epoch().count(); clock.now < until) clock.now = until;
      if (s == types::EntityState::RUNNING) {
        ent->RunStatement();
      } else {
        ent->RunStatementDirect();
      }
    }
  }
  // Returns the index of the chosen entry, or -1 when none was chosen. The ".." entry is 0, so the
  // only file in a folder is 1. Launching merely starts the program; its output appears once Drive
  // has run it.
  int64_t Open(const std::string& dir, const std::string& name) {
    cat->path = dir;
    Select(name);
    Key(memory::key::Return);
    return cat->Do(0).first;
  }
  // local/arc/x.zip with a text, a program and a subfolder, beside a decoy of the text's name.
  void ArchiveBesideDecoy() {
    // Opening empty bytes gives a new archive to fill. Its bytes are taken only after all members
    // are in.
    auto zip = files::ZipFileProvider::Open({}, "x");
    ASSERT_OK(zip);
    const struct {
      const char* dir;
      const char* name;
      std::string text;
    } members[] = {{.dir = "", .name = "notes.txt", .text = "TEXT INSIDE ZIP"},
                   {.dir = "", .name = "hello.apl", .text = "10 PRINT \"FROM THE ZIP\"\r"},
                   {.dir = "sub", .name = "inner.txt", .text = "INNER TEXT"}};
    for (const auto& m : members)
      ASSERT_FALSE((*zip)->SetFileContent(m.dir, m.name, std::vector<uint8_t>(m.text.begin(), m.text.end())));
    const std::vector<uint8_t> bytes = (*zip)->Bytes();
    WriteFile("arc/x.zip", std::string(bytes.begin(), bytes.end()));
    // Shares its name with a member of the archive, so a reader that looked beside the archive
    // instead of inside it would show this text and fail the test.
    WriteFile("arc/notes.txt", "DECOY OUTSIDE THE ZIP");
  }
  // The names are upper-case in the image but are selected in lower case by the tests, as the
  // catalog lists them.
  std::string DOSImageWithProgram() {
    disk::testing::DOSImage dos;
    dos.AddFile("NOTES", 0x00, {'h', 'i', '\r'});
    const std::vector<uint8_t> print{0xBA, '"', 'F', 'R', 'O', 'M', ' ', 'D', 'I', 'S', 'K', '"'};
    dos.AddFile("START", 0x02, disk::testing::WithLength(disk::testing::ApplesoftProgram({{10, print}})));
    return std::string(dos.bytes.begin(), dos.bytes.end());
  }
};

TEST_F(CatalogOpen, LaunchCommands) {
  const std::string asmLauncher = files::GetInfo("asm").first.Launcher;
  // Stops the test here if the placeholder is missing, because the replace below would throw on a
  // position of npos.
  ASSERT_NE(asmLauncher.find("%f"), std::string::npos);
  std::string wantAsm = asmLauncher;
  wantAsm.replace(wantAsm.find("%f"), 2, "/local/progs/demo.asm");
  struct {
    files::FileDef d;
    const char* language;
    std::string launcher;
    std::string want;
  } cases[] = {
      {.d = {.Name = "hello", .Extension = "apl"}, .language = "fp", .launcher = "", .want = "run \"/local/progs/hello\"\r\n"},
      {.d = {.Name = "demo", .Extension = "asm"}, .language = "fp", .launcher = asmLauncher, .want = wantAsm},
      {.d = {.Name = "turtle", .Extension = "lgo"}, .language = "logo", .launcher = "", .want = "load /local/progs/turtle\r\n"},
      {.d = {.Name = "x", .Extension = ""}, .language = "int", .launcher = "[%f]", .want = "[/local/progs/x.]"},
      {.d = {.Name = "x", .Extension = ""}, .language = "fp", .launcher = "[%f]", .want = "[/local/progs/x]"},
      {.d = {.Name = "job", .Extension = "bat"}, .language = "shell", .launcher = "", .want = "run \"/local/progs/job\"\r\n"},
  };
  // With no launcher the language decides the form: fp and shell give a quoted run, logo an
  // unquoted load, all without the extension. A launcher has %f filled in with the full name, so
  // demo keeps .asm. With an empty extension, int leaves a trailing dot, "x.", and fp does not. A
  // folder without a leading slash gets one.
  for (const auto& c : cases)
    EXPECT_EQ(FileCatalog::LaunchCommand("local/progs/", c.d, c.language, c.launcher), c.want) << c.d.Name;
  EXPECT_EQ(FileCatalog::LaunchCommand("/disk0/", {.Name = "start", .Extension = "a"}, "fp", ""),
            "run \"/disk0/start\"\r\n");
}

TEST_F(CatalogOpen, AProgramRunsInItsLanguage) {
  WriteFile("progs/menu.apl", "10 PRINT \"MENU SHOWN\"\r");
  // Set beforehand so that finding it cleared after Open proves the launch did it. The zero page
  // setting works the other way round: the fixture clears it and the launch turns it on.
  mm->IntSetSlotInterrupt(0, true);
  EXPECT_EQ(Open("local/progs/", "menu"), 1);
  EXPECT_FALSE(mm->IntGetSlotInterrupt(0));
  EXPECT_EQ(apple2helpers::TextSelect(0), "TEXT");
  EXPECT_TRUE(settings::SlotZPEmu[0]);
  Drive();
  EXPECT_EQ(Shown("MENU SHOWN", "TEXT"), 1) << ::testing::PrintToString(Rows("TEXT"));
}

TEST_F(CatalogOpen, NamesThatWouldBreakTheCommandAreNotTyped) {
  // Each name breaks a typed command in its own way: a quote ends the quoted name, a carriage
  // return ends the line, a comma starts the options of a BRUN, and a control character may be
  // acted on instead of typed.
  for (const std::string name : {"bad\"name.apl", "cr\rname.apl", "comma,a768.bin", "ctl\x04x.apl"}) {
    WriteFile("odd/" + name, "10 PRINT \"TYPED\"\r");
    bool box = false;
    const auto state = ent->GetState();
    cat->path = "local/odd/";
    // The catalog keeps the suffix apart from the name, so the entry is selected by what comes
    // before the last dot.
    Select(name.substr(0, name.rfind('.')));
    Key(memory::key::Return);
    // The error beep's wait comes first, then the box's.
    Then([] {});
    Then([&] { box = Shown("This name cannot be typed as a command.", "MONI") == 1; });
    Key(memory::key::Left);
    Key(memory::key::CtrlShift('Q'));
    EXPECT_EQ(cat->Do(0).first, -1) << name;
    EXPECT_TRUE(box) << name;
    EXPECT_EQ(ent->GetState(), state) << name;
    // Runs the slot even though nothing should have started; a command typed in spite of the box
    // would show its output here.
    Drive();
    EXPECT_EQ(Shown("TYPED", "TEXT"), 0) << name;
    // Removed so that the next round lists only its own file.
    std::filesystem::remove(home / "Kestrodyn/odd" / name);
  }
}

TEST_F(CatalogOpen, ABinaryRunsWithBRUN) {
  // The length is given because the data contains a zero byte; without it the string would end
  // after three bytes.
  WriteFile("bin/game.bin", std::string("\xA9\x42\x8D\x00\x03\x60", 6));
  EXPECT_EQ(Open("local/bin/", "game"), 1);
  EXPECT_EQ(ent->GetWorkDir(), "local/bin/");
  EXPECT_EQ(mm->ReadGlobal(memory::MemoryMap::MEMBASE(0) + 0xB9F46), 1u);
  Drive();
  // This address is written by the program itself, so the value shows that the file was executed
  // and not just loaded.
  EXPECT_EQ(ent->GetMemory(int64_t{0x300}) & 0xFF, 0x42u) << "the program ran";
}

TEST_F(CatalogOpen, TheReaderAndFilesThatDoNothing) {
  WriteFile("docs/notes.txt", "first line\r\nsecond\\u0041 line");
  WriteFile("docs/raw.xyz", "unknown type");
  WriteFile("docs/pic.png", "not shown");
  struct {
    const char* name;
    bool reader;
    const char* shows;
    int64_t index;
  } cases[] = {{.name = "notes", .reader = true, .shows = "secondA line", .index = 1},
               {.name = "raw", .reader = true, .shows = "unknown type", .index = 3},
               {.name = "pic", .reader = false, .shows = "pic", .index = -1}};
  for (const auto& c : cases) {
    std::string title;
    bool shown = false;
    cat->path = "local/docs/";
    // Files of no known type are listed only by a pattern of every name.
    cat->filter = "*.*";
    Select(c.name);
    Key(memory::key::Return);
    Look([&] {
      title = Row(0, "MONI");
      shown = Shown(c.shows, "MONI") == 1;
    });
    Key(memory::key::Escape);
    // After a picture the listing is still open, so Escape only goes up a folder and a quit key is
    // needed. From the reader, Escape already ends the catalog.
    if (!c.reader) Key(memory::key::CtrlShift('Q'));
    const int64_t got = cat->Do(0).first;
    EXPECT_TRUE(shown) << c.name;
    if (c.reader) {
      EXPECT_EQ(title, std::string(" Reader: ") + c.name + (c.name == std::string("notes") ? ".txt" : ".xyz"));
      EXPECT_EQ(cat->path, "local/") << "Escape in the reader also goes up, and closes the catalog";
    } else {
      EXPECT_EQ(title, " RareRadu File Manager") << "a picture lists the folder again";
    }
    // With every name listed, the order is .., notes, pic, raw, which makes notes 1 and raw 3. The
    // picture run ends by quitting and gives -1.
    EXPECT_EQ(got, c.index) << "the index the listing chose";
    EXPECT_FALSE(RanOut()) << c.name;
  }
}

// A text past the reader's bound is not read: the reader opens empty.
TEST_F(CatalogOpen, ATextTooLargeOpensAnEmptyReader) {
  WriteFile("docs/big.txt", "first line");
  // Grows the file to one byte past the limit. Its first line is still real text, so an empty
  // second row on the screen means the content was refused and not that there was none.
  std::filesystem::resize_file(home / "Kestrodyn/docs/big.txt", FileCatalog::kMaxReaderBytes + 1);
  std::vector<std::string> rows;
  cat->path = "local/docs/";
  Select("big");
  Key(memory::key::Return);
  Look([&] { rows = Rows("MONI"); });
  Key(memory::key::Escape);
  cat->Do(0);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0], " Reader: big.txt");
  EXPECT_EQ(rows[1], "") << "nothing of the file read";
  EXPECT_FALSE(RanOut());
}

TEST_F(CatalogOpen, DiskImagesBootOrList) {
  WriteFile("games/game.dsk", DOSImageWithProgram());
  EXPECT_EQ(Open("local/games/", "game"), 1);
  EXPECT_TRUE(mm->IntGetSlotRestart(0)) << "the launcher's catalog boots the image";
  // Cleared so that the flag set by the first boot does not carry over into the browsing half of
  // the test.
  mm->IntSetSlotRestart(0, false);
  EXPECT_EQ(settings::PureBootVolume[0].Get(), "local/games/game.dsk");
  ASSERT_NE(hardware::GetDisk(Host(), 0), nullptr);

  FileCatalogSettings browse = FileCatalog::LauncherSettings();
  // With this off, Return on an image lists its contents as a folder instead of booting it.
  browse.BootstrapDisk = false;
  cat = std::make_unique<FileCatalog>(*ent, browse);
  std::string listed;
  cat->path = "local/games/";
  Select("game");
  Key(memory::key::Return);
  // The path is captured while the catalog is running, right after the image has been entered.
  Then([&] { listed = cat->path; });
  Key(memory::key::CtrlShift('Q'));
  cat->Do(0);
  EXPECT_EQ(listed, "local/games/game.dsk");
  EXPECT_EQ(ent->GetDiskImage(), "local/games/game.dsk");
}

TEST_F(CatalogOpen, AnImageTooLargeIsNotReadWhole) {
  WriteFile("games/huge.dsk", "x");
  // The file becomes 64 << 20, or 67108864, bytes long without the test having to write them.
  std::filesystem::resize_file(home / "Kestrodyn/games/huge.dsk", 64 << 20);
  FileCatalogSettings browse = FileCatalog::LauncherSettings();
  browse.BootstrapDisk = false;
  cat = std::make_unique<FileCatalog>(*ent, browse);
  std::string path;
  cat->path = "local/games/";
  Select("huge");
  Key(memory::key::Return);
  Look([&] { path = cat->path; });
  Key(memory::key::CtrlShift('Q'));
  cat->Do(0);
  EXPECT_EQ(path, "local/games/") << "VOLUME IS INVALID, the listing stays";
}

TEST_F(CatalogOpen, FilesInsideAListedImage) {
  WriteFile("games/game.dsk", DOSImageWithProgram());
  std::string title;
  // The path names the image itself, with no closing slash, and the catalog opens it as a folder.
  cat->path = "local/games/game.dsk";
  Select("notes");
  Key(memory::key::Return);
  Look([&] { title = Row(0, "MONI"); });
  Key(memory::key::CtrlShift('Q'));
  cat->Do(0);
  EXPECT_EQ(title, " Reader: notes.t");
  EXPECT_EQ(cat->path, "/disk0/") << "the image is mounted as the first disk volume";
  EXPECT_EQ(ent->GetDiskImage(), "local/games/game.dsk");

  // The image lists .., notes and start, so start is 2. The path has to be given again because the
  // first run left it at the mounted volume.
  EXPECT_EQ(Open("local/games/game.dsk", "start"), 2);
  EXPECT_EQ(ent->GetWorkDir(), "disk0/");
  EXPECT_EQ(ent->GetDiskImage(), "disk0/");
  Drive();
  EXPECT_EQ(Shown("FROM DISK", "TEXT"), 1) << ::testing::PrintToString(Rows("TEXT"));
}

// Inside an archive a member opens from the archive itself, a subfolder lists its members, and the way up leads
// back to the folder that holds the archive.
TEST_F(CatalogOpen, InsideAZipArchive) {
  // The first run reads a member and checks it against the decoy. The second walks in and out of
  // the subfolder, and the last launches a program from inside the archive.
  ArchiveBesideDecoy();
  std::vector<std::string> reader;
  cat->path = "local/arc/";
  Select("x");
  Key(memory::key::Return);
  Select("notes");
  Key(memory::key::Return);
  Look([&] { reader = Moni(); });
  Key(memory::key::CtrlShift('Q'));
  cat->Do(0);
  ASSERT_GE(reader.size(), 2u);
  EXPECT_EQ(reader[0], " Reader: notes.txt");
  EXPECT_EQ(reader[1], "TEXT INSIDE ZIP");
  EXPECT_EQ(cat->path, "local/arc/x.zip/");

  std::vector<std::string> sub;
  std::vector<std::string> paths;
  // Queues a capture of the path at this point in the key sequence, so the four calls give the
  // stops of the walk in order.
  auto note = [&] { Then([&] { paths.push_back(cat->path); }); };
  cat->path = "local/arc/";
  Select("x");
  Key(memory::key::Return);
  Select("sub");
  Key(memory::key::Return);
  Look([&] { sub = Listed(); });
  note();
  Key(memory::key::Escape);
  note();
  Key(memory::key::Escape);
  note();
  Select("x");
  Key(memory::key::Return);
  // Leaves the archive through its .. entry, which must lead to the same folder as Escape did just
  // before.
  Select("..");
  Key(memory::key::Return);
  note();
  Key(memory::key::CtrlShift('Q'));
  EXPECT_EQ(cat->Do(0).first, -1);
  ASSERT_EQ(sub.size(), 4u) << ::testing::PrintToString(sub);
  EXPECT_EQ(sub[0].substr(0, 2), "..");
  // The name column is 17 characters wide, so "inner" is followed by 12 spaces before its suffix;
  // 21 characters take in both.
  EXPECT_EQ(sub[1].substr(0, 21), "inner            txt ");
  EXPECT_EQ(paths, (std::vector<std::string>{"local/arc/x.zip/sub/", "local/arc/x.zip/", "local/arc/", "local/arc/"}));
  EXPECT_FALSE(RanOut());

  // A program in the archive still starts from it.
  cat->path = "local/arc/x.zip/";
  Select("hello");
  Key(memory::key::Return);
  EXPECT_EQ(cat->Do(0).first, 2) << "after .. and sub";
  Drive();
  EXPECT_EQ(Shown("FROM THE ZIP", "TEXT"), 1) << ::testing::PrintToString(Rows("TEXT"));
}

// A file pasted into an archive opened in the catalog is written into the archive's file.
TEST_F(CatalogOpen, APasteIntoAZipIsKept) {
  ArchiveBesideDecoy();
  WriteFile("arc/extra.txt", "EXTRA");
  cat->path = "local/arc/";
  // Each hook's box waits first: the spacer key after it is taken by the next listing.
  Select("extra");
  Key(memory::key::CtrlShift('C'));
  Key(memory::key::Left);
  Select("x");
  Key(memory::key::Return);
  Key(memory::key::CtrlShift('V'));
  Key(memory::key::Left);
  Key(memory::key::CtrlShift('Q'));
  cat->Do(0);
  EXPECT_FALSE(RanOut());
  EXPECT_EQ(cat->path, "local/arc/x.zip/");
  // The archive is read again from disk and opened apart from the catalog's copy, so a paste kept
  // only in memory would not pass.
  auto bytes = utils::ReadBinaryFile((home / "Kestrodyn/arc/x.zip").string());
  ASSERT_OK(bytes);
  auto onDisk = files::ZipFileProvider::Open(*bytes, "x");
  ASSERT_OK(onDisk);
  auto extra = (*onDisk)->GetFileContent("", "extra.txt");
  ASSERT_OK(extra) << "the member is in the file";
  EXPECT_EQ(std::string(extra->Content.begin(), extra->Content.end()), "EXTRA");
  EXPECT_TRUE((*onDisk)->Exists("sub", "inner.txt")) << "and the members it had";
}

// A folder is entered whatever its name; its suffix would launch, run or read it as a file.
TEST_F(CatalogOpen, FoldersWithADotAreEntered) {
  for (const std::string name : {"games.old", "x.apl", "x.bin", "x.dsk", "x.zip"}) {
    WriteFile("dots/" + name + "/inside.txt", "inside");
    const auto state = ent->GetState();
    std::vector<std::string> listed;
    std::string path;
    cat->path = "local/dots/";
    // A folder is selected by its whole name, since the part after the dot is not split off as it
    // is for a file.
    Select(name);
    Key(memory::key::Return);
    Look([&] {
      listed = Listed();
      path = cat->path;
    });
    Key(memory::key::CtrlShift('Q'));
    EXPECT_EQ(cat->Do(0).first, -1) << name;
    EXPECT_EQ(path, "local/dots/" + name + "/");
    ASSERT_EQ(listed.size(), 4u) << name << ::testing::PrintToString(listed);
    EXPECT_EQ(listed[1].substr(0, 6), "inside") << name;
    EXPECT_EQ(ent->GetState(), state) << name << ": nothing started";
    // Guards x.dsk above all: taken for a disk image, the folder would ask for a restart as a boot
    // does.
    EXPECT_FALSE(mm->IntGetSlotRestart(0)) << name;
    EXPECT_FALSE(RanOut()) << name;
  }
}

TEST_F(CatalogOpen, ArchivesThatCannotBeReadShowABox) {
  WriteFile("arc/bad.zip", "not a zip archive");
  WriteFile("arc/bad.vsk", "not a container");
  for (const char* name : {"bad.zip", "bad.vsk"}) {
    bool box = false;
    cat->path = "local/arc/";
    Then([&, name] {
      auto lock = cat->edit->Lock();
      // Compares full names because both files are called "bad" without their suffix, and Select
      // would stop at the first one each time.
      for (size_t i = 0; i < cat->recs.size(); i++)
        if (files::FullName(cat->recs[i]) == name) cat->edit->GotoLine(static_cast<int64_t>(i));
    });
    Key(memory::key::Return);
    // The box names the kind of archive, so each failure must come from the matching reader.
    Then([&] { box = Shown(std::string(name).ends_with("zip") ? "Zip" : "Container", "MONI") == 1; });
    Key(memory::key::Left);
    Key(memory::key::CtrlShift('Q'));
    EXPECT_EQ(cat->Do(0).first, -1) << name;
    EXPECT_TRUE(box) << name;
    EXPECT_EQ(cat->path, "local/arc/") << name;
  }
}

}  // namespace
}  // namespace kestrodyn::editor
