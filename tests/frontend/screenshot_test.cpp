/*
 * Checks how a framebuffer becomes a saved PNG: the file name built from a local time, the pixels
 * turned upright with straight alpha, and the file written to disk. A fake framebuffer stands in
 * for GL and computes each pixel from its column and row, so a flipped or shifted image shows up
 * in the values. The last test takes shots through Screenshots into a temporary folder and decodes
 * them again.
 */
#include "frontend/screenshot.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "base/console.h"
#include "frontend/folders.h"
#include "support/assert_ok.h"
#include "support/step_clock.h"
#include "video/font/decal_font.h"
#include "support/temp_folder.h"
#include "support/verbose.h"

namespace kestrodyn::frontend {
namespace {

// A framebuffer whose GL row r, column c holds (c, r, 7, alpha(c)) as GL would give it, bottom-up.
class FakeFramebuffer : public FramebufferSource {
 public:
  FakeFramebuffer(int w, int h) : w_(w), h_(h) {}
  std::pair<int, int> Size() override { return {w_, h_}; }
  std::vector<uint8_t> ReadPixels(int, int, int width, int height) override {
    std::vector<uint8_t> px;
    for (int r = 0; r < height; ++r)
      for (int c = 0; c < width; ++c) {
        // Columns 0, 1 and 2 onward give the three alpha cases: clear, half and opaque.
        const uint8_t a = c == 0 ? 0 : c == 1 ? 128 : 255;
        px.insert(px.end(), {static_cast<uint8_t>(c * 10), static_cast<uint8_t>(r), 7, a});
      }
    return px;
  }

 private:
  int w_, h_;
};

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Screenshots, NamedAfterTheLocalTime) {
  std::tm t{};
  // tm_year counts from 1900 and tm_mon from 0, so month 2 is March.
  t.tm_year = 2024 - 1900;
  t.tm_mon = 2;
  t.tm_mday = 3;
  t.tm_hour = 9;
  t.tm_min = 5;
  t.tm_sec = 7;
  EXPECT_EQ(ScreenshotName("/h/Kestrodyn/Screenshots", t),
            "/h/Kestrodyn/Screenshots/screenshot-2024-March-03-09-05-07.png");
}

TEST(Screenshots, TheImageIsUprightAndNotPremultiplied) {
  FakeFramebuffer fb(4, 3);
  const ScreenImage img = ScreenShot(fb, 0, 0, 4, 3);
  ASSERT_EQ(img.Width, 4);
  ASSERT_EQ(img.Height, 3);
  auto px = [&](int c, int r) { return std::vector<uint8_t>(&img.Pix[(r * 4 + c) * 4], &img.Pix[(r * 4 + c) * 4 + 4]); };
  EXPECT_EQ(px(3, 0), (std::vector<uint8_t>{30, 2, 7, 255}));  // the top row is GL's last
  EXPECT_EQ(px(3, 2), (std::vector<uint8_t>{30, 0, 7, 255}));
  EXPECT_EQ(px(0, 1), (std::vector<uint8_t>{0, 0, 0, 0}));     // clear: all zero
  // The middle row of three stays in place when flipped, so the raw pixel is (10, 1, 7, 128); 10 *
  // 255 / 128 is 19.9, 1 gives 1.99 and 7 gives 13.9, which round to 20, 2 and 14.
  EXPECT_EQ(px(1, 1), (std::vector<uint8_t>{20, 2, 14, 128}));  // half covered: colour undone
  EXPECT_EQ(ScreenShot(fb, 0, 0, 0, 3).Width, 0);
}

TEST(Screenshots, ASecondShotInTheSameSecondIsKeptAndErrorsAreReported) {
  const kestrodyn::testing::Verbose verbose;
  ConsoleCapture console;
  kestrodyn::testing::StepClock clock;
  const kestrodyn::testing::TempFolder tmp("shots");
  const std::string folder = tmp.String() + "/a/b";
  FakeFramebuffer fb(8, 5);
  Screenshots shots(fb, clock, folder);
  auto first = shots.SnapLayers();
  auto second = shots.SnapLayers();
  ASSERT_OK(first);
  ASSERT_OK(second);
  EXPECT_TRUE(first->starts_with(folder + "/screenshot-"));
  // Dropping the six characters of "-2.png" and the four of ".png" must leave the same stem.
  EXPECT_EQ(second->substr(0, second->size() - 6), first->substr(0, first->size() - 4));
  EXPECT_TRUE(second->ends_with("-2.png"));
  EXPECT_EQ(console.Output(), *first + "\n" + *second + "\n");

  auto img = font::DecodePNG(ReadFile(*second));
  ASSERT_OK(img);
  EXPECT_EQ(img->W, 8);
  EXPECT_EQ(img->H, 5);
  EXPECT_OK(font::DecodePNG(ReadFile(*first))) << "the first shot is still there";

  // A folder that cannot be made: said on the console and returned.
  const std::string blocker = tmp.String() + "/file";
  { std::ofstream(blocker) << "x"; }
  // The parent is a regular file, so no folder can be made beneath it, even by root.
  Screenshots bad(fb, clock, blocker + "/Screenshots");
  auto r = bad.SnapLayers();
  ASSERT_FALSE(r.Ok());
  EXPECT_NE(console.Output().find("Screenshot failed: "), std::string::npos);
}

}  // namespace
}  // namespace kestrodyn::frontend
