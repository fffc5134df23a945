// The catalog opened from the slot's request cell as the interpreter does at its turn: the listing on the monitor
// layer, the cell, the meta-key setting and the file layer's modes given back, and the slot's catalog kept with
// its folder and last entry from one opening to the next.
#include "core/hardware/control/catalog_present.h"

#include <gtest/gtest.h>

#include "core/interpreter/presenters.h"
#include "core/memory/key_codes.h"
#include "editor_fixture.h"

namespace kestrodyn::control {
namespace {

using memory::key::Escape;
using memory::key::Left;
using memory::key::Return;

class CatalogPresentTest : public editor::testing::EditorFixture {
 protected:
  CatalogPresentTest() { interpreter::SetCatalogPresenter(CatalogPresent); }
  ~CatalogPresentTest() override { interpreter::SetCatalogPresenter(nullptr); }
  // Opens the catalog as the interpreter's turn does.
  void Request() {
    mm->IntSetSlotInterrupt(0, true);
    ent->WaitForWorld();
  }
  // The next entry whose name starts with the letter, then Return.
  void Enter(char letter) {
    Key(letter);
    Key(memory::key::Return);
  }
};

TEST_F(CatalogPresentTest, OpenedFromTheRequestCell) {
  WriteFile("progs/menu.apl", "10 PRINT \"MENU\"\r");
  std::vector<uint64_t> text(types::TextBuffer::kWords);
  for (int i = 0; i < types::TextBuffer::kWords; i++) text[i] = Layer("TEXT").Data.Read(i);
  std::vector<std::string> moni;
  bool metaOff = false;
  Key(memory::key::Left);
  Then([&] {
    moni = Rows("MONI");
    metaOff = settings::DisableMetaMode;
  });
  Key(memory::key::Escape);
  Request();
  EXPECT_FALSE(RanOut());
  EXPECT_FALSE(mm->IntGetSlotInterrupt(0));
  EXPECT_FALSE(settings::DisableMetaMode);
  EXPECT_TRUE(metaOff) << "meta keys reach the catalog while it runs";
  for (int i = 0; i < types::TextBuffer::kWords; i++) ASSERT_EQ(Layer("TEXT").Data.Read(i), text[i]) << i;
  ASSERT_EQ(moni.size(), 48u);
  EXPECT_EQ(moni[0], " RareRadu File Manager");
  size_t entries = 0;
  while (1 + entries < 46 && !moni[1 + entries].empty()) entries++;
  ASSERT_GT(entries, 0u);
  EXPECT_EQ(moni[2 + entries], std::to_string(entries) + " file(s)");
  EXPECT_EQ(moni[46].substr(0, 3), "?^A");
  EXPECT_EQ(moni[46].substr(70, 3), "?^H");
  EXPECT_EQ(moni[47].substr(70, 3), "?^?");

  // The next opening: into local/progs/ and the program started.
  Enter('l');
  Enter('p');
  Enter('m');
  Request();
  EXPECT_FALSE(RanOut());
  EXPECT_EQ(apple2helpers::TextSelect(0), "TEXT");

  // The one after starts there, on the entry last opened, and gives the modes back that were changed inside.
  const auto layer = files::Layer();
  std::string folder;
  uint64_t bar = 0;
  Key(memory::key::Left);
  Then([&] {
    folder = Row(2, "MONI");
    bar = CellAt(60, 2, "MONI").Background;
    settings::EBOOT = true;
    layer->Project = true;
    layer->System = true;
  });
  Key(memory::key::CtrlShift('Q'));
  Request();
  EXPECT_EQ(folder.substr(0, 4), "menu");
  EXPECT_EQ(bar, 14u) << "the cursor bar on the entry last opened";
  EXPECT_FALSE(settings::EBOOT);
  EXPECT_FALSE(layer->Project);
  EXPECT_FALSE(layer->System);
}

}  // namespace
}  // namespace kestrodyn::control
