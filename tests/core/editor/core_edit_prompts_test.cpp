// The editor's prompts: typed lines and keys from the keyboard register, a choice among hooks, the item grid and
// the boxed text, and each wait ended by a restart request.
#include <gtest/gtest.h>

#include "core/editor/core_edit.h"
#include "core/memory/key_codes.h"
#include "editor_fixture.h"

namespace kestrodyn::editor {
namespace {

using testing::EditorFixture;

class CoreEditPrompts : public EditorFixture {
 protected:
  // This initializer runs while the test object is being built, before any SetUp. It therefore
  // relies on the base fixture's constructor having created ent already.
  std::unique_ptr<CoreEdit> e = NewCoreEdit(*ent, "Prompts", "", true, false);
};

TEST_F(CoreEditPrompts, TypedLines) {
  // The first Backspace meets an empty line and does nothing; the second removes the B, so "AC"
  // remains.
  Keys({memory::key::Backspace, 'A', 'B', memory::key::Backspace, 'C', memory::key::Return});
  EXPECT_EQ(e->GetCRTLine("NAME? "), "AC");
  EXPECT_EQ(Shown("NAME? AC"), 1);
  // Return with nothing typed accepts the default, "last".
  Key(memory::key::Return);
  EXPECT_EQ(e->PromptString("FIND: ", "last"), "last");
  EXPECT_EQ(Layer().CY, 47) << "the prompt sits on the window's last row";
  Keys({27, 'x', memory::key::Down});
  EXPECT_EQ(e->GetCRTLine(""), "\x1bx") << "Escape is part of the line; the down arrow ends it";
  EXPECT_FALSE(RanOut());
}

TEST_F(CoreEditPrompts, SingleKeysFromTheKeyboardRegister) {
  Key('q');
  EXPECT_EQ(e->GetCRTKey(), 113);
  // An arrow key comes back as the keyboard register's value for it, 21 for Right, and a letter as
  // its character code.
  Key(memory::key::Right);
  EXPECT_EQ(e->GetCRTKey(), 21);
}

TEST_F(CoreEditPrompts, ChoiceWaitsForAKeyOfItsMap) {
  CoreEditHooks hooks;
  for (auto [key, text] : {std::pair{'Y', "Yes"}, {'N', "No"}, {'C', "Cancel"}})
    hooks[key] = CoreEditHook{.Key = key, .Description = text, .Visible = true};
  int calls = 0;
  hooks['Y'].Hook = [&calls](CoreEdit&) { calls++; };
  // 'x' and '1' are not in the map, so the wait goes on. The lower-case 'y' is matched to 'Y'. The
  // footer lists the hooks in key order, C before N, whatever order they were added in.
  Keys({'x', '1', 'y'});
  const CoreEditHook got = e->Choice("SAVE?", hooks);
  EXPECT_EQ(got.Key, 'Y');
  EXPECT_EQ(calls, 0) << "the hook's function is not called";
  EXPECT_EQ(Row(45), "SAVE?") << "on the last content row";
  EXPECT_EQ(Row(46).substr(0, 16), "C  Cancel N  No ");
}

TEST_F(CoreEditPrompts, GridOfSixteenOnAnEightyByTwentyFourWindow) {
  apple2helpers::SetRealWindow(*ent, 0, 0, 79, 23);
  std::vector<GridItem> items;
  for (int i = 0; i < 16; i++) {
    char label[3];
    std::snprintf(label, sizeof label, "%02d", i);
    items.push_back({.FG = i, .BG = 0, .ID = 100 + i, .Label = label});
  }
  // Item j's bracket: column 23 + 4 * (j mod 8), row 10 + 2 * (j div 8).
  auto selectedAt = [this](int j) {
    const int x = 23 + 4 * (j % 8), y = 10 + 2 * (j / 8);
    return Row(y).substr(static_cast<size_t>(x), 4);
  };
  std::vector<std::string> seen;
  // Queues a reading of the screen between the keys, so the bracket is seen as it stands after the
  // keys before it. j is captured by value because the parameter is gone when the step runs.
  auto look = [&](int j) { Then([&, j] { seen.push_back(selectedAt(j)); }); };
  // Trace of the selection: eight steps right reach 8, one left 7, seven left 0, and another left
  // stays at 0. Two right and one down give 10, and the second down has no row to go to. Six right
  // stop at 15, the last item.
  for (int i = 0; i < 8; i++) Key(memory::key::Right);
  look(8);
  Key(memory::key::Left);
  look(7);
  for (int i = 0; i < 7; i++) Key(memory::key::Left);
  Key(memory::key::Left);
  look(0);
  Keys({memory::key::Right, memory::key::Right, memory::key::Down, memory::key::Down});
  look(10);
  for (int i = 0; i < 6; i++) Key(memory::key::Right);
  look(15);
  Key(memory::key::Escape);
  EXPECT_EQ(e->GridChooser("COLOURS", items, 22, 9, 4, 2), -1);
  EXPECT_EQ(seen, (std::vector<std::string>{"[08]", "[07]", "[00]", "[10]", "[15]"}));
  EXPECT_EQ(Row(12).substr(23, 4), " 08 ") << "eight a row: item 8 starts the second";

  // A new grid starts at item 0, so one step right selects item 1. Return gives back its ID, 101,
  // and not its index.
  Keys({memory::key::Right, memory::key::Return});
  EXPECT_EQ(e->GridChooser("COLOURS", items, 22, 9, 4, 2), 101);
}

TEST_F(CoreEditPrompts, GridWithoutRoomReturnsAtOnce) {
  const std::vector<GridItem> items{{.FG = 1, .BG = 0, .ID = 7, .Label = "x"}};
  // If either of the first two grids did wait, this Return would pick the item and the result
  // would be 7 instead of -1.
  Key(memory::key::Return);
  EXPECT_EQ(e->GridChooser("NARROW", items, 20, 4, 40, 2), -1) << "one cell a row leaves no column to pick";
  EXPECT_EQ(e->GridChooser("FLAT", items, 4, 23, 3, 2), -1) << "one cell high";
  EXPECT_EQ(e->GridChooser("NONE", {}, 4, 4, 3, 2), -1);
  EXPECT_EQ(mm->KeyBufferSize(0), 0u) << "the key was never waited for";
}

TEST_F(CoreEditPrompts, KeymapBox) {
  // The 'a' does not close the box. Return closes it with 0, and Escape with -1.
  Keys({'a', memory::key::Return});
  EXPECT_EQ(e->ShowKeymap("KEYS\r\nA: this", 10, 10), 0);
  EXPECT_EQ(Shown("KEYS"), 1);
  Key(memory::key::Escape);
  EXPECT_EQ(e->ShowKeymap("KEYS", 10, 10), -1);
}

TEST_F(CoreEditPrompts, RestartEndsEveryWait) {
  // Set once, during the first wait, and left set, so each later prompt gives up without any key
  // queued. The result is then -1, an empty line, or a hook whose Key is 0.
  Then([this] { mm->IntSetSlotRestart(0, true); });
  EXPECT_EQ(e->GetCRTKey(), -1);
  EXPECT_EQ(e->GetCRTLine("?"), "");
  EXPECT_EQ(e->Choice("?", {{'Y', CoreEditHook{.Key = 'Y'}}}).Key, 0);
  EXPECT_EQ(e->GridChooser("G", {{.FG = 1, .BG = 0, .ID = 3, .Label = "a"}}, 22, 9, 4, 2), -1);
  EXPECT_EQ(e->ShowKeymap("K", 10, 10), -1);
  mm->IntSetSlotRestart(0, false);
}

}  // namespace
}  // namespace kestrodyn::editor
