/*
 * Feeds moves, buttons, wheel steps, resizes and dropped files to the mouse handler and checks
 * what reaches the slots. A move is mapped to the active slot whose viewport holds the point; that
 * slot becomes the selected one, and the position goes to ten slots as paddle values and as a text
 * column and row. Later events build on this: a press starts a text drag at the last position, and
 * the wheel and dropped files go to the selected slot.
 */
#include "frontend/mouse_input.h"

#include <gtest/gtest.h>

#include <cmath>

#include "clientperipherals/paddles.h"
#include "core/memory/key_codes.h"
#include "core/settings/settings.h"
#include "fakes.h"
#include "fmt/kfmt.h"
#include "core/types/packed_char.h"
#include "video/graphics_layer.h"
#include "video/text_layer.h"

namespace kestrodyn::frontend {
namespace {

using testing::Rig;

// Slot s shown through a text camera viewport of its own.
void Show(Rig& r, int s, vantor::PRect v) {
  r.mm->IntSetActiveState(s, 1);
  r.host.textCams[s]->PixelViewPort = v;
}

TEST(MouseInput, WindowXYToIndex) {
  struct Case {
    const char* name;
    double x, y;
    SlotHit want;
  };
  const vantor::PRect v{100, 50, 612, 434};
  // The first viewport is 512 by 384. At x = 110 the pointer is 10 pixels in: x is 10/512, but the
  // paddle still reads 0 because of the 16 pixel dead band. A viewport 20 wide has no room between
  // two such bands, and one of size 0 can't be divided by, so 0.5 is expected there.
  const Case cases[] = {
      {.name = "outside every viewport", .x = 50, .y = 60, .want = {}},
      {.name = "left top corner, inside the dead band", .x = 100, .y = 50,
       .want = {.slot = 0, .paddleX = 0, .paddleY = 0, .x = 0, .y = 0}},
      {.name = "within 16 pixels of the left edge", .x = 110, .y = 242,
       .want = {.slot = 0, .paddleX = 0, .paddleY = 0.5, .x = 10.0 / 512, .y = 0.5}},
      {.name = "right bottom corner", .x = 612, .y = 434,
       .want = {.slot = 0, .paddleX = 1, .paddleY = 1, .x = 1, .y = 1}},
      {.name = "centre", .x = 356, .y = 242, .want = {.slot = 0, .paddleX = 0.5, .paddleY = 0.5, .x = 0.5, .y = 0.5}},
      {.name = "the second slot's viewport", .x = 700, .y = 100,
       .want = {.slot = 3, .paddleX = 0.5, .paddleY = 0.5, .x = 0.5, .y = 0.5}},
      {.name = "a viewport narrower than its dead bands", .x = 1010, .y = 10,
       .want = {.slot = 5, .paddleX = 0.5, .paddleY = 0.5, .x = 0.5, .y = 0.5}},
      {.name = "a viewport of no size", .x = 2000, .y = 2000,
       .want = {.slot = 6, .paddleX = 0.5, .paddleY = 0.5, .x = 0.5, .y = 0.5}},
  };
  Rig r;
  Show(r, 0, v);
  Show(r, 3, {650, 50, 750, 150});
  r.host.textCams[4]->PixelViewPort = {0, 0, 4000, 4000};  // not active: never found
  Show(r, 5, {1000, 0, 1020, 20});
  Show(r, 6, {2000, 2000, 2000, 2000});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SlotHit h = r.mouse.WindowXYToIndex(c.x, c.y);
    EXPECT_EQ(h.slot, c.want.slot);
    EXPECT_NEAR(h.paddleX, c.want.paddleX, 1e-9);
    EXPECT_NEAR(h.paddleY, c.want.paddleY, 1e-9);
    EXPECT_NEAR(h.x, c.want.x, 1e-9);
    EXPECT_NEAR(h.y, c.want.y, 1e-9);
  }
}

TEST(MouseInput, MovingSelectsTheSlotOnceAndWritesPaddlesAndCells) {
  Rig r;
  kfmt::SILENT = false;
  Show(r, 2, {0, 0, 512, 384});
  r.mouse.OnMouseMoveEvent(600, 10);  // outside: nothing
  EXPECT_TRUE(r.host.calls.empty());
  EXPECT_EQ(r.mm->IntGetMousePos(0), std::make_pair(uint64_t{0}, uint64_t{0}));

  // Two moves inside the viewport, but the message and the host calls below appear once: the
  // second finds slot 2 already selected.
  r.mouse.OnMouseMoveEvent(512, 384);
  r.mouse.OnMouseMoveEvent(8, 192);
  kfmt::SILENT = true;
  EXPECT_EQ(r.console.Output(), "Switched context to slot 2\n");
  EXPECT_EQ(r.host.calls, (std::vector<std::string>{"SetInputContext 2", "SelectChannel 2"}));
  EXPECT_EQ(r.sel.SelectedIndex, 2);
  EXPECT_EQ(r.sel.SelectedCamera, 2);
  EXPECT_EQ(r.sel.SelectedAudioIndex, 2);
  // x = 8 is 1/64 of the width: of 80 columns that is 1.25, so column 1, and half of 48 rows is
  // row 24. Half of 255 is cut down to 127.
  for (int s = 0; s < 10; ++s) {
    EXPECT_EQ(r.mm->IntGetPaddleValue(s, 0), 0u);  // in the left dead band
    EXPECT_EQ(r.mm->IntGetPaddleValue(s, 1), 127u);
    EXPECT_EQ(r.mm->IntGetMousePos(s), std::make_pair(uint64_t{1}, uint64_t{24}));
  }
  r.mouse.OnMouseMoveEvent(512, 384);  // the far edges give column 80 and row 48
  EXPECT_EQ(r.mm->IntGetMousePos(7), std::make_pair(uint64_t{80}, uint64_t{48}));
  EXPECT_EQ(r.mm->IntGetPaddleValue(7, 0), 255u);
}

TEST(MouseInput, ASlotThatRefusesTheSoundKeepsTheHeardSlot) {
  Rig r;
  Show(r, 4, {0, 0, 100, 100});
  r.host.Scripted(4).ignoreAudio = true;
  r.sel.SelectedAudioIndex = 1;
  r.mouse.OnMouseMoveEvent(50, 50);
  EXPECT_EQ(r.sel.SelectedIndex, 4);
  EXPECT_EQ(r.sel.SelectedAudioIndex, 1);
  EXPECT_FALSE(r.host.Called("SelectChannel 4"));
}

TEST(MouseInput, PaddlesFollowThePointerOnlyAsAJoystick) {
  Rig r;
  Show(r, 0, {0, 0, 512, 384});
  // In D-pad mode the pointer doesn't set the paddles, so 0 stays. The same move counts once the
  // mode is off: x = 500 is in the right dead band of a 512 wide viewport and gives 255.
  settings::MousePad = true;
  r.mouse.OnMouseMoveEvent(500, 380);
  EXPECT_EQ(r.mm->IntGetPaddleValue(0, 0), 0u);
  settings::MousePad = false;
  r.mouse.OnMouseMoveEvent(500, 380);
  EXPECT_EQ(r.mm->IntGetPaddleValue(0, 0), 255u);
}

TEST(MouseInput, Buttons) {
  Rig r;
  r.mouse.OnMouseButtonEvent(0, vantor::kPress, 0);  // boot screen: ignored
  EXPECT_EQ(r.mm->IntGetPaddleButton(0, 0), 0u);
  settings::BlueScreen = false;
  r.mouse.OnMouseButtonEvent(0, vantor::kPress, 0);
  // A press reaches ten slots, not just the selected one, both as a paddle button and as a mouse
  // button.
  for (int s = 0; s < 10; ++s) {
    EXPECT_EQ(r.mm->IntGetPaddleButton(s, 0), 1u);
    EXPECT_EQ(r.mm->IntGetMouseButtons(s), std::make_pair(true, false));
  }
  r.mouse.OnMouseButtonEvent(0, vantor::kRelease, 0);
  EXPECT_EQ(r.mm->IntGetPaddleButton(9, 0), 0u);
  EXPECT_EQ(r.mm->IntGetMouseButtons(9), std::make_pair(false, false));

  settings::MouseAsJoystick = false;
  r.mouse.OnMouseButtonEvent(0, vantor::kPress, 0);
  EXPECT_EQ(r.mm->IntGetPaddleButton(0, 0), 0u);
  EXPECT_EQ(r.mm->IntGetMouseButtons(0), std::make_pair(true, false));
  // A repeat counts as a press. The pair is written anew by the event, so the first button,
  // pressed just before, now reads false.
  r.mouse.OnMouseButtonEvent(1, vantor::kRepeat, 0);
  EXPECT_EQ(r.mm->IntGetPaddleButton(0, 1), 1u);
  EXPECT_EQ(r.mm->IntGetMouseButtons(0), std::make_pair(false, true));
  r.mouse.OnMouseButtonEvent(2, vantor::kPress, 0);  // a third button: nothing
  EXPECT_EQ(r.mm->IntGetMouseButtons(0), std::make_pair(false, true));
}

class RecordingClipboard : public video::ClipboardWriter {
 public:
  // Keeps the texts in order of arrival, so the test can see both what was copied and how often.
  Error Write(const std::string& utf8) override {
    texts.push_back(utf8);
    return {};
  }
  std::vector<std::string> texts;
};

TEST(MouseInput, DraggingOverSlotTextCopiesIt) {
  Rig r;
  settings::BlueScreen = false;
  const int64_t base = memory::MemoryMap::MEMBASE(0) + 0x80000;
  memory::MemoryControlBlock block(r.mm);
  block.Add(r.mm->BlockRead(base, video::kTextBlockWords), base);
  const std::string text = "HELLO WORLD";
  // Puts the text at the start of row 2, 160 cells into the block, which is the row the pointer
  // hits at y = 25 with 10 pixels a row.
  for (size_t i = 0; i < text.size(); ++i)
    block.Write(static_cast<int64_t>(i) + 80 * 2,
                types::encodePackedCharLegacy(text[i], types::AttrNormal, 15, 0, 0, 2, 2, false));
  block.Write(video::kTextFlags, video::kFlagCopy);
  auto spec = std::make_shared<types::LayerSpecMapped>(r.mm, 0, static_cast<int>(memory::MemoryMap::MEMBASE(0)) + 0xB9F6B);
  spec->SetBounds(0, 0, 39, 47);
  video::TextLayer layer;
  RecordingClipboard clip;
  layer.Buffer = block;
  layer.Spec = spec;
  layer.Width = 80;
  layer.Height = 48;
  layer.clipboard = &clip;
  r.host.textLayer = &layer;
  Show(r, 0, {0, 0, 800, 480});  // 10 pixels a column, 10 a row

  r.mouse.OnMouseMoveEvent(605, 25);  // column 60: outside the layer's bounds
  r.mouse.OnMouseButtonEvent(0, vantor::kPress, 0);
  EXPECT_FALSE(layer.SelActive);
  r.mouse.OnMouseButtonEvent(0, vantor::kRelease, 0);

  r.mouse.OnMouseMoveEvent(5, 25);
  r.mouse.OnMouseButtonEvent(0, vantor::kPress, 0);
  EXPECT_TRUE(layer.SelActive);
  r.mouse.OnMouseMoveEvent(45, 25);
  EXPECT_EQ(block.Read(video::SelEX), 4u);
  r.mouse.OnMouseButtonEvent(0, vantor::kRelease, 0);
  EXPECT_FALSE(layer.SelActive);
  // x = 5 is column 0 and x = 45 is column 4; both ends belong to the selection, so five
  // characters are copied. The single entry also shows that the press outside the bounds copied
  // nothing.
  EXPECT_EQ(clip.texts, std::vector<std::string>{"HELLO"});
}

TEST(MouseInput, TheWheelSendsArrowsToTheSelectedSlotOnly) {
  Rig r;
  r.sel.SelectedIndex = 3;
  r.mouse.OnMouseScroll(0, -1);
  EXPECT_EQ(r.Held(3), static_cast<uint64_t>(memory::key::Down));
  EXPECT_EQ(r.Held(0), 0u);
  r.mouse.OnMouseScroll(0, 2);
  EXPECT_EQ(r.Held(3), static_cast<uint64_t>(memory::key::Up));
  // Clears the arrow left by the last step, so that 0 after the sideways scroll means it sent no
  // key.
  r.mm->KeyBufferEmpty(3);
  r.mouse.OnMouseScroll(1, 0);
  EXPECT_EQ(r.Held(3), 0u);
}

TEST(MouseInput, ResizeResetsTheSkipAndThePointSize) {
  Rig r;
  settings::DefaultFrameSkip = 1;
  settings::FrameSkip = 4;
  r.host.framebuffer = {800, 384};
  r.mouse.OnResizeEvent(800, 384);
  EXPECT_EQ(settings::FrameSkip.load(), 1);
  EXPECT_TRUE(r.host.Called("CalcPlayfield"));
  EXPECT_FLOAT_EQ(video::HGRPixelSize.load(), 2.0f);
}

TEST(MouseInput, PaddleOperations) {
  Rig r;
  // The start value lies so near the low end that 8 less would fall below 0; it is held there, and
  // 8 more from the high end stops at 255 instead of wrapping. The calls name no slot, so the
  // values are read from several.
  clientperipherals::SendPaddleValue(*r.mm, 0, 5.0f / 127 - 1);
  clientperipherals::SendPaddleModify(*r.mm, 0, -8);
  EXPECT_EQ(r.mm->IntGetPaddleValue(0, 0), 0u);
  clientperipherals::SendPaddleValue(*r.mm, 1, 1);
  clientperipherals::SendPaddleModify(*r.mm, 1, 8);
  EXPECT_EQ(r.mm->IntGetPaddleValue(4, 1), 255u);
  clientperipherals::SendPaddleButton(*r.mm, 2, true);
  EXPECT_EQ(r.mm->IntGetPaddleButton(9, 2), 1u);
}

TEST(MouseInput, DroppedDisksGoToTheSlotsTask) {
  Rig r;
  r.mouse.OnDropFiles({"/tmp/notes.txt"});
  EXPECT_TRUE(r.host.posted.empty());
  EXPECT_EQ(settings::SplashDisk.Get(), "");

  r.mouse.OnDropFiles({"/tmp/Game Disk.dsk"});  // boot screen: only the boot disk
  EXPECT_EQ(settings::SplashDisk.Get(), "local:/tmp/Game Disk.dsk");
  EXPECT_TRUE(r.host.posted.empty());

  settings::BlueScreen = false;
  r.sel.SelectedIndex = 2;
  // Of the two files the .dsk one is taken. The boot volume is set at once, while further work is
  // posted for slot 2 and doesn't run inside the handler.
  r.mouse.OnDropFiles({"/tmp/readme", "/tmp/b.dsk"});
  EXPECT_EQ(settings::PureBootVolume[2].Get(), "local:/tmp/b.dsk");
  ASSERT_EQ(r.host.posted.size(), 1u);
  EXPECT_EQ(r.host.posted[0].first, 2);
  // Run where the slot's task would; an interpreter without hardware has no drive to load.
  r.host.posted[0].second(*r.host.ents[2]);
}

}  // namespace
}  // namespace kestrodyn::frontend
