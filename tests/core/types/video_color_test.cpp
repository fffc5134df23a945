/*
 * Checks a colour of four 8-bit channels plus a signed offset: its packed, word, byte and text
 * forms, its conversions to other colour types, and its arithmetic and distances. The arithmetic
 * returns new colours that keep the alpha and reset the offset to 0.
 */
#include "core/types/video_color.h"
#include "support/assert_ok.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kestrodyn::types {
namespace {

TEST(VideoColorTest, PackedForms) {
  struct Case {
    VideoColor c;
    // The digits give the bits for red, green and blue, red highest: full green is 0x1C in 332,
    // 0x18 in 323 and 0x38 in 233.
    int rgb332, rgb323, rgb233;
  } cases[] = {
      {{255, 255, 255, 255, 0}, 0xFF, 0xFF, 0xFF},
      {{255, 0, 0, 255, 0}, 0xE0, 0xE0, 0xC0},
      {{0, 255, 0, 255, 0}, 0x1C, 0x18, 0x38},
      {{0, 0, 255, 255, 0}, 0x03, 0x07, 0x07},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.c.String());
    EXPECT_EQ(static_cast<int>(k.c.RGB332()), k.rgb332);
    EXPECT_EQ(static_cast<int>(k.c.RGB323()), k.rgb323);
    EXPECT_EQ(static_cast<int>(k.c.RGB233()), k.rgb233);
    // The same layouts from 16-bit channels that are the 8-bit ones times 257.
    const RGBA64 wide{k.c.Red * 257u, k.c.Green * 257u, k.c.Blue * 257u, 65535};
    EXPECT_EQ(static_cast<int>(Color2RGB332(wide)), k.rgb332);
    EXPECT_EQ(static_cast<int>(Color2RGB323(wide)), k.rgb323);
    EXPECT_EQ(static_cast<int>(Color2RGB233(wide)), k.rgb233);
  }
}

TEST(VideoColorTest, WordAndByteForms) {
  VideoColor c{1, 2, 3, 4, -7};
  // Red is the top byte, and the offset has no place in the word.
  EXPECT_EQ(c.ToUintRGBA(), 0x01020304u);
  VideoColor d{9, 9, 9, 9, 5};
  // The offset of 5 survives, since the word carries none.
  d.FromUintRGBA(0x01020304);
  EXPECT_EQ(d, (VideoColor{1, 2, 3, 4, 5}));

  const VideoColor e{10, 20, 30, 255, -1};
  // The offset is the fifth byte, in two's complement: -1 is 0xFF.
  EXPECT_EQ(e.MarshalBinary(), (std::vector<uint8_t>{0x0A, 0x14, 0x1E, 0xFF, 0xFF}));
  EXPECT_EQ(e.String(), "RGBAO(10,20,30,255,-1)");
  VideoColor f;
  // Bytes after the fifth are ignored, so a colour can be read from the front of a longer buffer.
  const std::vector<uint8_t> six{0x0A, 0x14, 0x1E, 0xFF, 0xFF, 0x99};
  EXPECT_OK(f.UnmarshalBinary(six));
  EXPECT_EQ(f, e);
  const std::vector<uint8_t> four{1, 2, 3, 4};
  // Short input fails and leaves the earlier colour as it was.
  EXPECT_EQ(f.UnmarshalBinary(four).Text(), "Not enough data");
  EXPECT_EQ(f, e);
}

TEST(VideoColorTest, Conversions) {
  EXPECT_EQ((VideoColor{0, 0, 0, 0, 0}.ToRGBA()), (RGBA64{255, 255, 255, 255}));
  // A channel v widens to v * 256 + 255: 1 gives 511 and 0 gives 255, so black is not zero here.
  EXPECT_EQ((VideoColor{255, 1, 0, 0, 0}.ToRGBA()), (RGBA64{65535, 511, 255, 255}));
  // The argument scales the channels, and alpha comes out as 255 whatever the colour holds.
  EXPECT_EQ((VideoColor{255, 255, 255, 0, 0}.ToColorNRGBA(128)), (RGBA8{128, 128, 128, 255}));
  EXPECT_FLOAT_EQ((VideoColor{255, 0, 51, 0, 0}.ToFRGBA()[2]), 0.2f);
}

TEST(VideoColorTest, Arithmetic) {
  EXPECT_EQ((VideoColor{200, 200, 200, 7, 3}.Desaturate()), (VideoColor{200, 200, 200, 7, 0}));
  // The grey is the plain mean of the channels: 255 / 3 = 85.
  EXPECT_EQ((VideoColor{255, 0, 0, 9, 0}.Desaturate()), (VideoColor{85, 85, 85, 9, 0}));
  // Each channel is multiplied by its tint over 255: 60 * 128 / 255 is 30.1, cut to 30.
  EXPECT_EQ((VideoColor{60, 60, 60, 128, 2}.Tint(255, 0, 128)), (VideoColor{60, 0, 30, 128, 0}));
  const VideoColor c{200, 100, 50, 77, 4};
  // A change of 1 keeps the colour up to the truncation of each channel.
  const VideoColor same = c.ChangeSaturation(1);
  EXPECT_NEAR(same.Red, 200, 1);
  EXPECT_NEAR(same.Green, 100, 1);
  EXPECT_NEAR(same.Blue, 50, 1);
  EXPECT_EQ(same.Alpha, 77);
  EXPECT_EQ(same.Offset, 0);
  const VideoColor grey = c.ChangeSaturation(0);
  EXPECT_EQ(grey.Red, grey.Green);
  EXPECT_EQ(grey.Green, grey.Blue);
  // Saturation that drives a channel past its range is clamped.
  const VideoColor vivid = VideoColor{250, 10, 10, 255, 0}.ChangeSaturation(3);
  EXPECT_EQ(vivid.Red, 255);
  EXPECT_EQ(vivid.Green, 0);
}

TEST(VideoColorTest, Distances) {
  const VideoColor black{0, 0, 0, 255, 0}, white{255, 255, 255, 0, 0};
  const auto lab = black.ToCIELAB();
  // Black sits at 0.5 on all three axes, not at the 0 of textbook CIELAB.
  EXPECT_DOUBLE_EQ(lab[0], 0.5);
  EXPECT_DOUBLE_EQ(lab[1], 0.5);
  EXPECT_DOUBLE_EQ(lab[2], 0.5);
  EXPECT_EQ(PerceptualDistance(white, white), 0);
  EXPECT_GT(PerceptualDistance(black, white), 200);
  // Channels are scaled to 0..1, so three differences of 1 give the root of 3; the differing alpha
  // does not count.
  EXPECT_DOUBLE_EQ(EuclideanDistance(black, white), std::sqrt(3.0));
}

}  // namespace
}  // namespace kestrodyn::types
