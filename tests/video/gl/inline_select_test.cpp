#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include "core/types/packed_char.h"
#include "files/file_store.h"
#include "filerecord/file_record.h"
#include "layer_fixture.h"
#include "support/assert_ok.h"
#include "video/text_layer.h"

namespace kestrodyn::video {
namespace {

using testing::Block;
using testing::Record;

// Keys are path and file joined by a slash, without a leading slash, although the tests register
// pictures as "/local/...".
class MapStore : public files::FileStore {
 public:
  Result<filerecord::FileRecord> ReadBytesViaProvider(const std::string& path, const std::string& file,
                                                      size_t = files::kWholeFile) override {
    auto it = files.find(path + "/" + file);
    if (it == files.end()) return Error("not found");
    filerecord::FileRecord r;
    r.Content = it->second;
    return r;
  }
  Error WriteBytesViaProvider(const std::string&, const std::string&, std::span<const uint8_t>) override {
    return Error("read only");
  }
  std::map<std::string, std::vector<uint8_t>> files;
};

class Recorder : public ClipboardWriter {
 public:
  Error Write(const std::string& t) override {
    texts.push_back(t);
    return {};
  }
  std::vector<std::string> texts;
};

std::vector<uint8_t> Png(int w, int h, const std::vector<uint8_t>& rgba) {
  std::vector<uint8_t> out;
  stbi_write_png_to_func(
      [](void* ctx, void* data, int n) {
        auto* o = static_cast<std::vector<uint8_t>*>(ctx);
        o->insert(o->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + n);
      },
      &out, w, h, 4, rgba.data(), w * 4);
  return out;
}

// Bitwise reflected CRC-32 over bytes from up to but not including to. The term 0u - (c & 1) is
// all ones when the low bit is set and zero otherwise, so the polynomial is applied without a
// branch.
uint32_t Crc(const std::vector<uint8_t>& b, size_t from, size_t to) {
  uint32_t c = 0xFFFFFFFF;
  for (size_t i = from; i < to; i++) {
    c ^= b[i];
    for (int k = 0; k < 8; k++) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
  }
  return ~c;
}

// A real picture whose header claims w x h.
std::vector<uint8_t> Claiming(uint32_t w, uint32_t h) {
  std::vector<uint8_t> p = Png(1, 1, {1, 2, 3, 255});
  // Width and height are big-endian at offsets 16 and 20 of a PNG: 20000 is stored as 00 00 4E 20.
  for (int i = 0; i < 4; i++) {
    p[16 + i] = static_cast<uint8_t>(w >> (24 - 8 * i));
    p[20 + i] = static_cast<uint8_t>(h >> (24 - 8 * i));
  }
  // The header's checksum covers its 4 type bytes and 13 data bytes, 12 to 28. It is renewed so
  // that the claimed size is the only thing wrong with the picture.
  const uint32_t crc = Crc(p, 12, 29);
  for (int i = 0; i < 4; i++) p[29 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
  return p;
}

// Members are destroyed in reverse order, so the layer goes before the clipboard it points to and
// before the window.
struct InlineTest : ::testing::Test {
  std::unique_ptr<vantor::Window> win = testing::OrthoWindow(64, 64);
  std::shared_ptr<MapStore> store = std::make_shared<MapStore>();
  Recorder clip;
  std::shared_ptr<types::LayerSpecMapped> spec = Record(0xB9F6B, "TEXT", types::LayerFormat(0), 80, 48);
  memory::MemoryControlBlock block = Block("TEXT", 0x80000, kTextBlockWords);
  types::InlineImageManager im{0, &testing::Map()};
  std::unique_ptr<TextLayer> t;

  void SetUp() override {
    files::SetFileStore(store);
    // The slot memory is static and outlives each test, so the manager is emptied both before and
    // after.
    im.Empty();
    block.Write(kTextFlags, kFlagCursorHidden);
    auto r = NewTextLayer(80, 48, SW, SH, block, spec);
    ASSERT_OK(r);
    t = std::move(*r);
    t->Format = types::LayerFormat(0);
    t->clipboard = &clip;
    t->InlinePalettize = false;
  }
  void TearDown() override {
    files::SetFileStore(nullptr);
    im.Empty();
  }
  void Put(int x, int y, int ch) {
    block.Write(baseOffsetLinear(x, y), types::encodePackedCharLegacy(ch, types::AttrNormal, 15, 0, 0, 2, 2, false));
  }
  void Frame() {
    // Changed is forced after the fetch so that the redraw does not depend on a difference being
    // noticed.
    t->Fetch();
    t->Changed = true;
    t->Update();
  }
  accelimage::Color At(int x, int y) { return t->Bitmap.At(x, y); }
};

TEST_F(InlineTest, OneCodeFarApartOnARowIsOneStretchedPicture) {
  store->files["local/pic.png"] = Png(2, 1, {255, 0, 0, 255, 0, 255, 0, 255});
  ASSERT_OK(im.Add('Z', "/local/pic.png"));
  Put(0, 0, 'Z');
  Put(20, 0, 'Z');
  Frame();
  ASSERT_EQ(t->InlineBounds.count('Z'), 1u);
  ASSERT_EQ(t->InlineBounds['Z'].size(), 1u);
  // The box's end is exclusive: the last cell starts at 20 and spans 2 units, giving 22.
  const InlinePos p = t->InlineBounds['Z'][0];
  EXPECT_EQ(std::tie(p.SX, p.SY, p.EX, p.EY), std::make_tuple(0, 0, 22, 2));
  // The picture spans 22 units: red on the left half, green on the right.
  EXPECT_EQ(At(3, 3), (accelimage::Color{255, 0, 0, 255}));
  // A unit is 14 pixels wide, so the picture covers 308 pixels; x = 297 lies in the right half, x
  // = 3 in the left.
  EXPECT_EQ(At(21 * 14 + 3, 3), (accelimage::Color{0, 255, 0, 255}));
}

TEST_F(InlineTest, MissingOrHugePicturesShowYellow) {
  // Decoded at four bytes a pixel, the claimed size would need 1.6 billion bytes.
  store->files["local/huge.png"] = Claiming(20000, 20000);
  ASSERT_OK(im.Add('Y', "/local/none.png"));
  ASSERT_OK(im.Add('X', "/local/huge.png"));
  Put(0, 0, 'Y');
  Put(10, 0, 'X');
  Frame();
  const accelimage::Color yellow{255, 255, 0, 255};
  EXPECT_EQ(At(5, 5), yellow);
  EXPECT_EQ(At(10 * 14 + 5, 5), yellow);
}

TEST_F(InlineTest, SelectionCopiesAStreamInReadingOrder) {
  block.Write(kTextFlags, kFlagCopy);
  const std::string row3 = "0123456789", row4 = "middle row", row5 = "end of it";
  for (size_t i = 0; i < row3.size(); i++) Put(70 + static_cast<int>(i), 3, row3[i]);
  for (size_t i = 0; i < row4.size(); i++) Put(static_cast<int>(i), 4, row4[i]);
  for (size_t i = 0; i < row5.size(); i++) Put(static_cast<int>(i), 5, row5[i]);
  // Row 3 counts from column 70 to the edge, row 4 in full without its trailing blanks, and row 5
  // through column 5 inclusive, which gives the six characters "end of".
  const std::string want = "0123456789\r\nmiddle row\r\nend of";
  EXPECT_EQ(t->CopyText({70, 3, 5, 5}), want);
  EXPECT_EQ(t->CopyText({5, 5, 70, 3}), want);  // dragged upwards
  // A press, drag and release copy once and clear the words.
  t->StartSelect(70, 3);
  t->DragSelect(5, 5);
  Frame();
  t->DoneSelect();
  ASSERT_FALSE(clip.texts.empty());
  EXPECT_EQ(clip.texts.back(), want);
  for (int w : {SelSX, SelSY, SelEX, SelEY}) EXPECT_EQ(block.Read(w), 0u);
  EXPECT_TRUE(block.Read(kTextFlags) & kFlagRedraw);
  // Without permission a release copies nothing.
  block.Write(kTextFlags, 0);
  // Earlier copies stay in the recorder, so the count is compared rather than expected to be zero.
  const size_t copies = clip.texts.size();
  t->StartSelect(1, 1);
  t->DragSelect(3, 1);
  t->DoneSelect();
  EXPECT_EQ(clip.texts.size(), copies);
}

}  // namespace
}  // namespace kestrodyn::video
