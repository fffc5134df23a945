// The file catalog: listing lines and the listing's end, hidden entries, going up from folders and images, the
// screen taken and given back, the mouse, typed letters, copy, paste and delete, the stick's key repeat, and
// hostile names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "catalog_fixture.h"
#include "disk/image_builder.h"
#include "files/file_layer.h"
#include "support/wait_until.h"

namespace kestrodyn::editor {
namespace {

using testing::CatalogFixture;

// Runs the catalog on small folders made for each case and checks its lines, its path, the screen
// layers and the files it copies or deletes. Most tests queue keys, mouse moves and checks, then
// call cat->Do(0), which plays them and returns -1 when closed by a key, or the index of a chosen
// line. State inside the run, such as cat->path or cat->edit, is captured by script steps, as it
// may have changed by the end. The key repeat works on cat->edit from another thread, so steps
// that compete with it take the editor's lock.
class FileCatalogTest : public CatalogFixture {
 protected:
  // A DOS 3.3 image with one text file.
  std::string DOSImage() {
    disk::testing::DOSImage dos;
    dos.AddFile("NOTES", 0x00, {'h', 'i', '\r'});
    return std::string(dos.bytes.begin(), dos.bytes.end());
  }
};

// The width counts bytes, and a character that doesn't fit whole is replaced by padding. In
// "ab\xC3\xA9" cut to 3, the two-byte letter would need 4, so "ab" and a blank remain. Bytes that
// are not valid UTF-8 are cut one by one.
TEST_F(FileCatalogTest, PadCutsAtACharacterBoundary) {
  struct {
    std::string text;
    size_t n;
    std::string want;
  } cases[] = {
      {.text = "abc", .n = 5, .want = "abc  "},
      {.text = "abcdef", .n = 4, .want = "abcd"},
      {.text = "ab\xC3\xA9", .n = 3, .want = "ab "},
      {.text = "\xE2\x82\xAC\xE2\x82\xAC", .n = 4, .want = "\xE2\x82\xAC "},
      {.text = "\xFF\xFE", .n = 1, .want = "\xFF"},
  };
  for (const auto& c : cases) EXPECT_EQ(FileCatalog::Pad(c.text, c.n), c.want) << c.text;
}

TEST_F(FileCatalogTest, ListingLinesAndTheirEnd) {
  // The content is 9 bytes with its carriage return, the size the listing shows.
  WriteFile("progs/abcdefghijklmnopqrst.apl", "10 PRINT\r");
  WriteFile("progs/b.txt", "x");
  std::filesystem::create_directories(home / "Kestrodyn/progs/sub");
  // Makes the size nine digits, one more than its column holds; the line shows the first eight,
  // 12345678.
  std::filesystem::resize_file(home / "Kestrodyn/progs/b.txt", 123456789);
  cat->path = "local/progs/";
  std::vector<std::string> listed;
  Look([&] { listed = Listed(); });
  // Three Escapes: from local/progs/ to local/, from there to the root, and at the root out of the
  // catalog.
  Key(memory::key::Escape);
  Key(memory::key::Escape);
  Key(memory::key::Escape);
  EXPECT_EQ(cat->Do(0).first, -1);
  ASSERT_EQ(listed.size(), 6u) << ::testing::PrintToString(listed);
  EXPECT_EQ(listed[0], "..               /   0       <dir>");
  EXPECT_EQ(listed[1], "sub              /   0       <dir>");
  EXPECT_EQ(listed[2], "abcdefghijklmnop apl 9       abcdefghijklmnopqrst") << "a long name shown whole as its description";
  // 16 columns of name, a blank, 3 of type, a blank and 8 of size make 29; the description starts
  // right after them.
  EXPECT_EQ(listed[3].substr(0, 29), "b                txt 12345678");
  EXPECT_EQ(listed[4], "");
  // The count takes in ".." and the folder as well as the two files.
  EXPECT_EQ(listed[5], "4 file(s)");
  EXPECT_EQ(Row(0, "MONI"), "");
}

TEST_F(FileCatalogTest, HiddenEntriesAndTheRoot) {
  std::filesystem::create_directories(home / "Kestrodyn/FILECACHE");
  std::filesystem::create_directories(home / "Kestrodyn/System");
  std::filesystem::create_directories(home / "Kestrodyn/games");
  cat->path = "local/";
  std::vector<std::string> local, root;
  Look([&] { local = Listed(); });
  Key(memory::key::Escape);
  Look([&] { root = Listed(); });
  Key(memory::key::Escape);
  EXPECT_EQ(cat->Do(0).first, -1) << "Escape at the root closes the catalog";
  EXPECT_EQ(cat->path, "");
  // "..", games, the blank line and the count: FILECACHE and System are left out.
  ASSERT_EQ(local.size(), 4u) << ::testing::PrintToString(local);
  EXPECT_EQ(local[1].substr(0, 5), "games");
  // Searches for the local volume instead of comparing the whole list, so other volumes at the
  // root don't matter.
  EXPECT_NE(std::find_if(root.begin(), root.end(), [](const std::string& r) { return r.starts_with("local "); }),
            root.end())
      << ::testing::PrintToString(root);
}

TEST_F(FileCatalogTest, GoingUp) {
  // Going up drops the last part of the path. An image counts as a folder here, whatever the case
  // of its extension, so game.PO leads back to vol/dir/.
  struct {
    const char* from;
    bool dotdot;
    const char* want;
  } cases[] = {
      {.from = "vol/dir/", .dotdot = false, .want = "vol/"},
      {.from = "vol/dir/", .dotdot = true, .want = "vol/"},
      {.from = "vol/", .dotdot = false, .want = ""},
      {.from = "vol/dir/game.PO", .dotdot = false, .want = "vol/dir/"},
      {.from = "vol/dir/game.dsk", .dotdot = true, .want = "vol/dir/"},
  };
  for (const auto& c : cases) {
    auto fresh = std::make_unique<FileCatalog>(*ent, FileCatalog::LauncherSettings());
    fresh->path = c.from;
    std::string listedPath;
    if (c.dotdot) {
      Select("..");
      Key(memory::key::Return);
    } else {
      Key(memory::key::Escape);
    }
    Then([&] { listedPath = cat->path; });
    Key(memory::key::CtrlShift('Q'));
    // The queued steps read the member cat, so the new catalog has to be in place before Do plays
    // them.
    cat = std::move(fresh);
    EXPECT_EQ(cat->Do(0).first, -1);
    EXPECT_EQ(listedPath, c.want) << c.from << (c.dotdot ? " .." : " Escape");
    // Shows that the quit key closed the catalog and not the end of the script, which would also
    // give -1.
    EXPECT_FALSE(RanOut());
  }
}

TEST_F(FileCatalogTest, AnImageListsItsFilesAndABrokenOneOnlyGoingUp) {
  WriteFile("games/game.dsk", DOSImage());
  // A thousand letters are no disk image; opening it must still give a listing with a way back.
  WriteFile("games/broken.dsk", std::string(1000, 'x'));
  std::vector<std::string> good, broken;
  cat->path = "local/games/game.dsk";
  Look([&] { good = Listed(); });
  Key(memory::key::CtrlShift('Q'));
  cat->Do(0);
  // The same catalog runs a second time, so its path is set anew before the steps are queued.
  cat->path = "local/games/broken.dsk";
  Look([&] { broken = Listed(); });
  Key(memory::key::CtrlShift('Q'));
  cat->Do(0);
  // "..", the one file, the blank line and the count.
  ASSERT_EQ(good.size(), 4u) << ::testing::PrintToString(good);
  EXPECT_EQ(good[1].substr(0, 21), "notes            t   ");
  EXPECT_EQ(broken, (std::vector<std::string>{"..               /   0       <dir>", "", "1 file(s)"}));
}

TEST_F(FileCatalogTest, ScreenTakenAndGivenBack) {
  apple2helpers::PutStr(*ent, "MY PROGRAM");
  std::vector<uint64_t> text(types::TextBuffer::kWords);
  // Copies the layer word by word, so that attributes are compared later as well as characters.
  for (int i = 0; i < types::TextBuffer::kWords; i++) text[i] = Layer("TEXT").Data.Read(i);
  // Leaves a mark on the monitor layer, which the catalog draws over, to see whether it is
  // restored.
  Layer("MONI").Data.Write(5, 0x41);
  // Reads the mark back instead of assuming that the layer stores the value unchanged.
  const uint64_t moniWord = Layer("MONI").Data.Read(5);
  std::string title, selectedLayer;
  Look([&] {
    title = Row(0, "MONI");
    selectedLayer = apple2helpers::TextSelect(0);
  });
  Key(memory::key::Catalog);
  EXPECT_EQ(cat->Do(0).first, -1);
  EXPECT_EQ(title, " RareRadu File Manager");
  EXPECT_EQ(selectedLayer, "MONI");
  EXPECT_EQ(apple2helpers::TextSelect(0), "TEXT");
  // ASSERT stops at the first differing word; EXPECT could report thousands.
  for (int i = 0; i < types::TextBuffer::kWords; i++) ASSERT_EQ(Layer("TEXT").Data.Read(i), text[i]) << i;
  EXPECT_EQ(Layer("MONI").Data.Read(5), moniWord) << "the monitor layer's own screen comes back";
}

TEST_F(FileCatalogTest, ARestartEndsAQuestionAndTheScreenComesBack) {
  WriteFile("games/game.dsk", DOSImage());
  ASSERT_TRUE(hardware::DiskInsert(Host(), 0, "local/games/game.dsk", false));
  settings::PureBootVolume[0].Set("local/games/game.dsk");
  // An unsaved change is what makes the eject key ask instead of ejecting at once.
  hardware::GetDisk(Host(), 0)->NibblesChanged = true;
  cat->path = "local/games/";
  Key(memory::key::CtrlShift('E'));
  // Raises the restart cell while the question waits, with neither y nor n given.
  Then([this] { mm->IntSetSlotRestart(0, true); });
  EXPECT_EQ(cat->Do(0).first, -1);
  RanOut();
  EXPECT_EQ(apple2helpers::TextSelect(0), "TEXT");
  EXPECT_NE(hardware::GetDisk(Host(), 0), nullptr) << "a question cut short ejects nothing";
  EXPECT_TRUE(hardware::GetDisk(Host(), 0)->NibblesChanged);
}

TEST_F(FileCatalogTest, MouseOpensOnlyListedLines) {
  WriteFile("docs/a.txt", "alpha");
  WriteFile("docs/b.txt", "beta");
  cat->path = "local/docs/";
  // Rows: 1 "..", 2 a.txt, 3 b.txt, 4 the blank line, 5 the count; 46 and 47 the footer; cells past the screen.
  const std::pair<int, int> cells[] = {{3, 0}, {3, 46}, {3, 30}, {3, 48}, {500, 2000}, {1 << 30, 1 << 30}, {3, 5}};
  for (auto [x, y] : cells) {
    // The button is up first and then down on the same cell, so each cell gets a new press and not
    // one long hold.
    Mouse(x, y, false);
    Mouse(x, y, true);
  }
  EXPECT_EQ(cat->Do(0).first, 4) << "a click on the count line closes with its index";
  EXPECT_FALSE(RanOut());
}

TEST_F(FileCatalogTest, MouseClickOnAnEntryOpensIt) {
  WriteFile("docs/a.txt", "alpha text");
  cat->path = "local/docs/";
  std::string reader;
  // Row 2 is a.txt: the title is on row 0 and ".." on row 1.
  Mouse(3, 2, false);
  Mouse(3, 2, true);
  Look([&] { reader = Row(0, "MONI"); });
  Key(memory::key::CtrlShift('Q'));
  cat->Do(0);
  EXPECT_EQ(reader, " Reader: a.txt");
}

// A typed letter goes to the next entry that starts with it, on from the end of the list to its start.
TEST_F(FileCatalogTest, ALetterJumpsToTheNextEntryWrapping) {
  for (const char* name : {"apple", "banana", "cherry", "cider"}) WriteFile(std::string("fruit/") + name + ".txt", "x");
  cat->path = "local/fruit/";
  std::vector<int64_t> lines;
  // Lines: 0 "..", 1 apple, 2 banana, 3 cherry, 4 cider.
  for (int key : {'c', 'c', 'C', 'b', 'b', 'A', 'z'}) {
    Key(key);
    // Records the line after each key, while the editor is still open.
    Then([&] { lines.push_back(cat->edit->Line); });
  }
  Key(memory::key::CtrlShift('Q'));
  cat->Do(0);
  // c goes to cherry, c again to cider, and C wraps round to cherry, as case doesn't matter. b
  // wraps to banana and, with no other match, stays there. A goes to apple, and z matches nothing,
  // so the line stays at 1.
  EXPECT_EQ(lines, (std::vector<int64_t>{3, 4, 3, 2, 2, 1, 1}));
  EXPECT_FALSE(RanOut());
}

TEST_F(FileCatalogTest, DeleteArmsThenDeletes) {
  WriteFile("docs/a.txt", "a");
  WriteFile("docs/b.txt", "b");
  cat->path = "local/docs/";
  std::string subtitle;
  Select("a");
  // The first press arms a.txt without deleting it.
  Key(memory::key::CtrlShift('D'));
  Select("b");
  Key(memory::key::CtrlShift('D'));
  Look([&] { subtitle = Row(0, "MONI"); });
  // The second press in a row on b.txt, the one that deletes.
  Key(memory::key::CtrlShift('D'));
  Key(memory::key::CtrlShift('Q'));
  cat->Do(0);
  EXPECT_EQ(subtitle, " RareRadu File Manager (Ctrl+D again to delete)");
  EXPECT_TRUE(std::filesystem::exists(home / "Kestrodyn/docs/a.txt")) << "arming another file disarms the first";
  EXPECT_FALSE(std::filesystem::exists(home / "Kestrodyn/docs/b.txt"));
  // Deleting clears the target, so a further press would have to arm again.
  EXPECT_EQ(cat->DelTarget, "");
}

TEST_F(FileCatalogTest, CopyTwoAndPaste) {
  WriteFile("from/one.txt", "first");
  WriteFile("from/two.apl", "10 END\r");
  // The target folder must exist beforehand, since the script walks into it to paste.
  std::filesystem::create_directories(home / "Kestrodyn/to");
  cat->path = "local/from/";
  std::string subtitle, box;
  // A hook that lists again shows its box first: the spacer key is taken by the next listing.
  Select("one");
  Key(memory::key::CtrlShift('C'));
  Key(memory::key::Left);
  Select("two");
  Key(memory::key::CtrlShift('C'));
  Key(memory::key::Left);
  Look([&] { subtitle = Row(0, "MONI"); });
  // Leaves from/ for local/, where the folder "to" is listed; the copy list has to survive the
  // change of folder.
  Key(memory::key::Escape);
  Select("to");
  Key(memory::key::Return);
  Key(memory::key::CtrlShift('V'));
  Then([&] { box = Row(21, "MONI"); });
  Key(memory::key::CtrlShift('Q'));
  cat->Do(0);
  EXPECT_EQ(subtitle, " RareRadu File Manager (2 files to copy)");
  EXPECT_EQ(box.substr(5, 2), "OK") << box;
  EXPECT_TRUE(std::filesystem::exists(home / "Kestrodyn/to/one.txt"));
  EXPECT_TRUE(std::filesystem::exists(home / "Kestrodyn/to/two.apl"));
  // The list stays set but is emptied by the paste; the check comes first because the next line
  // dereferences it.
  ASSERT_TRUE(cat->CopyList.has_value());
  EXPECT_TRUE(cat->CopyList->empty());
}

TEST_F(FileCatalogTest, RepeatKeyTiming) {
  // No Do runs here: the editor is built by hand and the clock moved directly, so no script step
  // interferes with the timing.
  cat->edit = NewCoreEdit(*ent, "t", "a\nb", false, true);
  EXPECT_FALSE(cat->GetRepeatKey().second) << "no stick held";
  cat->OnEditorKeypress(*cat->edit, memory::key::PadStickDown);
  EXPECT_EQ(cat->edit->Line, 1) << "one line at once";
  EXPECT_FALSE(cat->GetRepeatKey().second);
  // With the next millisecond this makes exactly 1000 ms, so the first repeat is due at a full
  // second and not after it.
  clock.now += 999'000'000;
  EXPECT_FALSE(cat->GetRepeatKey().second) << "nothing before a second";
  clock.now += 1'000'000;
  EXPECT_EQ(cat->GetRepeatKey(), std::make_pair(memory::key::PadRepeatDown, true));
  clock.now += 50'000'000;
  EXPECT_FALSE(cat->GetRepeatKey().second) << "then every 100 ms";
  // 50 and 50 ms since the last repeat make the 100 ms at which the next one is due.
  clock.now += 50'000'000;
  EXPECT_TRUE(cat->GetRepeatKey().second);
  EXPECT_FALSE(cat->OnEditorKeypress(*cat->edit, memory::key::PadStickCentred));
  // Far more than either delay; a repeat still pending would show up here.
  clock.now += 1'000'000'000;
  EXPECT_FALSE(cat->GetRepeatKey().second) << "until the stick is centred";
}

TEST_F(FileCatalogTest, AHeldStickRepeatsFromItsTask) {
  // Thirty files give the repeat plenty of lines to move through before the end of the list.
  for (int i = 0; i < 30; i++) WriteFile("many/f" + std::to_string(100 + i) + ".txt", "x");
  cat->path = "local/many/";
  bool moved = false;
  Key(memory::key::PadStickDown);
  Then([&] {
    // Passes the one-second delay at once; from here on a repeat is due every 100 ms of script
    // time.
    clock.now += 1'000'000'000;
    // The task takes the lock the loop leaves while it sleeps; time goes on as the loop's polls would move it.
    moved = kestrodyn::testing::WaitUntil([&] {
      // 5 ms for each poll, so 20 polls bring one repeat.
      clock.now += 5'000'000;
      auto lock = cat->edit->Lock();
      return cat->edit->Line >= 4;
    });
  });
  // Centres the stick before quitting, which ends the repeat.
  Key(memory::key::PadStickCentred);
  Key(memory::key::CtrlShift('Q'));
  cat->Do(0);
  EXPECT_TRUE(moved);
}

TEST_F(FileCatalogTest, HostileNamesAreShownNotActedOn) {
  // A quote, a tab, a very long name, bytes that are not UTF-8, and a private-use character. With
  // .txt the long one has 254 bytes, just under the usual limit of 255 for a file name.
  const std::string names[] = {"quote\"name", "tab\tname", std::string(250, 'n'), "bad\xFF\xFEutf", "code\xEE\x84\x82x"};
  for (const std::string& n : names) WriteFile("odd/" + n + ".txt", "x");
  cat->path = "local/odd/";
  std::vector<std::string> listed;
  Look([&] { listed = Listed(); });
  Key(memory::key::CtrlShift('Q'));
  cat->Do(0);
  // "..", the five names, the blank line and the count; a name that broke its line would make it
  // more.
  ASSERT_EQ(listed.size(), 8u) << ::testing::PrintToString(listed);
  EXPECT_EQ(listed.back(), "6 file(s)") << "each name stays on its own line";
  // The names are sorted, so the tab one is last. Its tab takes one cell, read here as '?', and
  // the columns after it stay aligned.
  EXPECT_EQ(listed[5].substr(0, 16), "tab?name        ");
}

TEST_F(FileCatalogTest, AFolderOfTenThousandEntries) {
  const auto dir = home / "Kestrodyn/big";
  std::filesystem::create_directories(dir);
  for (int i = 0; i < 10000; i++) std::ofstream(dir / ("f" + std::to_string(i) + ".txt"));
  cat->path = "local/big/";
  std::string last;
  Then([&] {
    auto lock = cat->edit->Lock();
    // Far past the end on purpose: the editor stops at its last line, which brings the count onto
    // the screen.
    cat->edit->GotoLine(1 << 30);
  });
  Look([&] { last = Listed().back(); });
  Key(memory::key::CtrlShift('Q'));
  cat->Do(0);
  // The ten thousand files and "..".
  EXPECT_EQ(last, "10001 file(s)");
}

}  // namespace
}  // namespace kestrodyn::editor
