// A screenshot of a real window: its size and which way up it is; the system clipboard through the paste key
// and the slots' hooks.
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <chrono>
#include <iterator>
#include <thread>

#include "base/clock.h"
#include "base/console.h"
#include "core/hardware/apple2helpers/clipboard.h"
#include "core/settings/settings.h"
#include "fakes.h"
#include "frontend/clipboard_reader.h"
#include "frontend/screenshot.h"
#include "frontend/slot_clipboard.h"
#include "gl_context.h"
#include "support/assert_ok.h"
#include "video/font/decal_font.h"
#include "video/text_layer.h"
#include "support/temp_folder.h"

namespace kestrodyn::frontend {
namespace {

TEST(ScreenshotGL, TheWholeWindowTopRowFirst) {
  auto w = vantor::GLWindow(1024, 576);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 288, 1024, 288);  // GL's upper half
  glClearColor(1, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
  glFinish();

  ConsoleCapture console;
  GLFramebuffer fb(w->GetGLFWWindow());
  ASSERT_EQ(fb.Size(), std::make_pair(1024, 576));
  const kestrodyn::testing::TempFolder tmp("glshots");
  Screenshots shots(fb, SystemClock(), tmp.String());
  auto name = shots.SnapLayers();
  ASSERT_OK(name);

  std::ifstream in(*name, std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  auto img = font::DecodePNG(bytes);
  ASSERT_OK(img);
  ASSERT_EQ(img->W, 1024);
  ASSERT_EQ(img->H, 576);
  auto px = [&](int x, int y) {
    const size_t i = (static_cast<size_t>(y) * 1024 + x) * 4;
    return std::vector<uint8_t>(img->RGBA.begin() + i, img->RGBA.begin() + i + 4);
  };
  EXPECT_EQ(px(0, 0), (std::vector<uint8_t>{255, 0, 0, 255}));
  EXPECT_EQ(px(1023, 287), (std::vector<uint8_t>{255, 0, 0, 255}));
  EXPECT_EQ(px(0, 288), (std::vector<uint8_t>{0, 0, 255, 255}));
  EXPECT_EQ(px(512, 575), (std::vector<uint8_t>{0, 0, 255, 255}));
}

// The clipboard tool hands its text to a process of its own, which takes the selection a moment after the tool
// returns: until then a read gives the text before it. Waits until the read gives the text written.
void AwaitClipboard(const std::string& text) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (;;) {
    Result<std::string> now = apple2helpers::ReadClipboard();
    if (now.Ok() && *now == text) return;
    ASSERT_LT(std::chrono::steady_clock::now(), end) << "the clipboard never showed " << text.substr(0, 40);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// A copied selection comes back through the paste key (the display lets the clipboard tools work).
TEST(ClipboardGL, ACopiedSelectionIsPasted) {
  if (access("/usr/bin/xclip", X_OK) != 0) GTEST_SKIP() << "xclip is not installed: the clipboard is not tried";
  ASSERT_OK(video::SystemClipboard().Write("PRINT 2+2\r"));
  ToolClipboardReader reader(SystemClock());
  InstallSlotClipboard(&reader);
  AwaitClipboard("PRINT 2+2\r");
  InstallSlotClipboard(nullptr);
  testing::Rig r;
  r.ctx.clipboard = &reader;
  settings::PBState[0] = true;
  r.Key(0xE086);
  std::string got;
  while (uint64_t k = r.mm->KeyBufferGet(0)) got += static_cast<char>(k);
  EXPECT_EQ(got, "PRINT 2+2\r");
  EXPECT_EQ(r.console.Output(), "") << "nothing on the terminal without -verbose";
}

// A paste takes the system clipboard up to the reader's cap, ending before a character the cap cuts, and counts
// the characters after it as a paste types them (CR LF once).
TEST(ClipboardGL, AClipboardPastTheCapIsCutWithTheRestCounted) {
  if (access("/usr/bin/xclip", X_OK) != 0) GTEST_SKIP() << "xclip is not installed: the clipboard is not tried";
  ToolClipboardReader reader(SystemClock());
  InstallSlotClipboard(&reader);
  const std::string kept(kMaxClipboardBytes - 1, 'x');
  const std::string text = kept + "\xC3\xA9" + std::string(200'000, 'y') + "\r\nz";
  ASSERT_OK(apple2helpers::WriteClipboard(text));
  // As AwaitClipboard waits, for a text the whole read refuses.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  Result<apple2helpers::ClipboardText> got = apple2helpers::ReadClipboardPrefix();
  while (!got.Ok() || got->more == 0) {
    ASSERT_LT(std::chrono::steady_clock::now(), end) << "the clipboard never showed the long text";
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    got = apple2helpers::ReadClipboardPrefix();
  }
  EXPECT_TRUE(got->text == kept) << got->text.size() << " bytes kept";
  EXPECT_EQ(got->more, 1u + 200'000 + 1 + 1);
  EXPECT_FALSE(apple2helpers::ReadClipboard().Ok()) << "a read of the whole text still refuses it";
  InstallSlotClipboard(nullptr);
}

// What a slot's editor copies comes back through the slots' reader as it was written: lone CRs, colour codes
// (U+E10F, U+E200) and the raw-colour byte included, up to the reader's cap.
TEST(ClipboardGL, TheSlotsHooksRoundTripThroughTheSystemClipboard) {
  if (access("/usr/bin/xclip", X_OK) != 0) GTEST_SKIP() << "xclip is not installed: the clipboard is not tried";
  ToolClipboardReader reader(SystemClock());
  InstallSlotClipboard(&reader);
  const std::string cases[] = {
      "10 PRINT \"HI\"\r\n20 GOTO 10",
      "a\rb\r\rc",
      "\xEE\x84\x8FRED\xEE\x88\x80 inverse \x06\x07 raw",
      std::string(kMaxClipboardBytes - 1, 'x'),
  };
  for (const std::string& text : cases) {
    ASSERT_OK(apple2helpers::WriteClipboard(text)) << text.substr(0, 40);
    AwaitClipboard(text);
  }
  InstallSlotClipboard(nullptr);
  EXPECT_FALSE(apple2helpers::ReadClipboard().Ok()) << "no reader once removed";
  EXPECT_TRUE(apple2helpers::WriteClipboard("x")) << "no writer once removed";
}

}  // namespace
}  // namespace kestrodyn::frontend
