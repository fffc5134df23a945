/*
 * Draws LED lights into a 64 x 64 window and counts the bright pixels read back, so the picture is
 * checked together with StateBool. The fixture opens the window before each LED test, since
 * drawing needs its GL context. The base layer test runs without one and compares plain values.
 */
#include <gtest/gtest.h>

#include "base/panic.h"
#include "layer_fixture.h"
#include "vantor/mesh_buffer.h"
#include "video/base_layer.h"
#include "video/led.h"

namespace kestrodyn::video {
namespace {

struct LEDTest : ::testing::Test {
  std::unique_ptr<vantor::Window> win = testing::OrthoWindow(64, 64);
};

int LitPixels() {
  const std::vector<uint8_t> px = testing::ReadWindow(64, 64);
  int n = 0;
  // The channels are summed, so 20, 20, 20 is dark and 20, 20, 21 is lit.
  for (size_t i = 0; i < px.size(); i += 3) n += px[i] + px[i + 1] + px[i + 2] > 60;
  return n;
}

TEST_F(LEDTest, DrawsByStateAndNothingWithoutAnUnlitImage) {
  bool on = true;
  auto led = NewLED("images/ledon.png", "", 0, 7, 0, 24, 24, false, [&] { return on; });
  ASSERT_TRUE(led->OnTex);
  EXPECT_FALSE(led->OffTex);
  glClear(GL_COLOR_BUFFER_BIT);
  led->Draw(20, 20);
  EXPECT_GT(LitPixels(), 100);
  EXPECT_TRUE(led->StateBool);
  // The lambda holds this variable by reference, so the next Draw sees the change.
  on = false;
  glClear(GL_COLOR_BUFFER_BIT);
  led->Draw(20, 20);
  EXPECT_EQ(LitPixels(), 0);
  EXPECT_FALSE(led->StateBool);
  // Without a state function the light keeps its first state.
  auto fixed = NewLED("images/ledon.png", "", 0, 0, 0, 24, 24, true, nullptr);
  fixed->Draw(0, 0);
  EXPECT_TRUE(fixed->StateBool);
}

TEST_F(LEDTest, MissingImageIsAFault) {
  EXPECT_THROW(NewLED("images/none.png", "", 0, 0, 0, 24, 24, true, nullptr), Panic);
}

TEST(BaseLayer, PositionTruncatesAndTransparency) {
  BaseLayer b;
  b.Spec = testing::Record(0xBAF6B, "HGR1", types::LayerFormat(5), 280, 192);
  b.SetPosition(3.9f, -2.5f, 0);
  EXPECT_TRUE(b.PosChanged);
  float x = 9, y = 9, z = 9;
  b.GetPosition(x, y, z);
  EXPECT_EQ(x, 3.0f);
  // Truncation goes toward zero; rounding down would give -3.
  EXPECT_EQ(y, -2.0f);
  EXPECT_EQ(z, 0.0f);
  for (int c : {0, 4, 15}) EXPECT_FALSE(b.IsTransparent(c));
  b.TransparentIndex = {0, 4};
  EXPECT_TRUE(b.IsTransparent(4));
  EXPECT_FALSE(b.IsTransparent(3));
}

}  // namespace
}  // namespace kestrodyn::video
