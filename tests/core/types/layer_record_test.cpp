/*
 * Checks the layer description in its byte, memory and text forms, along with the rectangle and
 * position types it contains. The byte form is a 34-byte header, then a colour count and five
 * bytes for each colour; the memory form puts each of those bytes in a word of its own. Some
 * fields are narrower when encoded than in the struct, so the sample uses values that show where
 * bits are lost and in which order bytes go.
 */
#include "core/types/layer_record.h"

#include <gtest/gtest.h>

#include "core/memory/memory_map.h"
#include "support/assert_ok.h"

namespace kestrodyn::types {
namespace {

// Red and the offset both change with i, so a swapped or missing colour shows. The offset is an
// int8_t, which limits n to 129.
VideoPalette Colours(int n) {
  VideoPalette p;
  for (int i = 0; i < n; i++) p.Add({static_cast<uint8_t>(i), 1, 2, 255, static_cast<int8_t>(-i)});
  return p;
}

LayerSpec Sample() {
  LayerSpec s;
  s.Format = LayerFormat::VrimhalTextBuffer;
  s.Index = 3;
  s.Type = 1;
  s.ID = "TXT";
  s.Active = 1;
  // One hex digit more than the three bytes the encoded base has room for, so the top digit is
  // lost: 0x234567 comes back.
  s.Base = 0x1234567;
  s.Width = 0x1234;
  s.Height = 300;
  s.VirtualWidth = 7;
  s.VirtualHeight = 8;
  s.Bounds = {1, 2, 0x3344, 4};
  s.Pos = {-1, 2, -300};
  s.Palette = Colours(2);
  return s;
}

TEST(LayerSpecTest, ByteForm) {
  LayerSpec s = Sample();
  const std::vector<uint8_t> b = s.MarshalBinary();
  // Header, count byte, and two colours of five bytes.
  ASSERT_EQ(b.size(), 34u + 1 + 10);
  // Numbers go low byte first: width 0x1234 is 0x34, 0x12 and height 300 is 44, 1. The last three
  // bytes are the base.
  EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.begin() + 16),
            (std::vector<uint8_t>{23, 1, 3, 1, 1, 0x34, 0x12, 44, 1, 7, 0, 8, 0, 0x67, 0x45, 0x23}));
  // Position, bounds and ID. Negative positions are 16-bit two's complement, so -300 is 0xFED4,
  // written as 0xD4, 0xFE.
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + 16, b.begin() + 34),
            (std::vector<uint8_t>{0xFF, 0xFF, 2, 0, 0xD4, 0xFE, 1, 0, 2, 0, 0x44, 0x33, 4, 0, 'T', 'X', 'T', ' '}));
  // Encoding pads the ID in the object itself, not just in the bytes.
  EXPECT_EQ(s.ID, "TXT ");

  LayerSpec d;
  ASSERT_OK(d.UnmarshalBinary(b));
  EXPECT_EQ(d.Format, s.Format);
  EXPECT_EQ(std::vector<int>({d.Index, d.Type, d.Active, d.Width, d.Height, d.VirtualWidth, d.VirtualHeight}),
            (std::vector<int>{3, 1, 1, 0x1234, 300, 7, 8}));
  EXPECT_EQ(d.Base, 0x234567u);
  EXPECT_EQ(d.ID, "TXT ");
  EXPECT_TRUE(d.Bounds.Equals(s.Bounds));
  EXPECT_EQ(std::vector<int>({d.Pos.X, d.Pos.Y, d.Pos.Z}), (std::vector<int>{-1, 2, -300}));
  EXPECT_EQ(d.Palette.Items, s.Palette.Items);
}

TEST(LayerSpecTest, DecodingFailures) {
  LayerSpec d = Sample();
  const std::string before = d.String();
  // The mark 23 is right here, so it is the length, four bytes under a header, that causes the
  // refusal.
  std::vector<uint8_t> shortForm(30, 0);
  shortForm[0] = 23;
  EXPECT_EQ(d.UnmarshalBinary(shortForm).Text(), "not enough data");
  EXPECT_EQ(d.UnmarshalBinary({}).Text(), "not enough data");
  std::vector<uint8_t> wrongMark(40, 0);
  wrongMark[0] = 24;
  EXPECT_EQ(d.UnmarshalBinary(wrongMark).Text(), "not a LayerSpec");
  EXPECT_EQ(d.String(), before);

  // A header alone sets the header fields and keeps the palette.
  std::vector<uint8_t> header(34, 0);
  header[0] = 23;
  header[2] = 9;
  ASSERT_OK(d.UnmarshalBinary(header));
  EXPECT_EQ(d.Index, 9);
  EXPECT_EQ(d.Palette.Size(), 2);
}

TEST(LayerSpecTest, TextForms) {
  LayerSpec s = Sample();
  s.Base = 0x400;
  EXPECT_EQ(s.String(),
            "Index: 3, Id: TXT, Format: Vrimhal TextBuffer (@ $00400), Type: 1, Active: 1, Width: 4660, Height: 300, "
            "Palette: 2 colors [RGBAO(0,1,2,255,0);RGBAO(1,1,2,255,-1)], Bounds(Top-Left: 1, 2, Bot-Right: 13124, 4)");
  EXPECT_EQ(s.StringWithoutActive(),
            "Index: 3, Id: TXT, Format: Vrimhal TextBuffer (@ $00400), Type: 1, Width: 4660, Height: 300, Palette: 2 "
            "colors [RGBAO(0,1,2,255,0);RGBAO(1,1,2,255,-1)], Bounds(Top-Left: 1, 2, Bot-Right: 13124, 4)");
  LayerSpec t = s;
  t.Active = 0;
  EXPECT_FALSE(s.Equals(t));
  EXPECT_TRUE(s.EqualsExceptActive(t));
  // A format with no name of its own still prints, as a custom buffer.
  t.Format = static_cast<LayerFormat>(99);
  EXPECT_NE(t.String().find("Custom buffer"), std::string::npos);
  EXPECT_EQ(String(LayerSubFormat::Apple40x24), "40x24 Apple");
  EXPECT_EQ(String(static_cast<LayerSubFormat>(12)), "Unknown");
}

TEST(LayerSpecTest, MemoryForm) {
  auto mm = memory::NewMemoryMap();
  const int64_t g = 2 * memory::kSlotWords + 0x50000;
  LayerSpec s = Sample();
  // 44 colours take 34 + 1 + 220 = 255 words. The last is word 254, the offset of colour 43.
  s.Palette = Colours(44);
  ASSERT_OK(s.WriteToMemory(*mm, g));
  EXPECT_EQ(mm->R(g), 23u);
  EXPECT_EQ(mm->R(g + 254), static_cast<uint8_t>(-43));

  LayerSpec r;
  ASSERT_OK(r.ReadFromMemory(*mm, g));
  EXPECT_EQ(r.Base, 0x234567u);
  EXPECT_EQ(r.ID, "TXT ");
  EXPECT_EQ(r.Palette.Items, s.Palette.Items);

  // 45 colours would need 260 words. The mark is zeroed first, so a partial write would be seen.
  s.Palette = Colours(45);
  mm->W(g, 0);
  EXPECT_EQ(s.WriteToMemory(*mm, g).Text(), "LayerSpec seems bigger than limit");
  EXPECT_EQ(mm->R(g), 0u);
}

TEST(LayerRectTest, ValueTypes) {
  const LayerRect r{1, 2, 10, 20};
  // All four edges belong to the rectangle: (1, 20) is its bottom left corner, while 11 is one
  // past the right edge.
  EXPECT_TRUE(r.Contains(1, 20));
  EXPECT_FALSE(r.Contains(11, 5));
  EXPECT_TRUE(r.Equals({1, 2, 10, 20}));
  EXPECT_FALSE(r.Equals({1, 2, 10, 21}));

  std::vector<uint8_t> b = LayerRect{0x102, 3, 4, 5}.MarshalBinary();
  EXPECT_EQ(b, (std::vector<uint8_t>{2, 1, 3, 0, 4, 0, 5, 0}));
  // Bytes after the eight that are needed are ignored, which lets a rectangle be read from the
  // front of a longer buffer.
  b.push_back(9);
  LayerRect d;
  ASSERT_OK(d.UnmarshalBinary(b));
  EXPECT_TRUE(d.Equals({0x102, 3, 4, 5}));
  EXPECT_EQ(d.UnmarshalBinary(std::vector<uint8_t>(7)).Text(), "not enough data for LayerRect");

  LayerPos p;
  ASSERT_OK(p.UnmarshalBinary(LayerPos{-2, 0, 3}.MarshalBinary()));
  EXPECT_EQ(std::vector<int>({p.X, p.Y, p.Z}), (std::vector<int>{-2, 0, 3}));
  EXPECT_EQ(p.UnmarshalBinary(std::vector<uint8_t>(5)).Text(), "not enough data for LayerPos");
}

}  // namespace
}  // namespace kestrodyn::types
