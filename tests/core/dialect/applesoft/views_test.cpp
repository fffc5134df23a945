// CAT, HELP, EDIT and XLIST on a scripted Applesoft slot: what they show, what they take back, and the screen state
// every way out leaves (a Panic thrown inside the view included).
#include <gtest/gtest.h>

#include "base/panic.h"
#include "core/dialect/applesoft/standard_command_cat.h"
#include "core/dialect/applesoft/standard_command_edit.h"
#include "core/dialect/applesoft/standard_command_help.h"
#include "core/dialect/applesoft/standard_command_xlist.h"
#include "core/editor/file_catalog.h"
#include "core/memory/key_codes.h"
#include "files/file_meta.h"
#include "editor_fixture.h"
#include "support/assert_ok.h"

namespace kestrodyn::applesoft {
namespace {

// Runs the full-screen commands against scripted input and checks what they show, store and give
// back. A test first queues its keys, typed text and callbacks, then calls Run, which comes back
// only when the command has ended. Callbacks therefore see the view while it is open, and the
// lines after Run see what it left behind. The order matters: a key queued after Run would come
// too late for that command.
class ViewsTest : public editor::testing::EditorFixture {
 protected:
  // Runs the command with its argument tokens until it returns; the error it gave.
  template <class C>
  Error Run(C& command, types::TokenList args = {}) {
    // The commands get neither a producer nor an algorithm, only the interpreter and their
    // argument tokens. The returned number is ignored.
    auto [n, err] = command.Execute(nullptr, *ent, args, nullptr, {});
    (void)RanOut();
    return err;
  }
  // The state each way out has to restore: meta keys handled again, the text layer showing, the
  // monitor layer hidden and special keys no longer ignored. A view that returns early or throws
  // must leave the same.
  void ExpectScreenGivenBack() {
    EXPECT_FALSE(settings::DisableMetaMode.load());
    EXPECT_TRUE(apple2helpers::GETHUD(*ent, "TEXT")->GetActive());
    EXPECT_FALSE(apple2helpers::GETHUD(*ent, "MONI")->GetActive());
    EXPECT_FALSE(ent->IsIgnoreSpecial());
  }
  // Reads stored words from 0x801, where an Applesoft program starts. Image(64) covers 0x801 to
  // 0x840.
  std::vector<uint64_t> Image(int words) {
    std::vector<uint64_t> out;
    for (int i = 0; i < words; i++) out.push_back(ent->GetMemory(0x801 + i));
    return out;
  }
  static types::TokenList Arg(types::TokenType type, const std::string& text) {
    types::TokenList t;
    t.Push(types::NewToken(type, text));
    return t;
  }
  // A file that can't be read gives an empty string, so a save that wrote nothing fails the
  // comparison with the expected text instead of stopping the test.
  std::string ReadBack(const std::string& rel) {
    auto r = utils::ReadBinaryFile((home / "Kestrodyn" / rel).string());
    return r.Ok() ? std::string(r->begin(), r->end()) : std::string();
  }
};

// A colour change in a listing is the character 6 followed by the colour number as a raw byte, so
// C(5) is the two bytes 06 05.
std::string C(int colour) { return std::string{'\x06', static_cast<char>(colour)}; }

TEST_F(ViewsTest, XlistColoursEachTokenAndLaysRowsOutAsEdit) {
  ent->Parse("10 PRINT \"HI\";A");
  EXPECT_EQ(StandardCommandXLIST::ListingText(ent->GetCode()),
            C(5) + "10" + C(5) + "  " + C(15) + "PRINT" + C(5) + " " + C(14) + "\"HI\"" + C(5) + " ; " + C(12) + "A" +
                C(5) + "\r\n \r\n");
  ent->Parse("1000 A = 1 : PRINT 1");
  ent->Parse("20 REM HELLO");
  const std::string text = StandardCommandXLIST::ListingText(ent->GetCode());
  EXPECT_NE(text.find(C(5) + "  10" + C(5) + "  "), std::string::npos);
  EXPECT_NE(text.find(C(5) + "   :" + C(5) + "  " + C(15) + "PRINT"), std::string::npos);
  EXPECT_NE(text.find(C(13) + "REM"), std::string::npos);
}

TEST_F(ViewsTest, XlistF2LeavesEditOfTheTopRowInTheCommandBuffer) {
  ent->Parse("10 PRINT \"HI\";A");
  StandardCommandXLIST x;
  Then([] { EXPECT_TRUE(settings::DisableMetaMode.load()); });
  Key(memory::key::F2);
  EXPECT_OK(Run(x));
  // The view only leaves the command behind and returns; nothing has run it yet when this is
  // checked. Rows count from 1 here, so the untouched top row is 1.
  EXPECT_EQ(ent->GetBuffer().String(), "edit 1\r");
  ExpectScreenGivenBack();
}

TEST_F(ViewsTest, XlistEditKeyOpensEditAtOnceAndEndsTheViewWithIt) {
  ent->Parse("10 PRINT 1");
  ent->Parse("20 PRINT 2");
  StandardCommandXLIST x;
  std::string title;
  Key(memory::key::Down);
  Key(memory::key::Down);
  Key(memory::key::CtrlShift('E'));
  // An empty step lets one pass before the title is read, as the next callback must find the
  // editor already drawn.
  Then([] {});
  Then([this, &title] { title = Row(0, "MONI"); });
  Key(memory::key::CtrlShift('Q'));
  EXPECT_OK(Run(x));
  EXPECT_NE(title.find("EDIT (BASIC)"), std::string::npos) << title;
  // An empty buffer tells this path from F2: the editor was opened from inside the view, not asked
  // for by a typed command. The single quit key has to end both, since no key is scripted for the
  // listing.
  EXPECT_EQ(ent->GetBuffer().String(), "");
  EXPECT_EQ(ent->GetCode().Size(), 2);
  ExpectScreenGivenBack();
}

TEST_F(ViewsTest, EditListenerKeysAndClicks) {
  apple2helpers::TEXTMAX(*ent);
  struct KeyCase {
    const char* name;
    bool file = false;
    int32_t key = 0;
    bool wantConsumed = false;
    int64_t wantInsFG = 0, wantShade = 0;
    bool wantChanged = false;
  };
  const KeyCase cases[] = {
      {.name = "colour key in program mode", .key = memory::key::Foreground + 3},
      {.name = "colour key in a file", .file = true, .key = memory::key::Foreground + 3, .wantConsumed = true, .wantInsFG = 3},
      {.name = "shade key in a file", .file = true, .key = 0xE125, .wantConsumed = true, .wantShade = 5},
      {.name = "delete marks a change", .key = memory::key::Delete, .wantChanged = true},
      {.name = "escape without a selection", .key = 27},
  };
  // A new command and editor for each case, so that a colour or change mark set by one can't
  // satisfy the next.
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    StandardCommandEDIT edit;
    edit.textMode = c.file;
    auto e = editor::NewCoreEdit(*ent, "T", "a\r\nb", true, false);
    // The handler is called directly on an editor that isn't running, so the change mark can only
    // come from the handler. Delete sets the mark yet is reported as not consumed, which leaves
    // the deleting itself to the editor.
    EXPECT_EQ(edit.OnEditorKeypress(*e, c.key), c.wantConsumed);
    EXPECT_EQ(e->InsFGColor, c.wantInsFG);
    EXPECT_EQ(e->Shade, c.wantShade);
    EXPECT_EQ(e->Changed, c.wantChanged);
  }
  struct ClickCase {
    const char* name;
    uint64_t row = 1;
    int64_t wantKey = 0;  // 0: none put in the buffer
    int64_t wantLine = 0;
  };
  // Text begins at screen row 1, so a click on row 2 selects line index 1. Clicks on the two bars
  // become page keys in the key buffer and leave the line alone. Row 10 lies below the two lines
  // of text and changes nothing.
  const ClickCase clicks[] = {
      {.name = "title bar pages up", .row = 0, .wantKey = memory::key::PageUp},
      {.name = "key bar pages down", .row = 46, .wantKey = memory::key::PageDown},
      {.name = "second text row", .row = 2, .wantLine = 1},
      {.name = "below the last line", .row = 10},
  };
  for (const ClickCase& c : clicks) {
    SCOPED_TRACE(c.name);
    StandardCommandEDIT edit;
    auto e = editor::NewCoreEdit(*ent, "T", "a\r\nb", true, false);
    (void)mm->KeyBufferGetLatest(0);
    e->MY = c.row;
    e->MX = 0;
    edit.OnMouseClick(*e, true, false);
    EXPECT_EQ(static_cast<int64_t>(mm->KeyBufferGetLatest(0)), c.wantKey);
    EXPECT_EQ(e->Line, c.wantLine);
  }
}

TEST_F(ViewsTest, EditFindMovesToAHitAndLeavesTheCursorOnAMiss) {
  ent->Parse("10 PRINT 1");
  ent->Parse("20 GOTO 10");
  const auto background = mm->GetBGColor();
  const struct FindCase {
    const char* name;
    const char* term;
    int64_t wantLine;
  } cases[] = {{.name = "hit", .term = "goto", .wantLine = 2}, {.name = "miss", .term = "zzz", .wantLine = 0}};
  for (const FindCase& c : cases) {
    SCOPED_TRACE(c.name);
    StandardCommandEDIT edit;
    // Starts at a value no case expects, so a callback that never ran fails the miss case too,
    // where the wanted line is 0.
    int64_t line = -1;
    Key(memory::key::CtrlShift('W'));
    Type(c.term);
    Key(memory::key::Return);
    Then([] {});
    Then([&] { line = edit.edit->Line; });
    Key(memory::key::CtrlShift('Q'));
    EXPECT_OK(Run(edit));
    EXPECT_EQ(line, c.wantLine);
    EXPECT_EQ(edit.edit->SearchTerm, c.term);
    // The search must put back the background colour it found, after a hit and after a miss.
    EXPECT_EQ(mm->GetBGColor(), background);
  }
}

TEST_F(ViewsTest, EditSaveStoresTheSameProgramAndImage) {
  for (const char* line : {"10 PRINT \"HI\"", "20 A = 1 : B = 2", "30 GOTO 10"}) ent->Parse(line);
  const std::string before = ent->GetCode().String();
  // The stored words are compared as well as the listing, because a program could list the same
  // and still be laid out differently in memory.
  const std::vector<uint64_t> image = Image(64);
  StandardCommandEDIT edit;
  Key(memory::key::CtrlShift('O'));
  EXPECT_OK(Run(edit));
  EXPECT_EQ(ent->GetCode().String(), before);
  EXPECT_EQ(Image(64), image);
  ExpectScreenGivenBack();
}

TEST_F(ViewsTest, EditKeepsOnlyNumberedRowsSoATypedNewCannotRun) {
  ent->Parse("10 PRINT \"HI\"");
  const std::string before = ent->GetCode().String();
  StandardCommandEDIT edit;
  Key(memory::key::Down);
  Key(memory::key::Down);
  Type("NEW");
  Key(memory::key::CtrlShift('O'));
  EXPECT_OK(Run(edit));
  // Had the row been executed as a command, the program would be gone. It is reported on the
  // screen instead, and the empty buffer shows that it wasn't left to run later.
  EXPECT_EQ(ent->GetCode().String(), before);
  EXPECT_EQ(ent->GetBuffer().String(), "");
  EXPECT_GE(Shown("?NO LINE NUMBER: NEW"), 1);
}

TEST_F(ViewsTest, EditOfAPlainFileKeepsAccentsOverTwoEdits) {
  ent->SetWorkDir("/local/");
  WriteFile("notes.txt", "caf\xC3\xA9");
  // The second round opens what the first one wrote. An accent encoded twice on saving, or read as
  // two characters, would show up in the final bytes.
  for (int round = 0; round < 2; round++) {
    StandardCommandEDIT edit;
    Key(memory::key::End);
    Type("!");
    Key(memory::key::CtrlShift('O'));
    EXPECT_OK(Run(edit, Arg(types::TokenType::STRING, "notes.txt")));
  }
  EXPECT_EQ(ReadBack("notes.txt"), "caf\xC3\xA9!!");
}

TEST_F(ViewsTest, EditRefusesHostileNamesBeforeOpeningAnything) {
  ent->SetWorkDir("/local/");
  // One byte over the limit, the smallest file that must be refused.
  WriteFile("big.txt", std::string(StandardCommandEDIT::kMaxFileBytes + 1, 'x'));
  const struct EditRefusal {
    const char* name;
    std::string arg;
    std::string want;
  } cases[] = {
      {.name = "binary", .arg = "game.dsk", .want = "CANNOT EDIT BINARY FILE"},
      {.name = "dotdot", .arg = "../etc/passwd.txt", .want = "Invalid path"},
      {.name = "large", .arg = "big.txt", .want = "FILE TOO LARGE"},
  };
  for (const EditRefusal& c : cases) {
    SCOPED_TRACE(c.name);
    StandardCommandEDIT edit;
    const Error err = Run(edit, Arg(types::TokenType::STRING, c.arg));
    // Each refusal has its own text, so the comparison also tells which check stopped the name.
    EXPECT_EQ(err.Text(), c.want);
    EXPECT_FALSE(edit.edit) << "an editor was opened";
    ExpectScreenGivenBack();
  }
}

TEST_F(ViewsTest, EditArgumentsChooseTheRowOrAFile) {
  ent->SetWorkDir("/local/games/");
  ent->Parse("10 PRINT 1");
  ent->Parse("20 PRINT 2");
  const struct EditStart {
    const char* name;
    types::TokenList args{};
    int64_t wantLine = 0;  // -1: the last row
    bool wantFile = false;
    std::string wantPath{};
  } cases[] = {
      {.name = "none"},
      {.name = "row 1", .args = Arg(types::TokenType::NUMBER, "1")},
      {.name = "row 3", .args = Arg(types::TokenType::NUMBER, "3"), .wantLine = 2},
      {.name = "past the end", .args = Arg(types::TokenType::NUMBER, "99"), .wantLine = -1},
      {.name = "zero is a name", .args = Arg(types::TokenType::NUMBER, "0"), .wantFile = true,
       .wantPath = "local/games/0"},
      {.name = "name in the folder", .args = Arg(types::TokenType::STRING, "Notes.TXT"), .wantFile = true,
       .wantPath = "local/games/notes.txt"},
      {.name = "absolute name", .args = Arg(types::TokenType::STRING, "/Docs/A.TXT"), .wantFile = true,
       .wantPath = "/docs/a.txt"},
  };
  for (const EditStart& c : cases) {
    SCOPED_TRACE(c.name);
    StandardCommandEDIT edit;
    Key(memory::key::CtrlShift('Q'));
    EXPECT_OK(Run(edit, c.args));
    ASSERT_TRUE(edit.edit);
    // The last row is worked out from the opened text, so the case doesn't depend on how many rows
    // the layout adds.
    EXPECT_EQ(edit.edit->Line, c.wantLine < 0 ? static_cast<int64_t>(edit.edit->Content.size()) - 1 : c.wantLine);
    EXPECT_EQ(edit.textMode, c.wantFile);
    if (c.wantFile) {
      EXPECT_EQ(edit.textFile, c.wantPath);
    }
  }
}

TEST_F(ViewsTest, EditOfARichFileKeepsWideCharactersAsEscapes) {
  ent->SetWorkDir("/local/");
  WriteFile("memo", "A\\u012C");
  StandardCommandEDIT edit;
  Key(memory::key::End);
  Type("!");
  Key(memory::key::CtrlShift('O'));
  EXPECT_OK(Run(edit, Arg(types::TokenType::STRING, "memo")));
  // The file has no extension and opens as rich text. Its escape must come back as the same six
  // characters, with the typed mark after it, not as the encoded character.
  EXPECT_TRUE(edit.richText);
  EXPECT_EQ(ReadBack("memo"), "A\\u012C!");
}

TEST_F(ViewsTest, AFailedSaveBringsTheEditorBackOnTheText) {
  StandardCommandEDIT edit;
  std::string reopened, subtitle;
  Type("kept");
  Key(memory::key::CtrlShift('O'));
  Then([] {});  // the first editor's last sleep before it closes
  Then([&] {
    reopened = edit.edit->GetText();
    subtitle = edit.edit->SubTitle;
  });
  Key(memory::key::CtrlShift('Q'));
  // The save to this path fails, but the command reopens its editor instead of returning that
  // error. The result is OK because the later quit ends the command normally.
  const Error err = Run(edit, Arg(types::TokenType::STRING, "/boot/kept.txt"));
  EXPECT_OK(err);
  EXPECT_EQ(reopened, "kept");
  // Only the presence of a message is checked, not its wording: the one seen in the reopened
  // editor is still set at the end and isn't empty.
  EXPECT_EQ(subtitle, edit.edit->SubTitle);
  EXPECT_FALSE(subtitle.empty());
  EXPECT_EQ(Shown("Saved"), 0);
  ExpectScreenGivenBack();
}

TEST(EditKeymap, StartsCentredAndNeverAboveTheWindow) {
  const struct KeymapCase {
    int64_t rows, lines, want;
  } cases[] = {{.rows = 48, .lines = 10, .want = 19}, {.rows = 48, .lines = 48, .want = 0},
               {.rows = 24, .lines = 60, .want = 0}};
  // The spare rows are halved: (48 - 10) / 2 = 19. With 60 lines in 24 rows the half would be -18,
  // which is held at 0 so that drawing starts inside the window.
  for (const KeymapCase& c : cases) EXPECT_EQ(KeymapRow(c.rows, c.lines), c.want) << c.lines;
}

TEST_F(ViewsTest, QuitAfterOnlyAKillAsksBeforeDroppingIt) {
  ent->Parse("10 PRINT \"HI\"");
  StandardCommandEDIT edit;
  Key(memory::key::CtrlShift('K'));
  Key(memory::key::CtrlShift('Q'));
  Key('Y');
  EXPECT_OK(Run(edit));
  // The kill took the only program line, and Y stores the emptied text. If the kill hadn't counted
  // as a change, the quit would have dropped it and the program would still have one line.
  EXPECT_EQ(ent->GetCode().Size(), 0);
}

TEST_F(ViewsTest, APanicInsideEachViewGivesTheScreenBack) {
  ent->Parse("10 PRINT \"HI\"");
  const struct ViewRun {
    const char* name;
    std::function<void()> run;
  } views[] = {
      {.name = "edit", .run = [this] { StandardCommandEDIT c; Run(c); }},
      {.name = "xlist", .run = [this] { StandardCommandXLIST c; Run(c); }},
      {.name = "cat", .run = [this] { StandardCommandCAT c; Run(c); }},
      {.name = "help", .run = [this] { StandardCommandHELP c; Run(c); }},
  };
  for (const ViewRun& v : views) {
    SCOPED_TRACE(v.name);
    Then([] { throw Panic("inside the view"); });
    // The Panic has to pass through the command to its caller, not be turned into an Error; the
    // screen is restored on the way.
    EXPECT_THROW(v.run(), Panic);
    // Whatever is left of the script goes, so that a throwing step can't reach the next view.
    steps.clear();
    ExpectScreenGivenBack();
  }
}

TEST_F(ViewsTest, CatHoldsMetaKeysOnlyWhileOpenAndHelpOpensTheLanguagePage) {
  ent->SetWorkDir("/local/");
  StandardCommandCAT cat;
  bool held = false;
  Then([&held] { held = settings::DisableMetaMode.load(); });
  Key(memory::key::Escape);
  Run(cat);
  EXPECT_TRUE(held);
  EXPECT_FALSE(settings::DisableMetaMode.load());
  // The panel outlives the run, so its settings can be read after the view has closed.
  ASSERT_TRUE(cat.filepanel);
  EXPECT_EQ(cat.filepanel->settings.Path, "/local/");
  EXPECT_EQ(cat.filepanel->settings.Pattern, files::GetPatternAll());
  // Only doubled slashes at the end are reduced to one; those inside a path stay, as the next line
  // shows.
  EXPECT_EQ(StandardCommandCAT::CleanPath("/local//"), "/local/");
  EXPECT_EQ(StandardCommandCAT::CleanPath("/a//b/"), "/a//b/");

  StandardCommandHELP help;
  std::string title;
  Then([] {});  // the browser's first sleep comes before it draws
  // The rows are joined so that one search covers the screen. Each ends in a newline, so a heading
  // is found only if it stands whole on one row.
  Then([this, &title] { for (const std::string& r : Rows()) title += r + "\n"; });
  Key(memory::key::CtrlShift('Q'));
  Run(help);
  EXPECT_NE(title.find("Floating Point BASIC Help"), std::string::npos) << title;

  // A topic that climbs out of the help folder is refused by the file layer: the browser's missing-page text.
  std::string page;
  Then([] {});
  Then([this, &page] { for (const std::string& r : Rows()) page += r + "\n"; });
  Key(memory::key::CtrlShift('Q'));
  Run(help, Arg(types::TokenType::VARIABLE, "../../../etc/passwd"));
  EXPECT_NE(page.find("Oh, where oh where"), std::string::npos) << page;
  ExpectScreenGivenBack();
}

}  // namespace
}  // namespace kestrodyn::applesoft
