// The help browser: the page mark-up, loading pages by name, moving between links, following them and coming
// back, hostile pages and targets, and the help opened from the slot's request cell.
#include "core/hardware/control/help_controller.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "core/interpreter/presenters.h"
#include "core/memory/key_codes.h"
#include "editor_fixture.h"
#include "support/assert_ok.h"

namespace kestrodyn::control {
namespace {

using memory::key::Down;
using memory::key::Escape;
using memory::key::Left;
using memory::key::Return;
using memory::key::Up;

class HelpTest : public editor::testing::EditorFixture {
 protected:
  HelpTest() { help.edit = editor::NewCoreEdit(*ent, "Help", "", false, false); }
  void Page(const std::string& name, const std::string& text) { WriteFile("help/" + name + ".hlp", text); }
  editor::HRec Decode(const std::string& line) {
    return help.ProcessHighlight(0, runestring::Cast(line));
  }
  // Where the link position is, and the page shown, at a point of the script.
  void Note(std::vector<std::string>& into) {
    Then([this, &into] {
      into.push_back(help.filename + " " + std::to_string(help.mouseLine) + "," + std::to_string(help.mouseCol) +
                     " v" + std::to_string(help.edit->Voffset));
    });
  }

  HelpController help{"Help System", "page", "/local/help"};
};

TEST_F(HelpTest, MarkUp) {
  help.edit->FGColor = 15;
  help.edit->BGColor = 2;
  help.edit->SelBG = 14;
  struct {
    const char* line;
    std::u32string data;
    std::vector<uint32_t> colours;  // of the first characters
    std::vector<std::string> links;  // label|target X0-X1
  } cases[] = {
      {.line = "==Overview", .data = U"Overview", .colours = {45, 45}, .links = {}},
      {.line = "=Overview", .data = U"Overview", .colours = {47}, .links = {}},
      {.line = "* item", .data = U"\u045d item", .colours = {45, 47}, .links = {}},
      {.line = "See [[general/catalog|the catalog]].",
       .data = U"See the catalog.",
       .colours = {47, 47, 47, 47, 14 + 32},
       .links = {"the catalog|general/catalog 4-14"}},
      {.line = "[[ index ]]", .data = U"index", .colours = {}, .links = {"index|index 0-4"}},
      {.line = "a [[b", .data = U"a ", .colours = {}, .links = {}},
      {.line = "x]]", .data = U"x]]", .colours = {}, .links = {}},
      {.line = "[[x|\u00e9\u00e8\u00ea\u00eb\u00e0]]", .data = U"\u00e9\u00e8\u00ea\u00eb\u00e0", .colours = {},
       .links = {"\u00e9\u00e8\u00ea\u00eb\u00e0|x 0-4"}},
      {.line = "[[a | b | c]] [[[x]]", .data = U"b [x", .colours = {}, .links = {"b|a 0-0", "[x|[x 2-3"}},
      {.line = "[[]]x", .data = U"x", .colours = {}, .links = {"| 0--1"}},
  };
  for (const auto& c : cases) {
    const editor::HRec h = Decode(c.line);
    EXPECT_EQ(h.Data.Runes, c.data) << c.line;
    for (size_t i = 0; i < c.colours.size(); i++) EXPECT_EQ(h.Colour.Runes[i], c.colours[i]) << c.line << " " << i;
    std::vector<std::string> got;
    for (const HelpItem& l : help.links[0])
      got.push_back(l.Label + "|" + l.Target + " " + std::to_string(l.X0) + "-" + std::to_string(l.X1));
    EXPECT_EQ(got, c.links) << c.line;
  }
  help.mouseLine = 0;
  help.mouseCol = 6;
  EXPECT_EQ(Decode("See [[general/catalog|the catalog]].").Colour.Runes[4], 2u + 16 * 14) << "the current link inverted";
}

TEST_F(HelpTest, PagesByName) {
  HelpController builtIn("Help System", "quickhelp", "/boot/help");
  auto [text, err] = builtIn.LoadText("general/catalog");
  EXPECT_OK(err);
  EXPECT_NE(text.find("catalog"), std::string::npos);
  EXPECT_FALSE(builtIn.LoadText("/boot/quickhelp.txt").second) << "a full name with its extension";
  // HELP opens "dialect/" and the language's short name: every language has its page.
  for (const char* language : {"fp", "int", "logo", "shell"}) {
    auto [page, missing] = builtIn.LoadText(std::string("dialect/") + language);
    EXPECT_OK(missing) << language;
  }
  for (const char* bad : {"../../x", "/etc/passwd", "nothere", "a\x01z"}) {
    auto [missing, why] = builtIn.LoadText(bad);
    EXPECT_TRUE(why) << bad;
    EXPECT_EQ(missing, HelpController::kMissing) << bad;
  }
}

// Every built-in page the help reaches, from the quick help and from HELP in each language, as the browser shows
// it: no line wider than the browser, no link to a page that is not there.
TEST_F(HelpTest, EveryPageTheHelpReachesFitsTheBrowserAndLinksToPagesThatExist) {
  apple2helpers::TEXTMAX(*ent);
  HelpController builtIn("Help System", "quickhelp", "/boot/help");
  builtIn.edit = editor::NewCoreEdit(*ent, "Help System", "", false, false);
  const int64_t width = builtIn.edit->Width;
  ASSERT_GE(width, 40);
  std::vector<std::string> todo = {"quickhelp", "dialect/fp", "dialect/int", "dialect/logo", "dialect/shell"};
  std::set<std::string> seen(todo.begin(), todo.end());
  std::vector<std::string> faults;
  while (!todo.empty()) {
    const std::string page = todo.back();
    todo.pop_back();
    auto [text, err] = builtIn.LoadText(page);
    if (err) {
      faults.push_back(page + ": " + err.Text());
      continue;
    }
    std::istringstream lines(text);
    std::string line;
    for (int n = 1; std::getline(lines, line); ++n) {
      builtIn.links.clear();
      const editor::HRec shown = builtIn.ProcessHighlight(0, runestring::Cast(line));
      if (static_cast<int64_t>(shown.Data.Runes.size()) > width)
        faults.push_back(page + " line " + std::to_string(n) + " shows " + std::to_string(shown.Data.Runes.size()) +
                         " columns, the browser " + std::to_string(width));
      for (const HelpItem& link : builtIn.links[0])
        if (seen.insert(link.Target).second) todo.push_back(link.Target);
    }
  }
  EXPECT_EQ(faults, std::vector<std::string>{});
  EXPECT_TRUE(seen.contains("dialect/index")) << "the quick help links to the languages";
}

TEST_F(HelpTest, AMissingFirstPageSaysSo) {
  HelpController h("Help System", "nothere", "/local/help");
  std::string row;
  Key(memory::key::Left);
  Then([&] { row = Row(1, "MONI"); });
  Key(memory::key::Escape);
  h.Do(*ent);
  EXPECT_EQ(row, HelpController::kMissing);
  EXPECT_EQ(apple2helpers::TextSelect(0), "TEXT");
}

TEST_F(HelpTest, LinkKeysInReadingOrder) {
  Page("page", "==Title\n[[p2|one]] and [[p3|two]]\nplain\n[[p4|three]]");
  std::vector<std::string> seen;
  for (int key : {memory::key::Down, memory::key::Down, memory::key::Down, memory::key::Down, memory::key::Up, memory::key::Up, memory::key::Up}) {
    Key(key);
    Note(seen);
  }
  Key(memory::key::Escape);
  help.Do(*ent);
  EXPECT_EQ(seen, (std::vector<std::string>{"page 1,0 v0", "page 1,8 v0", "page 3,0 v0", "page 3,0 v0", "page 1,8 v0",
                                           "page 1,0 v0", "page 1,0 v0"}));
}

TEST_F(HelpTest, FollowingLinksAndComingBack) {
  std::string first = "==First\n[[p2|to two]]\n";
  for (int i = 0; i < 60; i++) first += "filler line " + std::to_string(i) + "\n";
  first += "[[p2|again]]\n";
  Page("page", first);
  Page("p2", "two [[p3|to three]] [[../../x|out]] [[/etc/passwd|abs]]");
  Page("p3", "three");
  std::vector<std::string> seen;
  std::string title;
  Keys({memory::key::PageDown, memory::key::Down});
  Note(seen);
  Key(memory::key::Return);
  Note(seen);
  Keys({memory::key::Down, memory::key::Down});
  Key(memory::key::Return);
  Note(seen);
  Key(memory::key::Up);
  Key(memory::key::Return);
  Note(seen);
  Keys({memory::key::Escape, memory::key::Escape});
  Note(seen);
  Key(memory::key::Left);
  Then([&] { title = Row(0, "MONI"); });
  Key(memory::key::Return);
  Note(seen);
  Key(memory::key::Escape);
  help.Do(*ent);
  EXPECT_FALSE(RanOut()) << "the last Escape left";
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "page 62,0 v18",  // the page moved down a window, the link found there
                      "p2 0,0 v0",      // followed, the new page from its top
                      "p2 0,13 v0",     // "../../x" is not read: the page stays
                      "p3 0,0 v0",      // the link before it leads on
                      "page 0,0 v18",   // two pages back, where it was left; the link position is not kept
                      "page 0,0 v18",   // Return on plain text does nothing
                  }));
  EXPECT_EQ(help.stack.size(), 0u);
  EXPECT_EQ(title, " Help System (page)");
  EXPECT_EQ(apple2helpers::TextSelect(0), "TEXT");
}

TEST_F(HelpTest, MouseFollowsTheLinkUnderIt) {
  Page("page", "==Title\nsee [[p2|two]]");
  Page("p2", "two");
  Mouse(6, 2, false);
  Mouse(6, 2, true);
  std::string shown;
  Then([&] { shown = help.filename; });
  Key(memory::key::Escape);
  Key(memory::key::Escape);
  help.Do(*ent);
  EXPECT_EQ(shown, "p2");
}

// Hovering marks the link under the pointer and a click follows it: from its first letter to its last, and not
// the cell after it.
TEST_F(HelpTest, TheMouseChoosesTheLinkUnderThePointer) {
  Page("page", "see [[p2|two]]. more");
  Page("p2", "two");
  struct {
    int x;
    bool chosen;
  } cases[] = {{.x = 3, .chosen = false},  // before the first letter
               {.x = 4, .chosen = true},   // the first letter
               {.x = 6, .chosen = true},   // the last letter
               {.x = 7, .chosen = false}}; // the "." after it
  for (const auto& c : cases) {
    HelpController h("Help System", "page", "/local/help");
    uint64_t hoverBackground = 0;
    std::string followed;
    // The opening beep's wait takes the first step, before the editor reads where the mouse is.
    Key(memory::key::Left);
    Mouse(c.x, 1, false);
    Key(memory::key::Left);
    Then([&] { hoverBackground = CellAt(4, 1, "MONI").Background; });
    Mouse(c.x, 1, true);
    Then([&] { followed = h.filename; });
    Mouse(c.x, 1, false);
    if (c.chosen) Key(memory::key::Escape);
    Key(memory::key::Escape);
    h.Do(*ent);
    EXPECT_EQ(hoverBackground, c.chosen ? 14u : 2u) << "hover at " << c.x;
    EXPECT_EQ(followed, c.chosen ? "p2" : "page") << "click at " << c.x;
    EXPECT_FALSE(RanOut()) << c.x;
  }
}

TEST_F(HelpTest, HostilePages) {
  std::string page = "[[" + std::string(5000, '[') + "\n";
  for (int i = 0; i < 2000; i++) page += "[[p" + std::to_string(i) + "|" + std::to_string(i) + "]] ";
  page += "\n\xFF\xFE[[\xC3|\xE2\x82]]\n" + std::string(10000, ']') + "\n";
  Page("page", page);
  std::vector<std::string> seen;
  for (int i = 0; i < 3; i++) Key(memory::key::Down);
  Note(seen);
  Key(memory::key::Up);
  Note(seen);
  Key(memory::key::Escape);
  help.Do(*ent);
  EXPECT_EQ(seen, (std::vector<std::string>{"page 1,4 v0", "page 1,2 v0"}));
}

TEST_F(HelpTest, OpenedFromTheRequestCell) {
  interpreter::SetHelpPresenter(HelpPresent);
  std::vector<std::string> rows;
  std::string followed, back, before;
  Key(memory::key::Left);
  Then([&] {
    rows = Rows("MONI");
    before = Row(5, "MONI");
  });
  Key(memory::key::Down);
  Key(memory::key::Return);
  Then([&] { followed = Row(0, "MONI"); });
  Key(memory::key::Escape);
  Key(memory::key::Left);
  Then([&] { back = Row(0, "MONI") + "|" + Row(5, "MONI"); });
  Key(memory::key::Escape);
  mm->IntSetHelpInterrupt(0, true);
  ent->WaitForWorld();
  interpreter::SetHelpPresenter(nullptr);
  EXPECT_FALSE(RanOut());
  EXPECT_FALSE(mm->IntGetHelpInterrupt(0));
  EXPECT_EQ(apple2helpers::TextSelect(0), "TEXT");
  EXPECT_EQ(rows[0], " Help System (quickhelp)");
  EXPECT_EQ(rows[1], "Kestrodyn quick help");
  EXPECT_EQ(followed, " Help System (index)");
  EXPECT_EQ(back, " Help System (quickhelp)|" + before);
}

}  // namespace
}  // namespace kestrodyn::control
